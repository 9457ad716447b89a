#pragma once
// A small scene for the game's widgets: the sound (AudioManager with a music
// and an effects source), the saved data (DataManager) and the screens' canvas
// with the widgets built as the game builds them. Also the helpers the widget
// tests share: pressing a button, the sounds started, the labels a count shows,
// the ways a rewarded ad ends without its reward.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/standins/ScriptedNetwork.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/save/DataManager.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/world/AudioClip.h"
#include "platform/world/AudioSource.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

namespace widgetscene {

struct Sound {
    std::string clip;
    double at = 0;
    bool operator==(const Sound&) const = default;
};
inline void PrintTo(const Sound& s, std::ostream* os) { *os << s.clip << "@" << s.at; }

using testsupport::NoReward;
using testsupport::noRewardCases;

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        using platform::AudioClip;
        using platform::AudioSource;
        using platform::GameObject;
        GameObject* audioObj = GameObject::Create("AudioManager");
        audio = audioObj->AddComponent<AudioManager>();
        auto source = [&](const char* name) {
            auto* s = GameObject::Create(name, audioObj)->AddComponent<AudioSource>();
            s->playOnAwake = false;
            return s;
        };
        music = source("Music");
        sound = source("Sound");
        audio->musicSource = music->handle<AudioSource>();
        audio->soundSource = sound->handle<AudioSource>();
        audio->musics = {AudioClip::make("music_menu", 20), AudioClip::make("music_battle", 30)};
        audio->soundsFX = {AudioClip::make("coin_add", 0.3f), AudioClip::make("collect_coin", 0.5f),
                           AudioClip::make("button_click", 0.2f)};
        data = GameObject::Create("DataManager")->AddComponent<Tovu::DataManager>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
    }

    // A click on the button, as the pointer gives it (nothing while hidden or off).
    static void press(platform::ui::Button* b) {
        ASSERT_NE(b, nullptr);
        b->OnPointerClick(platform::PointerEventData{});
    }
    // The effects started so far, with their start times.
    std::vector<Sound> effects() const {
        std::vector<Sound> out;
        for (const auto& r : sound->records().entries()) out.push_back({r.clip, r.startedAt});
        return out;
    }
    std::vector<std::string> effectNames() const {
        std::vector<std::string> out;
        for (const auto& r : sound->records().entries()) out.push_back(r.clip);
        return out;
    }

    AudioManager* audio = nullptr;
    platform::AudioSource* music = nullptr;
    platform::AudioSource* sound = nullptr;
    Tovu::DataManager* data = nullptr;
    platform::GameObject* canvas = nullptr;
};

}  // namespace widgetscene
