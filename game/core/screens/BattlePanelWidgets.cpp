/*
 * Builds the battle panel's widget tree in code and stores handles to its parts in the panel.
 * Small helpers create the recurring pieces, from a bare widget to a complete buy button, and
 * BuildBattlePanel puts them together area by area. It only makes structure: clicks are bound
 * later by BattlePanel::Initialize, which skips handles still unset, so the build has to come
 * first. Popups, templates and the health bars start hidden.
 */
#include "game/core/screens/BattlePanelWidgets.h"

#include <memory>
#include <string>

#include "game/core/fighter/FillBar.h"
#include "game/core/screens/AllyInventory.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/BattleTutorial.h"
#include "game/core/screens/BuyAllyButton.h"
#include "game/core/screens/ChessInfoCtrl.h"
#include "game/core/screens/Reinforcements.h"
#include "game/core/screens/UnlockCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tovu {

using platform::GameObject;
using platform::ui::Button;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;

namespace {

constexpr int kMeleeButtons = 2;
constexpr int kSupportLevels = 9;

// Every part made here gets a RectTransform, which lets later code fetch that component without
// testing for null.
GameObject* widget(const std::string& name, GameObject* parent) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<RectTransform>();
    return obj;
}

Text* label(const std::string& name, GameObject* parent) { return widget(name, parent)->AddComponent<Text>(); }

Button* button(const std::string& name, GameObject* parent) {
    GameObject* obj = widget(name, parent);
    obj->AddComponent<Image>();
    return obj->AddComponent<Button>();
}

BuyAllyButton* buyButton(const std::string& name, GameObject* parent) {
    Button* b = button(name, parent);
    GameObject& obj = b->gameObject();
    auto* buy = obj.AddComponent<BuyAllyButton>();
    // All three faces are siblings under the button and start active; nothing here chooses between
    // them.
    GameObject* face = widget("BuyDisplay", &obj);
    face->AddComponent<Image>();
    buy->buyDisplay = face->AddComponent<platform::ui::CanvasGroup>()->handle<platform::ui::CanvasGroup>();
    buy->textPrice = label("Price", face)->handle<Text>();
    GameObject* summon = widget("SummonDisplay", &obj);
    summon->AddComponent<Image>();
    buy->summonDisplay = summon->handle();
    GameObject* ads = widget("AdsDisplay", &obj);
    ads->AddComponent<Image>();
    label("AdsLabel", ads);
    buy->adsDisplay = ads->handle();
    return buy;
}

FillBar* fillBar(const std::string& name, GameObject* parent) {
    GameObject* obj = widget(name, parent);
    auto* bar = obj->AddComponent<FillBar>();
    Image* fill = widget("Fill", obj)->AddComponent<Image>();
    // Filled mode draws a set fraction of the image, as a health bar needs.
    fill->type = platform::ui::ImageType::Filled;
    bar->fillbar = fill->handle<Image>();
    return bar;
}

// A tab button whose first child is its label.
Button* tab(const std::string& name, GameObject* parent) {
    // The label has to stay the first child, so nothing may be added under the button before it.
    Button* b = button(name, parent);
    label("Label", &b->gameObject());
    return b;
}

ChessInfoCtrl* catalogue(GameObject* parent, const ChessContainerSO* allyContainer) {
    GameObject* root = widget("ChessInfo", parent);
    root->AddComponent<Image>();
    auto* ctrl = root->AddComponent<ChessInfoCtrl>();
    // Only the pointer is stored, so the container must outlive the catalogue.
    ctrl->allyContainer = allyContainer;
    ctrl->closeButton = button("CloseButton", root)->handle<Button>();
    ctrl->meleeButton = tab("MeleeButton", root)->handle<Button>();
    ctrl->rangerButton = tab("RangerButton", root)->handle<Button>();
    GameObject* meleePage = widget("MeleeDisplay", root);
    // The holder is a child of its page, so hiding the page hides what the holder contains; the
    // same goes for the ranger page.
    ctrl->meleeDisplay = meleePage->handle();
    ctrl->meleeHolder = widget("MeleeHolder", meleePage)->handle();
    GameObject* rangerPage = widget("RangerDisplay", root);
    ctrl->rangerDisplay = rangerPage->handle();
    ctrl->rangerHolder = widget("RangerHolder", rangerPage)->handle();

    GameObject* templ = widget("CardTemplate", root);
    auto* card = templ->AddComponent<Card>();
    card->cardImg = templ->AddComponent<Image>()->handle<Image>();
    card->iconImg = widget("Icon", templ)->AddComponent<Image>()->handle<Image>();
    card->statusTxt = label("Status", templ)->handle<Text>();
    // Health and damage sit under this object, so one switch shows or hides both; the locked face
    // is its sibling.
    GameObject* unlocked = widget("Unlocked", templ);
    card->unlockDisplay = unlocked->handle();
    card->healthTxt = label("Health", unlocked)->handle<Text>();
    card->damageTxt = label("Damage", unlocked)->handle<Text>();
    card->lockDisplay = widget("Locked", templ)->handle();
    card->boards = {std::make_shared<platform::Sprite>(), std::make_shared<platform::Sprite>()};
    // Hidden, so the template itself does not show in the catalogue.
    templ->SetActive(false);
    ctrl->cardTemplate = card->handle<Card>();
    return ctrl;
}

// catalogueButton must not be null and needs a RectTransform, since both are used unchecked; one
// made by button() has it.
UnlockCard* unlockCard(GameObject* parent, Button* catalogueButton) {
    GameObject* root = widget("UnlockCard", parent);
    auto* card = root->AddComponent<UnlockCard>();
    card->closeButton = button("CloseButton", root)->handle<Button>();
    GameObject* body = widget("Body", root);
    body->AddComponent<Image>();
    card->rectHolder = body->GetComponent<RectTransform>()->handle<RectTransform>();
    card->iconImg = widget("Icon", body)->AddComponent<Image>()->handle<Image>();
    card->statusTxt = label("Status", body)->handle<Text>();
    card->healthTxt = label("Health", body)->handle<Text>();
    card->damageTxt = label("Damage", body)->handle<Text>();
    card->collectButton = button("CollectButton", body)->handle<Button>();
    card->cardButton = catalogueButton->gameObject().GetComponent<RectTransform>()->handle<RectTransform>();
    root->SetActive(false);
    return card;
}

}  // namespace

// Run this once per panel and before BattlePanel::Initialize. A second run would add a second set
// of widgets and push two more melee buttons onto buyMeleeBtn, while the single handles would move
// to the new parts.
void BuildBattlePanel(BattlePanel& panel, const ChessContainerSO* allyContainer) {
    GameObject* root = &panel.gameObject();
    // The panel may already have a RectTransform, so one is added only when missing.
    if (!root->GetComponent<RectTransform>()) root->AddComponent<RectTransform>();
    panel.levelText = label("LevelText", root)->handle<Text>();

    GameObject* hearts = widget("HeartBar", root);
    panel.heartBar = hearts->handle();
    panel.healthBarAlly = fillBar("HealthBarAlly", hearts)->handle<FillBar>();
    panel.healthBarEnemy = fillBar("HealthBarEnemy", hearts)->handle<FillBar>();
    // The bars stay hidden through the preparation; StartBattle shows them.
    hearts->SetActive(false);

    // Buttons and inventory hang under this one object, so StartBattle and OnTutorial can hide all
    // preparation controls with a single switch.
    GameObject* controls = widget("ControlPanel", root);
    panel.controlPanel = controls->handle();
    panel.startButton = button("StartButton", controls)->handle<Button>();
    Button* cardInfo = button("CardInfoButton", controls);
    panel.cardInfoButton = cardInfo->handle<Button>();
    // Names count from 0: BuyMelee0 and BuyMelee1. Both land in buyMeleeBtn, which the panel
    // handles as a group.
    for (int i = 0; i < kMeleeButtons; ++i)
        panel.buyMeleeBtn.push_back(buyButton("BuyMelee" + std::to_string(i), controls)->handle<BuyAllyButton>());
    panel.buyRangerBtn = buyButton("BuyRanger", controls)->handle<BuyAllyButton>();

    GameObject* invObj = widget("AllyInventory", controls);
    auto* inventory = invObj->AddComponent<AllyInventory>();
    GameObject* holder = widget("Holder", invObj);
    inventory->holder = holder->handle();
    // The template sits beside the holder, not in it, and stays out of listButton, so Refresh and
    // UpdateDisplay never count it.
    Button* templButton = button("SummonTemplate", invObj);
    GameObject& templ = templButton->gameObject();
    auto* summon = templ.AddComponent<SummonAllyButton>();
    // The icon and amount handles are among those remapReferences redirects in a clone, so both
    // must point inside the template.
    summon->icon = widget("Icon", &templ)->AddComponent<Image>()->handle<Image>();
    summon->amountText = label("Amount", &templ)->handle<Text>();
    templ.SetActive(false);
    inventory->allyButtonTemplate = summon->handle<SummonAllyButton>();
    panel.allyInventory = inventory->handle<AllyInventory>();

    GameObject* supply = widget("SupplyPanel", root);
    supply->AddComponent<Image>();
    panel.supplyPanel = supply->handle();
    panel.coinSupplyTxt = label("CoinSupplyTxt", supply)->handle<Text>();
    panel.collectSupplyBtn = button("CollectSupplyBtn", supply)->handle<Button>();
    supply->SetActive(false);

    GameObject* popup = widget("Reinforcements", root);
    popup->AddComponent<Image>();
    auto* support = popup->AddComponent<Reinforcements>();
    support->callHelp = button("CallHelp", popup)->handle<Button>();
    support->closeBtn = button("CloseBtn", popup)->handle<Button>();
    support->icon = widget("Icon", popup)->AddComponent<Image>()->handle<Image>();
    // Level 1 lands at index 0 and level 9 at index 8, so a level's sprite is at level - 1.
    for (int level = 1; level <= kSupportLevels; ++level) support->avatar.push_back(std::make_shared<platform::Sprite>());
    popup->SetActive(false);
    panel.reinforcements = support->handle<Reinforcements>();

    GameObject* mergeHint = widget("BattleTutorial", root);
    auto* tutorial = mergeHint->AddComponent<BattleTutorial>();
    tutorial->area = mergeHint->GetComponent<RectTransform>()->handle<RectTransform>();
    tutorial->hand = widget("Hand", mergeHint)->GetComponent<RectTransform>()->handle<RectTransform>();
    tutorial->arrowR = widget("ArrowR", mergeHint)->GetComponent<RectTransform>()->handle<RectTransform>();
    tutorial->arrowT = widget("ArrowT", mergeHint)->GetComponent<RectTransform>()->handle<RectTransform>();
    if (auto* hand = tutorial->hand.get()) hand->gameObject().AddComponent<Image>();
    tutorial->offsetHand = platform::Vector3{0, 40, 0};
    // The search starts at the panel and climbs, so the nearest canvas wins. With none above, the
    // handle stays unset; the panel must therefore be placed under its canvas before the build.
    for (GameObject* up = root; up; up = up->parent())
        if (auto* c = up->GetComponent<platform::ui::Canvas>()) {
            tutorial->canvas = c->handle<platform::ui::Canvas>();
            break;
        }
    mergeHint->SetActive(false);
    panel.battleTutorial = tutorial->handle<BattleTutorial>();

    GameObject* buyHint = widget("BuyAllyTutorial", root);
    auto* buyTutorial = buyHint->AddComponent<BuyAllyTutorial>();
    GameObject* buyHand = widget("Hand", buyHint);
    buyHand->AddComponent<Image>();
    buyTutorial->hand = buyHand->handle();
    buyHint->SetActive(false);
    panel.buyAllyTutorial = buyTutorial->handle<BuyAllyTutorial>();

    ChessInfoCtrl* chessInfo = catalogue(root, allyContainer);
    chessInfo->gameObject().SetActive(false);
    panel.chessInfoCtrl = chessInfo->handle<ChessInfoCtrl>();
    // The unlock card takes the catalogue button made with the controls, so this must follow that
    // part.
    panel.unlockCard = unlockCard(root, cardInfo)->handle<UnlockCard>();
}

}  // namespace Tovu
