/*
 * Builds the coin display, coin effect, offline popup and settings popup under a given parent, and
 * returns the component of each. Child names and order matter as well as the stored handles, since
 * some widgets are left without a handle and have to be found through the hierarchy. Both popups
 * and the effect's templates start hidden; the popups are revealed by their own components,
 * OfflineEarning::Check and SettingCtrl::Show.
 */
#include "game/core/screens/ScreenWidgets.h"

#include <memory>
#include <string>

#include "game/core/screens/CoinDisplay.h"
#include "game/core/screens/FXConnection.h"
#include "game/core/screens/OfflineEarning.h"
#include "game/core/screens/SettingCtrl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tovu {

using platform::GameObject;
using platform::ui::Button;
using platform::ui::Image;
using platform::ui::Text;

namespace {

GameObject* widget(const std::string& name, GameObject* parent) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<platform::ui::RectTransform>();
    return obj;
}

Text* label(const std::string& name, GameObject* parent) { return widget(name, parent)->AddComponent<Text>(); }

Button* button(const std::string& name, GameObject* parent) {
    GameObject* obj = widget(name, parent);
    obj->AddComponent<Image>();
    return obj->AddComponent<Button>();
}

// A switch: its icon is the image on the third child.
Button* switchButton(const std::string& name, GameObject* parent) {
    Button* b = button(name, parent);
    // Keep this order: SettingCtrl::setIcon picks the child at index 2, so a widget added before
    // "Icon" would make it miss the icon.
    widget("Bg", &b->gameObject())->AddComponent<Image>();
    label("Label", &b->gameObject());
    widget("Icon", &b->gameObject())->AddComponent<Image>();
    return b;
}

// Returns a new object on each call, so the on and off sprites are distinct.
std::shared_ptr<platform::Sprite> namedSprite() { return std::make_shared<platform::Sprite>(); }

}  // namespace

CoinDisplay* BuildCoinDisplay(GameObject* parent) {
    GameObject* obj = widget("CoinDisplay", parent);
    auto* display = obj->AddComponent<CoinDisplay>();
    widget("CoinIcon", obj)->AddComponent<Image>();
    display->coinText = label("CoinText", obj)->handle<Text>();
    display->levelText = label("LevelText", obj)->handle<Text>();
    return display;
}

FXConnection* BuildFXConnection(GameObject* parent, GameObject* endPos) {
    GameObject* obj = widget("FXConnection", parent);
    auto* fx = obj->AddComponent<FXConnection>();
    GameObject* coin = widget("Coin", obj);
    // The coin is only decoration, so it must not catch taps meant for the buttons beneath it.
    coin->AddComponent<Image>()->raycastTarget = false;
    coin->SetActive(false);
    widget("Group", obj)->SetActive(false);
    // Without a target endPos stays empty and can be set later.
    if (endPos) fx->endPos = endPos->handle();
    return fx;
}

OfflineEarning* BuildOfflineEarning(GameObject* parent) {
    GameObject* obj = widget("OfflineEarning", parent);
    // Hidden from the start, so nothing shows unless Check finds at least one whole hour to pay.
    obj->SetActive(false);
    auto* offline = obj->AddComponent<OfflineEarning>();
    GameObject* body = widget("Popup", obj);
    body->AddComponent<Image>();
    // The handle is to the inner body, which Check scales from 0 to 1 while the outer object keeps
    // its size.
    offline->popup = body->handle();
    offline->txtCoin = label("TxtCoin", body)->handle<Text>();
    offline->claimBtn = button("ClaimBtn", body)->handle<Button>();
    offline->claimDoubleBtn = button("ClaimDoubleBtn", body)->handle<Button>();
    return offline;
}

SettingCtrl* BuildSettingsPopup(GameObject* parent) {
    GameObject* obj = widget("SettingPopup", parent);
    obj->SetActive(false);
    auto* ctrl = obj->AddComponent<SettingCtrl>();
    ctrl->onSprite = namedSprite();
    ctrl->offSprite = namedSprite();
    ctrl->audioButton = switchButton("AudioButton", obj)->handle<Button>();
    ctrl->vibrationButton = switchButton("VibrationButton", obj)->handle<Button>();
    // A plain button without switch children, as it has no on or off state to show.
    ctrl->rattingButton = button("RattingButton", obj)->handle<Button>();
    ctrl->closeButton = button("CloseButton", obj)->handle<Button>();
    return ctrl;
}

}  // namespace Tovu
