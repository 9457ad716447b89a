// The immediate-mode interface hook: when OnGUI runs, on which components, and
// what the host keeps of the labels drawn.
#include "host/GUI.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/GUI.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using host::Engine;
using host::Gui;
using platform::GameObject;
using testsupport::Journal;

// Draws one label with its tag and the frame number, and notes the hook.
class Drawer : public platform::Component {
public:
    // Keeps a pointer to the shared journal, so the lines of several drawers land in one list and
    // their relative order can be checked. The journal must outlive the component.
    Drawer(Journal& j, std::string tag) : j_(&j), tag_(std::move(tag)) {}
    // When off, OnGUI still runs and is journaled, but adds no label.
    bool draw = true;
    bool fail = false;
    void LateUpdate() override { j_->add(tag_ + ".LateUpdate"); }
    void OnGUI() override {
        j_->add(tag_ + ".OnGUI");
        // Thrown after the journal line and before the label, so a failing drawer leaves a trace
        // of the call but no text.
        if (fail) throw std::runtime_error("drawing failed in " + tag_);
        if (!draw) return;
        platform::GUIStyle style;
        style.fontSize = 12;
        style.fontStyle = platform::ui::FontStyle::Bold;
        // The frame number in the text shows which frame a label came from, so a stale one cannot
        // pass for a new one.
        platform::GUI::Label(platform::Rect{1, 2, 3, 4},
                             tag_ + "@" + std::to_string(platform::Time::frameCount()), style);
    }

private:
    Journal* j_;
    std::string tag_;
};

// Texts of the last frame's labels, in drawing order across all components.
std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (auto& l : Gui::lastFrame()) out.push_back(l.text);
    return out;
}

class GuiHook : public EngineTest {
protected:
    Journal j;
};

TEST_F(GuiHook, RunsOncePerFrameAfterLateUpdatesAndBeforeEndOfFrameWaits) {
    auto* a = GameObject::Create("A")->AddComponent<Drawer>(j, "a");
    Engine::step();
    // The journal is passed as a parameter and not captured: the lambda object dies at the end of
    // this statement, while the coroutine's parameters live on in its frame.
    a->StartCoroutine([](Journal& j) -> platform::Routine {
        co_await platform::WaitForEndOfFrame{};
        j.add("end of frame");
    }(j));
    // Drops the first frame's lines, so the comparison covers exactly one frame.
    j.clear();
    Engine::step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.LateUpdate", "a.OnGUI", "end of frame"}));
}

TEST_F(GuiHook, KeepsTheLabelsOfTheLastFrameOnly) {
    EXPECT_TRUE(Gui::lastFrame().empty());
    auto* a = GameObject::Create("A")->AddComponent<Drawer>(j, "a");
    GameObject::Create("B")->AddComponent<Drawer>(j, "b");
    Engine::step();
    // Frame counting starts at 1 for the first step. Fatal on mismatch, because the next line
    // takes element 0.
    ASSERT_EQ(texts(), (std::vector<std::string>{"a@1", "b@1"}));
    const auto& first = Gui::lastFrame()[0];
    EXPECT_EQ(first.position, (platform::Rect{1, 2, 3, 4}));
    EXPECT_EQ(first.style.fontSize, 12);
    EXPECT_EQ(first.style.fontStyle, platform::ui::FontStyle::Bold);

    Engine::step();
    // The new frame's labels replace the old ones instead of adding to them.
    EXPECT_EQ(texts(), (std::vector<std::string>{"a@2", "b@2"}));
    a->draw = false;
    Engine::step();
    EXPECT_EQ(texts(), (std::vector<std::string>{"b@3"}));

    Engine::reset(settings());
    EXPECT_TRUE(Gui::lastFrame().empty());
}

TEST_F(GuiHook, OnlyStartedEnabledComponentsOfActiveObjectsDraw) {
    auto* off = GameObject::Create("Off")->AddComponent<Drawer>(j, "off");
    // Disabled before the first step, so it has not started when the others draw.
    off->setEnabled(false);
    auto* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Drawer>(j, "hidden");
    hidden->SetActive(false);
    auto* host = GameObject::Create("Host")->AddComponent<Drawer>(j, "host");
    Engine::step();
    // Made during a frame: started, and drawing, from the next frame on.
    host->StartCoroutine([](Journal& j) -> platform::Routine {
        co_await platform::NextFrame{};
        GameObject::Create("Late")->AddComponent<Drawer>(j, "late");
    }(j));
    // The coroutine resumes in this frame, number 2, and makes Late, which is why only host@2
    // shows.
    Engine::step();
    EXPECT_EQ(texts(), (std::vector<std::string>{"host@2"}));
    Engine::step();
    EXPECT_EQ(texts(), (std::vector<std::string>{"host@3", "late@3"}));

    off->setEnabled(true);
    hidden->SetActive(true);
    Engine::step();
    // Drawing follows creation order, not the order of enabling: "off" was made first and draws
    // first, though it joined last.
    EXPECT_EQ(texts(), (std::vector<std::string>{"off@4", "hidden@4", "host@4", "late@4"}));
}

TEST_F(GuiHook, AnObjectDestroyedByAnEarlierOnGuiDrawsNoMore) {
    struct Killer : platform::Component {
        // A handle and not a raw pointer, because OnGUI runs again in the second frame, after the
        // victim is gone.
        platform::Handle<GameObject> victim;
        void OnGUI() override { GameObject::Destroy(victim.get()); }
    };
    // Made before B, so its OnGUI runs first. In the opposite order B would draw once before being
    // destroyed.
    auto* k = GameObject::Create("K")->AddComponent<Killer>();
    auto* b = GameObject::Create("B")->AddComponent<Drawer>(j, "b");
    k->victim = b->gameObject().handle();
    Engine::step();
    EXPECT_TRUE(texts().empty());
    // The hook itself is skipped in the same frame; it is not just the label that is discarded.
    EXPECT_TRUE(j.with("b.OnGUI").empty());
    Engine::step();
    EXPECT_TRUE(texts().empty());
}

TEST_F(GuiHook, AnExceptionIsLoggedAndTheOthersStillDraw) {
    auto* a = GameObject::Create("A")->AddComponent<Drawer>(j, "a");
    GameObject::Create("B")->AddComponent<Drawer>(j, "b");
    // The failing drawer comes first in order, so B's label shows that the loop went on after the
    // exception.
    a->fail = true;
    Engine::step();
    EXPECT_TRUE(host::LogCapture::contains("drawing failed in a"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"b@1"}));
}

TEST_F(GuiHook, ALabelOutsideOnGuiIsRefusedWithALogLine) {
    GameObject::Create("A")->AddComponent<Drawer>(j, "a");
    Engine::step();
    // Called between frames, when no OnGUI is running. It logs and returns instead of throwing.
    platform::GUI::Label(platform::Rect{0, 0, 10, 10}, "stray");
    EXPECT_TRUE(host::LogCapture::contains("GUI functions can only be called from inside OnGUI"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"a@1"}));
    Engine::step();
    // The stray label was not held back for the next frame either.
    EXPECT_EQ(texts(), (std::vector<std::string>{"a@2"}));
}

}  // namespace
