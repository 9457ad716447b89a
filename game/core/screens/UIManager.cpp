/*
 * Switches between panels held in one ordered list, whose order also settles which of two panels
 * with the same name wins.
 */
#include "game/core/screens/UIManager.h"

#include "foundation/SdkUtil.h"
#include "game/core/screens/CoinDisplay.h"

namespace Tovu {

void UIManager::Initialize() {
    if (auto* scaler = canvasScaler.get()) scaler->matchWidthOrHeight = davazi::sdk::SdkUtil::isiPad() ? 1.0f : 0.0f;
    for (const auto& h : screens)
        if (ScreenUI* s = h.get()) s->Initialize(this);
    if (CoinDisplay* c = coinDisplay.get()) c->Initialize();
}

void UIManager::ShowScreen(ScreenName screenName) { showScreen(screenName); }

ScreenUI* UIManager::showScreen(ScreenName screenName) {
    // A copy: a panel's show or hide step may not change the list under the walk.
    const auto list = screens;
    // The target is hidden along with the rest, so a panel that is already showing goes through
    // DeactiveScreen and then ActiveScreen again.
    for (const auto& h : list)
        if (ScreenUI* s = h.get()) s->DeactiveScreen();
    ScreenUI* shown = lastScreen(screenName);
    if (shown) shown->ActiveScreen();
    return shown;
}

ScreenUI* UIManager::lastScreen(ScreenName screenName) const {
    // Walks from the back, so the first match is the last one in list order.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (ScreenUI* s = it->get(); s && s->screenName() == screenName) return s;
    return nullptr;
}

void UIManager::GetAllScreen() {
    // Clearing first lets a repeated call rebuild the list without duplicates.
    screens.clear();
    for (ScreenUI* s : gameObject().GetComponentsInChildren<ScreenUI>(true)) screens.push_back(s->handle<ScreenUI>());
}

}  // namespace Tovu
