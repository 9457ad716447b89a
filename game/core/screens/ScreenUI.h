#pragma once
// The base of the game's full-screen panels: one of them is shown at a time,
// switched by the screen registry.
#include "game/core/base/ScreenName.h"
#include "platform/Scene.h"

namespace Tovu {

class UIManager;

class ScreenUI : public platform::Component {
public:
    // Stores the manager; a panel extends it and sets its name.
    virtual void Initialize(UIManager* manager);
    // Shows / hides the panel's object.
    virtual void ActiveScreen();
    virtual void DeactiveScreen();

    ScreenName screenName() const { return screenName_; }
    void screenName(ScreenName name) { screenName_ = name; }

protected:
    platform::Handle<UIManager> uiManager;

private:
    ScreenName screenName_ = ScreenName::MENU;
};

}  // namespace Tovu
