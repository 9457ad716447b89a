#pragma once
// The screen registry: the game's panels in their authored order, initialised
// at start and switched by name (every panel hidden, then the last one of that
// name shown).
#include <vector>

#include "game/core/base/Singleton.h"
#include "game/core/screens/ScreenUI.h"
#include "platform/ui/Canvas.h"

namespace Tovu {

class CoinDisplay;

class UIManager : public Singleton<UIManager> {
public:
    platform::Handle<CoinDisplay> coinDisplay;
    std::vector<platform::Handle<ScreenUI>> screens;  // in the authored order
    platform::Handle<platform::ui::CanvasScaler> canvasScaler;

    // Matches the height on a tablet-shaped screen and the width otherwise, then
    // initialises every panel in list order, then the coin display.
    void Initialize();
    // Hides every panel, then shows the last one named `screenName`.
    void ShowScreen(ScreenName screenName);
    // The same; the shown panel as a T, or null (no panel of that name, or of another kind).
    template <typename T>
    T* ShowScreen(ScreenName screenName) {
        ScreenUI* shown = showScreen(screenName);
        return shown ? dynamic_cast<T*>(shown) : nullptr;
    }
    // The last panel of that name as a W, without switching; null when none or another kind.
    template <typename W>
    W* GetScreen(ScreenName screenName) const {
        ScreenUI* found = lastScreen(screenName);
        return found ? dynamic_cast<W*>(found) : nullptr;
    }
    // Fills `screens` with every panel among the manager's children, hidden ones included.
    void GetAllScreen();

private:
    ScreenUI* showScreen(ScreenName screenName);
    ScreenUI* lastScreen(ScreenName screenName) const;
};

}  // namespace Tovu
