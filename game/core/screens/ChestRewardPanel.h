#pragma once
// The chest room: a board of closed chests opened one per key, each paying
// coins, one of them possibly the room's high prize. Three keys come with the
// room; a rewarded ad gives two more while at least two chests are closed.
//
// A chest's prize is drawn and paid when the chest is tapped, so leaving the
// room at any moment keeps every prize; the opening animation only shows it.
//
// Built by BuildChestRewardPanel:
//   "ChestRewardPanel"  ChestRewardPanel, hidden; children "KeysDisplay"
//                       (KeyDisplay, one image per key), "GetMoreKeysButton",
//                       "ContinueButton", "HighestPrizeTxt", "ChestHolder"
//                       (one "Chest<i>" per chest: ChestOpenButton, an
//                       animator with "Idle" and "Open", children "Chest",
//                       "Plate" (with "CoinRewardText"), "CoinItem", "OpenEffect")
#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/world/Animator.h"
#include "platform/world/ParticleSystem.h"

namespace Tovu {

struct ChestRoomData;
class ChestRewardPanel;

// The row of key icons: each child of the display carries one image.
class KeyDisplay : public platform::Component {
public:
    std::shared_ptr<platform::Sprite> keySprite;  // a held key
    std::shared_ptr<platform::Sprite> hideKey;    // an empty slot

    // Every child image gets hideKey, then the first `key` children keySprite.
    void UpdateKeyDisplay(int key);
};

// One chest of the board; receives the pointer clicks on it.
class ChestOpenButton : public platform::Component {
public:
    bool canOpen = false;
    float scaleTime = 0.4f;
    float rotateTime = 1;
    float distance = 10;
    platform::Handle<ChestRewardPanel> chestRewardPanel;
    platform::Handle<platform::ParticleSystem> OpenEffect;
    platform::Handle<platform::Animator> anim;
    platform::Handle<platform::GameObject> chest;
    platform::Handle<platform::ui::Text> coinRewardText;  // its parent is the prize plate
    platform::Handle<platform::GameObject> coinItem;
    int coinReward = 0;

    void Awake() override;
    // Resets the animator to its default state.
    void OnEnable() override;
    void PlayAnim(ChestRewardPanel* panel);
    void OnPointerClick(const platform::PointerEventData& e) override;
    // The end of the "Open" animation: shows the prize and plays the coin burst.
    void OpenReward();

    // Whether the prize of this chest has been shown since it was opened.
    bool rewardShown() const { return rewardShown_; }

private:
    bool opened_ = false;
    bool rewardShown_ = false;
};

class ChestRewardPanel : public platform::Component {
public:
    platform::Handle<KeyDisplay> keysDisplay;
    platform::Handle<platform::ui::Button> getMoreKeysButton;
    platform::Handle<platform::ui::Button> continueButton;
    platform::Handle<platform::GameObject> chestHolder;
    platform::Handle<platform::ui::Text> highestPrizeTxt;
    float time = 0.1f;
    int currentkey = 0;
    int currentChest = 0;
    bool hasHighestPrice = false;
    int highestPrize = 0;
    int chanceGetHighestPrize = 20;
    bool isShowReward = false;

    // "focrw": 0 before the first room ever, 1 while it waits for its first chest, 2 afterwards.
    static int firstOpenChest();
    static void firstOpenChest(int value);

    // Binds the two buttons; called once by the result screen.
    void Initialize();
    // Opens the room.
    void Active();
    void UpdateDisplayPanelChest();
    void DisplayCurrentKey();
    void OnButtonContinue();
    void WatchAdToGetMoreKeys();

    // The prize of the next chest opened (draws and moves the high-prize chance).
    int DrawPrize();

private:
    platform::Routine showChest(platform::Handle<ChestOpenButton> chest, float delay);
    std::vector<ChestOpenButton*> chests() const;
    bool bound_ = false;
};

// The key pick-up effect and the row of key slots.
class GiftUI : public platform::Component {
public:
    platform::Handle<platform::GameObject> keyBanner;
    std::vector<platform::Handle<platform::GameObject>> endPos;  // one slot per held key
    float moveTime = 0.35f;
    float maxDistance = 0.35f;
    float moveUpDelayTime = 1.0f;
    platform::Handle<platform::GameObject> PosObj;    // its children are the flying key images
    platform::Handle<platform::GameObject> posStart;  // where a picked-up key starts
    platform::Vector3 firstPos;

    void Start() override;
    void addKey();
    void PlayFx1(const platform::Vector3& pos);
    void ResetFx();
    void AddKey();
    void checkKey();
};

// The room with `data.chestCount` chests, hidden, under `parent`.
ChestRewardPanel* BuildChestRewardPanel(platform::GameObject* parent, const ChestRoomData& data);
// The key banner with three slots and the flying key images, under `parent`.
GiftUI* BuildGiftUI(platform::GameObject* parent);

}  // namespace Tovu
