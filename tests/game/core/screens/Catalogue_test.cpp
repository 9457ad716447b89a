// The piece catalogue (one card per allied kind, locked until reached) and the
// unlock card's opening and closing, on the shipped catalogue and fighters.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/core/data/GameData.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/ChessInfoCtrl.h"
#include "game/core/screens/UnlockCard.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "support/Fixture.h"
#include "support/ShippedData.h"

namespace {

using host::Engine;
using platform::GameObject;
using Tovu::Card;
using Tovu::ChessInfoCtrl;
using Tovu::ChessType;
using Tovu::UnlockCard;

// Wires a catalogue screen and an unlock card by hand from bare scene objects, runs a frame, calls
// Initialize, and then drives the controllers directly and reads back their labels and active
// flags. Piece names, levels and health come from the shipped data returned here, so those
// expectations move with it. Card i stands for container entry i, and the container is read as two
// halves, melee first and ranged second. The highest levels reached sit in the DataManager, apart
// from the controller, so the cards follow them when UpdateInfoChess runs.
const Tovu::GameData& data() { return testsupport::shippedData(); }

template <typename T>
platform::Handle<T> child(GameObject* parent, const char* name) {
    // The returned handle can be assigned straight to a widget field. The word template is
    // required because the type of the component depends on T.
    return GameObject::Create(name, parent)->AddComponent<T>()->template handle<T>();
}

class CatalogueTest : public EngineTest {
protected:
    // The base set-up has to come first, since everything after it creates scene objects. The
    // order below is data and prefabs, wiring, one frame, then Initialize.
    void SetUp() override {
        EngineTest::SetUp();
        // templateHealth reads its expected values from these prefabs through
        // FighterPrefabs::Instance().
        Tovu::BuildFighterPrefabs(data());
        dm = GameObject::Create("DataManager")->AddComponent<Tovu::DataManager>();
        auto* root = GameObject::Create("ChessInfo");
        ctrl = root->AddComponent<ChessInfoCtrl>();
        // The controller gets a pointer into the shared shipped data, so that data has to outlive
        // it.
        ctrl->allyContainer = &data().catalogues.allyContainer;
        auto* templ = GameObject::Create("CardTemplate", root);
        Card* card = templ->AddComponent<Card>();
        card->statusTxt = child<platform::ui::Text>(templ, "Status");
        card->healthTxt = child<platform::ui::Text>(templ, "Health");
        card->damageTxt = child<platform::ui::Text>(templ, "Damage");
        card->unlockDisplay = GameObject::Create("Unlocked", templ)->handle();
        card->lockDisplay = GameObject::Create("Locked", templ)->handle();
        // The template stays hidden. The tests look at the cards in ctrl->cards instead.
        templ->SetActive(false);
        ctrl->cardTemplate = card->handle<Card>();
        ctrl->meleeHolder = GameObject::Create("MeleeHolder", root)->handle();
        ctrl->rangerHolder = GameObject::Create("RangerHolder", root)->handle();
        ctrl->meleeDisplay = GameObject::Create("MeleePage", root)->handle();
        ctrl->rangerDisplay = GameObject::Create("RangerPage", root)->handle();
        // Looping over the addresses of the two handle fields lets one body fill both tabs.
        for (auto* button : {&ctrl->meleeButton, &ctrl->rangerButton}) {
            auto* b = GameObject::Create("Tab", root)->AddComponent<platform::ui::Button>();
            // The label has to be the button's first child, because the tab test finds it with
            // GetChild(0).
            child<platform::ui::Text>(&b->gameObject(), "Label");
            *button = b->handle<platform::ui::Button>();
        }
        Engine::step();
        ctrl->Initialize(nullptr);
    }
    // at() throws on an index past the end, so a missing card fails the test instead of reading
    // foreign memory.
    Card* card(std::size_t i) const { return ctrl->cards.at(i).get(); }
    static std::string text(const platform::Handle<platform::ui::Text>& t) { return t.get()->text; }
    // Goes from level and type to the catalogue entry, from its chessObject to the fighter prefab,
    // and reads the health there. Nothing is checked for null, so the level must exist in the
    // catalogue.
    float templateHealth(int level, ChessType type) const {
        const Tovu::ChessInfo* info = data().catalogues.allyContainer.GetChess(level, type);
        return Tovu::FighterPrefabs::Instance()->Fighter(info->chessObject)->GetComponent<Tovu::AICharacter>()->stats.health;
    }
    Tovu::DataManager* dm = nullptr;
    ChessInfoCtrl* ctrl = nullptr;
};

TEST_F(CatalogueTest, EveryPieceHasACardLockedUntilItsLevelIsReached) {
    const auto& container = data().catalogues.allyContainer.container;
    // An assertion that stops the test, because the loops below index the cards by container
    // position.
    ASSERT_EQ(ctrl->cards.size(), container.size());
    // With ten entries, for example, cards 0 to 4 belong under the melee holder and 5 to 9 under
    // the ranged one.
    const std::size_t half = container.size() / 2;
    for (std::size_t i = 0; i < container.size(); ++i) {
        EXPECT_EQ(card(i)->cardName, container[i].chessObject);
        EXPECT_EQ(card(i)->transform().parent(), &(i < half ? ctrl->meleeHolder : ctrl->rangerHolder).get()->transform());
    }
    // The two limits differ on purpose: melee level 3 must open while ranged level 3 stays locked,
    // so a mix-up of the types would show.
    dm->chessManager.highestMeleeLevel = 4;
    dm->chessManager.highestRangerLevel = 2;
    ctrl->UpdateInfoChess();
    for (std::size_t i = 0; i < container.size(); ++i) {
        SCOPED_TRACE(i);
        const int level = container[i].level;
        const bool unlocked = level <= (i < half ? 4 : 2);
        EXPECT_EQ(card(i)->unlocked(), unlocked);
        EXPECT_EQ(card(i)->unlockDisplay.get()->activeSelf(), unlocked);
        EXPECT_EQ(card(i)->lockDisplay.get()->activeSelf(), !unlocked);
        EXPECT_EQ(text(card(i)->statusTxt), unlocked ? "Level " + std::to_string(level) : "LOCKED");
    }
    // Index 2 is melee level 3, which is unlocked here. Formatting with fmt gives the shortest
    // form of the float, where std::to_string would add six decimals.
    EXPECT_EQ(text(card(2)->healthTxt), fmt::format("{}", templateHealth(3, ChessType::MELEE)));

    // Unlocking ranged level 3 updates the third card of the ranged page.
    ctrl->UnlockChess(ChessType::RANGER, 3, 120, 15.5f);
    // This card was locked a moment ago, since level 3 is above the ranged limit of 2.
    EXPECT_TRUE(card(half + 2)->unlocked());
    EXPECT_EQ(text(card(half + 2)->statusTxt), "Level 3");
    EXPECT_EQ(text(card(half + 2)->healthTxt), "120");
    EXPECT_EQ(text(card(half + 2)->damageTxt), "15.5");
    // A level the catalogue has no card for changes nothing.
    ctrl->UnlockChess(ChessType::MELEE, int(half) + 1, 1, 1);
    ctrl->UnlockChess(ChessType::RANGER, 0, 1, 1);
    // Counting a level as page start plus level minus one, ranged level 0 would land on index half
    // - 1, the last melee card. That card must still be locked.
    EXPECT_FALSE(card(half - 1)->unlocked());
}

TEST_F(CatalogueTest, OpeningShowsTheMeleePageFirstAndTheTabsSwitchPages) {
    auto label = [](const platform::Handle<platform::ui::Button>& b) {
        return b.get()->transform().GetChild(0)->gameObject()->GetComponent<platform::ui::Text>()->color;
    };
    const platform::Color white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    // Starting on the ranged page makes the switch back to melee visible after the screen is
    // reopened.
    ctrl->ShowRangerInfo();
    EXPECT_FALSE(ctrl->meleeDisplay.get()->activeSelf());
    EXPECT_TRUE(ctrl->rangerDisplay.get()->activeSelf());
    EXPECT_EQ(label(ctrl->rangerButton), white);
    EXPECT_EQ(label(ctrl->meleeButton), grey);
    ctrl->CloseOnClick();
    EXPECT_FALSE(ctrl->gameObject().activeSelf());
    // Only the object is activated here and no page is chosen, so activation itself has to bring
    // the melee page back.
    ctrl->gameObject().SetActive(true);
    EXPECT_TRUE(ctrl->meleeDisplay.get()->activeSelf());
    EXPECT_FALSE(ctrl->rangerDisplay.get()->activeSelf());
    EXPECT_EQ(label(ctrl->meleeButton), white);
    EXPECT_EQ(label(ctrl->rangerButton), grey);
}

TEST_F(CatalogueTest, TheUnlockCardClosesOnlyOnceOpenAndFliesToTheCatalogueButton) {
    auto* root = GameObject::Create("UnlockCard");
    UnlockCard* u = root->AddComponent<UnlockCard>();
    u->rectHolder = child<platform::ui::RectTransform>(root, "Body");
    u->statusTxt = child<platform::ui::Text>(root, "Status");
    // The target button hangs under an object of its own, outside the unlock card, so hiding the
    // card leaves it alone.
    u->cardButton = child<platform::ui::RectTransform>(GameObject::Create("Catalogue"), "Button");
    u->cardButton.get()->transform().setLocalPosition({120, -300, 0});
    auto* close = GameObject::Create("Close", root)->AddComponent<platform::ui::Button>();
    u->closeButton = close->handle<platform::ui::Button>();
    Engine::step();
    u->Initialize(nullptr);
    EXPECT_FALSE(root->activeSelf());

    root->SetActive(true);
    u->UpdateDisplay(ChessType::RANGER, 4, 300, 20);
    EXPECT_EQ(text(u->statusTxt), "Level 4");
    // Opening takes more than these 0.3 s but is over by 0.6 s, which gives one moment on each
    // side of isOpen.
    Engine::runFor(0.3);
    u->Close();  // still opening
    EXPECT_TRUE(root->activeSelf());
    Engine::runFor(0.3);
    ASSERT_TRUE(u->isOpen);
    EXPECT_NEAR(u->rectHolder.get()->transform().localScale().x, 1.2f, 1e-4);
    // Closing through the button also proves that Initialize connected it to the card.
    close->onClick.Invoke();
    // The flag drops at once, while the object stays active until the flight has ended.
    EXPECT_FALSE(u->isOpen);
    Engine::runFor(0.6);
    EXPECT_FALSE(root->activeSelf());
    const platform::Vector2 at = u->rectHolder.get()->anchoredPosition;
    EXPECT_NEAR(at.x, 120, 1e-3);
    // The card comes to rest one unit above the button, at -299 for a button at -300, while x
    // matches exactly.
    EXPECT_NEAR(at.y, -299, 1e-3);
}

}  // namespace
