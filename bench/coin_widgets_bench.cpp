// The coin widgets' per-frame cost: a frame in which the coin label's count
// tween and a burst of ten flying coins run: a new gold change starts every
// 0.5 s (the count's length) and a new burst every 2.5 s (a burst's lifetime),
// so one of each is always under way. Starting them is not timed.
#include <benchmark/benchmark.h>

#include "game/core/audio/AudioManager.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/CoinDisplay.h"
#include "game/core/screens/FXConnection.h"
#include "game/core/screens/ScreenWidgets.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/world/AudioClip.h"
#include "platform/world/AudioSource.h"

namespace {

using platform::GameObject;

void BM_FrameWithCoinCountAndBurst(benchmark::State& state) {
    host::Engine::reset();
    GameObject* audioObj = GameObject::Create("AudioManager");
    auto* audio = audioObj->AddComponent<AudioManager>();
    auto* sound = GameObject::Create("Sound", audioObj)->AddComponent<platform::AudioSource>();
    sound->playOnAwake = false;
    audio->soundSource = sound->handle<platform::AudioSource>();
    audio->soundsFX = {platform::AudioClip::make("coin_add", 0.3f)};
    auto* data = GameObject::Create("DataManager")->AddComponent<Tovu::DataManager>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<platform::ui::Canvas>();
    Tovu::CoinDisplay* display = Tovu::BuildCoinDisplay(canvas);
    FXConnection* fx = Tovu::BuildFXConnection(canvas, display->gameObject().findChild("CoinIcon"));
    host::Engine::step();
    display->Initialize();

    constexpr int kCountFrames = 30;   // 0.5 s
    constexpr int kBurstFrames = 150;  // 2.5 s
    int frame = 0;
    for (auto _ : state) {
        if (frame % kCountFrames == 0) {
            state.PauseTiming();
            data->AddCoin(frame % 60 == 0 ? 2500 : -2000, 0, "reward");
            if (frame % kBurstFrames == 0) fx->PlayFx3(platform::Vector3{0, -3, 0});
            state.ResumeTiming();
        }
        host::Engine::step();
        ++frame;
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_FrameWithCoinCountAndBurst);

}  // namespace
