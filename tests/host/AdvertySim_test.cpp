// The Adverty stand-in: the session after its delay, scripted unit outcomes
// for the units enabled in the session, and nothing for units disabled or
// destroyed before their event or for a session that ended meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Host.h"
#include "host/sim/AdvertySim.h"
#include "platform/Adverty.h"
#include "support/Fixture.h"

namespace {

using host::sim::AdvertySim;
using platform::GameObject;
namespace av = platform::adverty;

class AdvertySimTest : public EngineTest {
protected:
    std::vector<std::string> heard;

    void listen() {
        av::AdvertyEvents::SessionActivated() += [this] { heard.push_back("session"); };
        av::AdvertyEvents::SessionActivationFailed() += [this] { heard.push_back("session failed"); };
        av::AdvertyEvents::UnitActivated() += [this](av::AdvertyUnit* u) { heard.push_back("on " + u->unitName); };
        av::AdvertyEvents::UnitActivationFailed() += [this](av::AdvertyUnit* u) { heard.push_back("fail " + u->unitName); };
        av::AdvertyEvents::UnitViewed() += [this](av::AdvertyUnit* u) { heard.push_back("viewed " + u->unitName); };
    }
    static av::AdvertyUnit* unit(const std::string& name) {
        // Named before it is enabled, as a unit from the scene is.
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        auto* u = o->AddComponent<av::AdvertyUnit>();
        u->unitName = name;
        o->SetActive(true);
        return u;
    }
    static void start(const std::string& key) {
        av::AdvertySettings::SetAPIKey(key);
        av::AdvertySdk::Init({av::AgeSegment::Unknown, av::Gender::Unknown, std::nullopt});
    }
};

TEST_F(AdvertySimTest, UnitsOfTheSessionGetTheirScriptedOutcomes) {
    AdvertySim::setUnitScript("b", {false, 300, -1});
    AdvertySim::setUnitScript("c", {true, 100, 50});
    listen();
    unit("a");
    unit("b");
    host::Engine::step();
    start("k");
    host::Engine::runFor(0.2);
    EXPECT_TRUE(heard.empty());  // the session waits 300 ms
    host::Engine::runFor(0.2);
    EXPECT_EQ(heard, std::vector<std::string>{"session"});
    // A unit enabled during the session gets its own delay from then.
    unit("c");
    host::Engine::runFor(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"session", "on c", "viewed c", "fail b", "on a"}));
}

TEST_F(AdvertySimTest, DisabledDestroyedOrEndedMeansNoScriptedEvent) {
    listen();
    auto* a = unit("a");
    auto* b = unit("b");
    unit("c");
    host::Engine::step();
    start("k");
    host::Engine::runFor(0.4);
    a->gameObject().SetActive(false);
    GameObject::Destroy(&b->gameObject());
    host::Engine::runFor(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"session", "on c"}));
    // An ended session drops what was pending.
    a->gameObject().SetActive(true);
    AdvertySim::send(AdvertySim::Session::Terminated);
    host::Engine::runFor(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"session", "on c"}));
    EXPECT_FALSE(AdvertySim::sessionActive());
}

TEST_F(AdvertySimTest, WithoutKeyTheSessionFailsAndTheKeyIsNeverRecorded) {
    listen();
    start("");
    host::Engine::runFor(0.5);
    EXPECT_EQ(heard, std::vector<std::string>{"session failed"});
    host::Engine::reset();
    heard.clear();
    listen();
    start("secret-123");
    for (const auto& c : AdvertySim::commands()) EXPECT_EQ(c.value.find("secret-123"), std::string::npos);
    EXPECT_TRUE(AdvertySim::apiKeyIs("secret-123"));
    EXPECT_EQ(AdvertySim::initCalls(), 1);
}

}  // namespace
