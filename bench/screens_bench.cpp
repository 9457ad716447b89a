// The screen and popup frameworks' hot paths: a screen shown over another and
// finished again, a popup shown over a screen and closed, and an engine frame
// that draws the frame-time label.
#include <benchmark/benchmark.h>

#include "foundation/BasePopup.h"
#include "foundation/BaseScreen.h"
#include "foundation/FPSController.h"
#include "foundation/PopupManager.h"
#include "foundation/PopupPrefabs.h"
#include "foundation/ScreenManager.h"
#include "foundation/ScreenPrefabs.h"
#include "host/Host.h"
#include "platform/Resources.h"
#include "platform/UI.h"

namespace {

using GamePlugins::BasePopup;
using GamePlugins::BaseScreen;
using platform::GameObject;
namespace ui = platform::ui;

class PlainScreen : public BaseScreen {};
class PlainPopup : public BasePopup {};

template <typename T>
T* addUnder(GameObject* parent, const char* name, bool active) {
    GameObject* o = ui::createObject(name, parent);
    o->SetActive(false);
    T* c = o->AddComponent<T>();
    o->SetActive(active);
    return c;
}

GamePlugins::ScreenManager* placeScreens() {
    GamePlugins::registerScreenPrefabs();
    GameObject* o = platform::Resources::Instantiate(GamePlugins::ScreenManager::kResourcePath);
    return o->GetComponent<GamePlugins::ScreenManager>();
}

// B shown over A, then finished: A comes back. No clips, so both run at once;
// a frame follows each round, as the delayed flow checks would in a game.
void BM_ScreenShowAndFinish(benchmark::State& state) {
    host::Engine::reset();
    auto* manager = placeScreens();
    addUnder<PlainScreen>(manager->parent.get(), "A", true);
    auto* b = addUnder<PlainScreen>(manager->parent.get(), "B", false);
    b->isCache = true;
    host::Engine::runFrames(2);
    for (auto _ : state) {
        b->Show(false);
        b->Finish(false);
        host::Engine::step();
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_ScreenShowAndFinish);

// A cached popup shown over the current screen, then closed, and a frame.
void BM_PopupShowAndClose(benchmark::State& state) {
    host::Engine::reset();
    auto* screens = placeScreens();
    addUnder<PlainScreen>(screens->parent.get(), "Home", true);
    GamePlugins::registerPopupPrefabs();
    auto* popups = GamePlugins::PopupManager::Instance();
    auto* popup = addUnder<PlainPopup>(popups->parent.get(), "Dialog", false);
    popup->isCache = true;
    host::Engine::runFrames(2);
    for (auto _ : state) {
        popup->Show();
        popup->OnCloseClick();
        host::Engine::step();
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_PopupShowAndClose);

// An otherwise idle frame whose interface pass draws the frame-time label.
void BM_FrameWithFrameTimeLabel(benchmark::State& state) {
    host::Engine::reset();
    GameObject::Create("FPSController")->AddComponent<davazi::sdk::FPSController>();
    host::Engine::runFrames(2);
    for (auto _ : state) host::Engine::step();
    host::Engine::shutdown();
}
BENCHMARK(BM_FrameWithFrameTimeLabel);

}  // namespace
