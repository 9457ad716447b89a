#pragma once
// The settings popup: sound and vibration switches, the rate button, and a
// rectangle banner while it is open. A switch's icon is the image on its
// button's third child.
#include <memory>

#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"

class SettingCtrl : public platform::Component {
public:
    std::shared_ptr<platform::Sprite> onSprite;
    std::shared_ptr<platform::Sprite> offSprite;
    platform::Handle<platform::ui::Button> audioButton;
    platform::Handle<platform::ui::Button> vibrationButton;
    platform::Handle<platform::ui::Button> rattingButton;
    platform::Handle<platform::ui::Button> closeButton;
    bool isTurnMusicOn = true;
    bool isTurnVibrationOn = true;

    // Binds the buttons.
    void Start() override;

    // Reads the stored switches, shows the popup and its banner.
    void Show();
    void SettingMusic();
    void SettingVibration();
    void CloseOnClick();
    // Closes, then asks the SDK for its rate popup.
    void Ratting();

private:
    void setIcon(platform::ui::Button* button, bool on);
    bool bound_ = false;
};
