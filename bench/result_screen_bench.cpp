// The result screen's per-frame cost: the screen shown with its bonus bar
// sweeping, the reward label's count and the balance counts (the screen's own
// and the coin display's) restarted every 0.5 s (a count's length), and a
// burst of ten coins flying to the screen's anchor every 2.5 s (a burst's
// lifetime), so one of each is always under way. Starting them is not timed.
#include <benchmark/benchmark.h>

#include "game/core/audio/AudioManager.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/CoinDisplay.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/FXConnection.h"
#include "game/core/screens/PanelPrefabs.h"
#include "game/core/screens/ScreenWidgets.h"
#include "game/core/screens/UIManager.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/world/AudioClip.h"
#include "platform/world/AudioSource.h"

namespace {

using platform::GameObject;

void BM_ResultScreenFrame(benchmark::State& state) {
    host::Engine::reset();
    GameObject* audioObj = GameObject::Create("AudioManager");
    auto* audio = audioObj->AddComponent<AudioManager>();
    auto* sound = GameObject::Create("Sound", audioObj)->AddComponent<platform::AudioSource>();
    sound->playOnAwake = false;
    audio->soundSource = sound->handle<platform::AudioSource>();
    audio->soundsFX = {platform::AudioClip::make("coin_add", 0.3f), platform::AudioClip::make("collect_coin", 0.5f)};
    auto* data = GameObject::Create("DataManager")->AddComponent<Tovu::DataManager>();
    GameObject* uiObj = GameObject::Create("UIManager");
    uiObj->AddComponent<platform::ui::Canvas>();
    auto* ui = uiObj->AddComponent<Tovu::UIManager>();
    Tovu::EndGame* end = Tovu::BuildEndGame(*GameObject::Create("EndGame", uiObj));
    ui->GetAllScreen();
    Tovu::CoinDisplay* display = Tovu::BuildCoinDisplay(uiObj);
    ui->coinDisplay = display->handle<Tovu::CoinDisplay>();
    FXConnection* fx = Tovu::BuildFXConnection(uiObj, display->gameObject().findChild("CoinIcon"));
    host::Engine::step();
    ui->Initialize();
    ui->ShowScreen<Tovu::EndGame>(Tovu::ScreenName::ENDGAME)->DisplayResult(true, 0, false);
    const platform::Vector3 from = end->iconCoin.get()->transform().position();
    const platform::Vector3 to = end->endCoinAnchor.get()->transform().position();

    constexpr int kCountFrames = 30;   // 0.5 s
    constexpr int kBurstFrames = 150;  // 2.5 s
    int frame = 0;
    for (auto _ : state) {
        if (frame % kCountFrames == 0) {
            state.PauseTiming();
            end->UpdateCoinText(end->totalCoinTxt.get(), 0, end->RewardCoin(), 0);
            data->AddCoin(frame % 60 == 0 ? 2500 : -2000, 0, "reward");
            if (frame % kBurstFrames == 0) fx->PlayFx3End(from, to);
            state.ResumeTiming();
        }
        host::Engine::step();
        ++frame;
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_ResultScreenFrame);

}  // namespace
