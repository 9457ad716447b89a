/*
 * Builds the widget trees of three panels in code and stores handles to them in the panel
 * components. Each builder takes the panel's object, reuses its component or adds one, then
 * creates the children. The widgets are created anew on every call, so a builder is meant to run
 * once per object. Listeners are not attached here: MainMenu and LoseUI do that in Initialize,
 * which therefore has to follow the builder.
 */
#include "game/core/screens/PanelPrefabs.h"

#include <memory>
#include <string>

#include "game/core/screens/EndGame.h"
#include "game/core/screens/MainMenu.h"
#include "game/core/screens/OfflineEarning.h"
#include "game/core/screens/SettingCtrl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tovu {

using platform::GameObject;
using platform::ui::Button;
using platform::ui::Image;
using platform::ui::Text;

namespace {

// Every child gets a RectTransform before other components, so it can be laid out on the canvas.
GameObject* widget(const std::string& name, GameObject* parent) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<platform::ui::RectTransform>();
    return obj;
}
Text* label(const std::string& name, GameObject* parent) { return widget(name, parent)->AddComponent<Text>(); }
Image* image(const std::string& name, GameObject* parent) { return widget(name, parent)->AddComponent<Image>(); }
// The Image gives the button a graphic for pointer hits to land on.
Button* button(const std::string& name, GameObject* parent) {
    GameObject* obj = widget(name, parent);
    obj->AddComponent<Image>();
    return obj->AddComponent<Button>();
}
// Reuses a group already on the object, so the panel keeps a single one to fade.
platform::ui::CanvasGroup* group(GameObject& obj) {
    if (auto* g = obj.GetComponent<platform::ui::CanvasGroup>()) return g;
    return obj.AddComponent<platform::ui::CanvasGroup>();
}

}  // namespace

EndGame* BuildEndGame(GameObject& obj) {
    group(obj);
    EndGame* end = obj.GetComponent<EndGame>();
    if (!end) end = obj.AddComponent<EndGame>();
    end->levelText = label("LevelText", &obj)->handle<Text>();
    end->coinText = label("CoinText", &obj)->handle<Text>();
    end->iconCoin = widget("IconCoin", &obj)->handle();
    end->endCoinAnchor = widget("EndCoinAnchor", &obj)->handle();
    end->title = image("Title", &obj)->handle<Image>();
    // Two separate sprite objects, so the entries differ by pointer even while both are blank.
    end->titleSprs = {std::make_shared<platform::Sprite>(), std::make_shared<platform::Sprite>()};
    end->totalCoinTxt = label("TotalCoinTxt", &obj)->handle<Text>();
    end->skipBtn = button("SkipBtn", &obj)->handle<Button>();
    end->continueBtn = button("ContinueBtn", &obj)->handle<Button>();
    end->deathPanel = widget("DeathPanel", &obj)->handle();
    end->endPanel = widget("EndPanel", &obj)->handle();

    GameObject* bonusObj = widget("Bonus", &obj);
    auto* bonus = bonusObj->AddComponent<UIBonus>();
    // The bonus widgets hang under "Bonus" rather than the panel, so hiding that object hides them
    // together.
    bonus->button = button("Button", bonusObj)->handle<Button>();
    bonus->moneyBonusText = label("MoneyBonusText", bonusObj)->handle<Text>();
    bonus->coinImage = image("CoinImage", bonusObj)->handle<Image>();
    // The bands (±40, ±120, ±200, ±280) are in the bar's local units.
    bonus->arrow = widget("Arrow", widget("Bar", bonusObj))->handle();
    end->bonus = bonus->handle<UIBonus>();
    return end;
}

MainMenu* BuildMainMenu(GameObject& obj) {
    MainMenu* menu = obj.GetComponent<MainMenu>();
    if (!menu) menu = obj.AddComponent<MainMenu>();
    // An EventTrigger instead of a Button, because the run starts on the press and not on the
    // release; the Image receives the pointer.
    GameObject* start = widget("StartButton", &obj);
    start->AddComponent<Image>();
    menu->startButton = start->AddComponent<platform::ui::EventTrigger>()->handle<platform::ui::EventTrigger>();
    menu->settingButton = button("SettingButton", &obj)->handle<Button>();
    menu->removeAdsBtn = button("RemoveAdsBtn", &obj)->handle<Button>();
    menu->restoreBtn = button("RestoreBtn", &obj)->handle<Button>();
    menu->openLuckySpinBtn = button("OpenLuckySpinBtn", &obj)->handle<Button>();
    menu->levelText = label("LevelText", &obj)->handle<Text>();
    return menu;
}

LoseUI* BuildLoseUI(GameObject& obj) {
    // Added before LoseUI::Initialize looks for it on this same object.
    group(obj);
    LoseUI* lose = obj.GetComponent<LoseUI>();
    if (!lose) lose = obj.AddComponent<LoseUI>();
    lose->continueButton = button("ContinueButton", &obj)->handle<Button>();
    lose->totalCoinsText = label("TotalCoinsText", &obj)->handle<Text>();
    return lose;
}

// Call before MainMenu::Initialize, which hides the settings popup and runs the offline check
// through these handles. A null argument leaves the existing handle as it is.
void WireMainMenu(MainMenu& menu, SettingCtrl* settings, OfflineEarning* offline) {
    if (settings) menu.settingPanel = settings->handle<SettingCtrl>();
    if (offline) menu.offlineEarning = offline->handle<OfflineEarning>();
}

}  // namespace Tovu
