/*
 * Stores the manager as a handle, cleared when null is passed, and switches the panel by toggling
 * its whole object.
 */
#include "game/core/screens/ScreenUI.h"

#include "game/core/screens/UIManager.h"

namespace Tovu {

void ScreenUI::Initialize(UIManager* manager) {
    uiManager = manager ? manager->handle<UIManager>() : platform::Handle<UIManager>();
}

void ScreenUI::ActiveScreen() { gameObject().SetActive(true); }

void ScreenUI::DeactiveScreen() { gameObject().SetActive(false); }

}  // namespace Tovu
