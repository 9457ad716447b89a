#pragma once
// The base of every test that runs the engine: each test starts as a fresh
// process (scene, clocks, store, stand-ins and process-wide state reset) and the
// foreign executor is joined at the end.
//
// Also a probe component that records the hooks it receives, for tests of the
// frame order.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/Host.h"
#include "platform/Scene.h"

class EngineTest : public ::testing::Test {
protected:
    // What the device looks like for this test; override to change it.
    virtual host::Settings settings() { return {}; }

    void SetUp() override;
    void TearDown() override;
};

namespace testsupport {

// Lines of what happened, in order ("a.Update", ...).
struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    void clear() { lines.clear(); }
    // The lines that contain `part`, in order.
    std::vector<std::string> with(std::string_view part) const;
    // Position of the first line equal to `line`, or -1.
    int indexOf(std::string_view line) const;
};

// Records each hook as "<tag>.<Hook>" ("<tag>.OnApplicationPause(true)"); `on`
// adds an action to a hook, keyed by the hook's name ("Update").
class Probe : public platform::Component {
public:
    Probe(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}
    std::map<std::string, std::function<void(Probe&)>> on;
    const std::string& tag() const { return tag_; }

    void Awake() override { hit("Awake"); }
    void OnEnable() override { hit("OnEnable"); }
    void Start() override { hit("Start"); }
    void Update() override { hit("Update"); }
    void LateUpdate() override { hit("LateUpdate"); }
    void OnDisable() override { hit("OnDisable"); }
    void OnDestroy() override { hit("OnDestroy"); }
    void OnApplicationPause(bool p) override { hit(p ? "OnApplicationPause(true)" : "OnApplicationPause(false)"); }
    void OnApplicationFocus(bool f) override { hit(f ? "OnApplicationFocus(true)" : "OnApplicationFocus(false)"); }
    void OnApplicationQuit() override { hit("OnApplicationQuit"); }

private:
    void hit(const std::string& hook) {
        journal_->add(tag_ + "." + hook);
        auto it = on.find(hook);
        if (it == on.end()) return;
        auto action = it->second;  // the action may change `on`
        action(*this);
    }
    Journal* journal_;
    std::string tag_;
};

}  // namespace testsupport
