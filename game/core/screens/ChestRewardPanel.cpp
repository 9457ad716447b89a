/*
 * Runs the chest room, where keys are spent to open chests for coins, and the key gift animation.
 * Active resets the room and reveals the chests one after another; a click on a chest spends a
 * key, draws the prize from the panel and pays it at once, and an event in the opening clip later
 * shows the amount. The panel's key and chest counts decide whether more keys, leaving or neither
 * is offered. GiftUI is separate from the room: it flies keys to a banner and raises the saved key
 * count, capped at three. The two builders at the end assemble the widgets these classes expect.
 */
#include "game/core/screens/ChestRewardPanel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "foundation/SaturatingInt.h"
#include "foundation/SdkUtil.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/data/ChestRoomData.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/FXConnection.h"
#include "game/core/screens/ScreenLinks.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/AnimatorControllerData.h"
#include "platform/world/Tween.h"
#include "sdk_hub/FIRhelper.h"

namespace Tovu {

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using davazi::sdk::FIRhelper;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::SdkUtil;
using platform::GameObject;
using platform::Vector3;

namespace {

// The stored value moves through three states: 0 before the first visit, 1 once Active has set
// that visit's fixed top prize, and 2 after DrawPrize has handled the first chest.
constexpr const char* kFirstOpenChest = "focrw";
constexpr int kRoomKeys = 3;
constexpr int kAdKeys = 2;
// Caps the saved gift keys and sets the number of banner slots. It is independent of the keys held
// in the chest room, even though both numbers are 3.
constexpr int kMaxKeys = 3;

void setActive(const platform::Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get()) o->SetActive(on);
}
// Serves handles to components by switching their owning object. A handle to a GameObject picks
// the plain overload above, since a non-template match is preferred.
template <class T>
void setActive(const platform::Handle<T>& h, bool on) {
    if (T* c = h.get()) c->gameObject().SetActive(on);
}

int normalLevel() { return GameRes::GetLevel(Level_type::Normal); }

}  // namespace

// ---- KeyDisplay ----

void KeyDisplay::UpdateKeyDisplay(int key) {
    int i = 0;
    for (GameObject* child : gameObject().children()) {
        // Fills from the left: with 2 keys and three images, the first two show a key and the
        // third the empty sprite. A count above the number of images fills them all.
        if (auto* img = child->GetComponent<platform::ui::Image>()) img->sprite = i < key ? keySprite : hideKey;
        ++i;
    }
}

// ---- ChestOpenButton ----

void ChestOpenButton::Awake() {
    auto self = handle<ChestOpenButton>();
    // The Open clip built in chestController fires an event with this name, so the two strings
    // must stay equal or the prize would never be shown.
    registerMethod("OpenReward", [self] {
        if (ChestOpenButton* b = self.get()) b->OpenReward();
    });
}

void ChestOpenButton::OnEnable() {
    // Active switches every chest off and showChest switches it on again, so this runs on each
    // visit and a chest opened earlier does not stay in its Open state.
    if (platform::Animator* a = anim.get()) a->Rebind();
}

// Makes the chest ready for a new visit and blocks clicks until 0.3 of scaleTime has passed; a
// scaleTime of 1 gives 0.3 seconds. The coin plate is the text's parent, so hiding it hides the
// text too.
void ChestOpenButton::PlayAnim(ChestRewardPanel* panel) {
    canOpen = false;
    opened_ = false;
    rewardShown_ = false;
    chestRewardPanel = panel ? panel->handle<ChestRewardPanel>() : platform::Handle<ChestRewardPanel>();
    setActive(chest, true);
    coinReward = 0;
    if (platform::ui::Text* t = coinRewardText.get()) {
        if (GameObject* plate = t->gameObject().parent()) plate->SetActive(false);
    }
    auto self = handle<ChestOpenButton>();
    // The handle and the wait are passed as parameters, not captured: parameters are copied into
    // the coroutine's frame, while captures live in this temporary lambda, which is gone before
    // the wait ends.
    StartCoroutine([](platform::Handle<ChestOpenButton> self, float wait) -> platform::Routine {
        co_await platform::WaitForSeconds{wait};
        if (ChestOpenButton* b = self.get()) b->canOpen = true;
    }(self, scaleTime * 0.3f));
}

void ChestOpenButton::OnPointerClick(const platform::PointerEventData&) {
    ChestRewardPanel* panel = chestRewardPanel.get();
    if (!canOpen || !panel || panel->currentkey < 1) return;
    // Cleared before anything else, so a second click on the same chest cannot spend another key
    // or draw another prize.
    canOpen = false;
    opened_ = true;
    panel->currentkey -= 1;
    panel->currentChest -= 1;
    // Both counts must already be lowered here, because this call chooses the buttons from them.
    panel->UpdateDisplayPanelChest();
    if (KeyDisplay* keys = panel->keysDisplay.get()) keys->UpdateKeyDisplay(panel->currentkey);
    if (platform::Animator* a = anim.get()) a->Play("Open");
    if (platform::ParticleSystem* fx = OpenEffect.get()) fx->Play();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("OpenChest", 0.7f, 0.0f);

    // The prize is settled now: leaving the room before the animation ends keeps it.
    coinReward = panel->DrawPrize();
    if (DataManager* dm = DataManager::Instance()) dm->AddCoin(coinReward, 1.6f, "reward");
    else platform::Debug::LogWarning("ChestOpenButton: no saved data to pay the chest's prize into");
}

void ChestOpenButton::OpenReward() {
    // Shows the amount once per visit, and only after a click has opened the chest. No coins are
    // added here, since OnPointerClick has already paid them.
    if (!opened_ || rewardShown_) return;
    rewardShown_ = true;
    setActive(chest, false);
    if (platform::ui::Text* t = coinRewardText.get()) {
        if (GameObject* plate = t->gameObject().parent()) plate->SetActive(true);
        t->gameObject().SetActive(true);
        t->text = SdkUtil::convertMoneyToString(coinReward);
    }
    if (FXConnection* fx = FXConnection::Instance()) {
        // The effect starts from the coin item, or from the chest itself when there is none.
        const GameObject* from = coinItem.get();
        fx->PlayFx3(from ? from->transform().position() : transform().position());
    }
}

// ---- ChestRewardPanel ----

int ChestRewardPanel::firstOpenChest() { return platform::PlayerPrefs::GetInt(kFirstOpenChest, 0); }
void ChestRewardPanel::firstOpenChest(int value) { platform::PlayerPrefs::SetInt(kFirstOpenChest, value); }

void ChestRewardPanel::Initialize() {
    // Listeners add up, so without this guard a second call would make one press continue twice or
    // request two ads.
    if (bound_) return;
    bound_ = true;
    auto self = handle<ChestRewardPanel>();
    if (auto* b = getMoreKeysButton.get()) b->onClick.AddListener([self] {
            if (ChestRewardPanel* p = self.get()) p->WatchAdToGetMoreKeys();
        });
    if (auto* b = continueButton.get()) b->onClick.AddListener([self] {
            if (ChestRewardPanel* p = self.get()) p->OnButtonContinue();
        });
}

std::vector<ChestOpenButton*> ChestRewardPanel::chests() const {
    std::vector<ChestOpenButton*> out;
    if (GameObject* holder = chestHolder.get())
        for (GameObject* child : holder->children())
            if (auto* c = child->GetComponent<ChestOpenButton>()) out.push_back(c);
    return out;
}

platform::Routine ChestRewardPanel::showChest(platform::Handle<ChestOpenButton> chest, float delay) {
    co_await platform::WaitForSeconds{delay};
    // The chest is looked up after the wait because it may have been destroyed meanwhile. It is
    // activated before PlayAnim, which starts a coroutine on it.
    ChestOpenButton* c = chest.get();
    if (!c) co_return;
    c->gameObject().SetActive(true);
    c->PlayAnim(this);
}

// Starts a visit from scratch: three keys, the win chance back at 20 and the top prize not yet
// won. The chests are all hidden first and then shown by staggered coroutines.
void ChestRewardPanel::Active() {
    chanceGetHighestPrize = 20;
    isShowReward = false;
    gameObject().SetActive(true);
    currentkey = kRoomKeys;
    hasHighestPrice = false;

    // The product is computed in 64 bits and then clamped to an int. At level 5 with a roll of 100
    // the top prize is 5 * 100 * 10 = 5000.
    highestPrize = davazi::sdk::saturatingNarrow(std::int64_t(normalLevel()) * platform::Random::Range(99, 110) * 10);
    // The very first visit replaces the computed prize with a fixed 999 and moves the stored
    // marker on, which DrawPrize reads at the first chest.
    if (firstOpenChest() == 0) {
        firstOpenChest(1);
        highestPrize = 999;
    }
    if (auto* t = highestPrizeTxt.get()) t->text = SdkUtil::convertMoneyToString(highestPrize);

    const std::vector<ChestOpenButton*> board = chests();
    for (ChestOpenButton* c : board) {
        c->canOpen = false;
        c->gameObject().SetActive(false);
    }
    setActive(keysDisplay, true);
    setActive(getMoreKeysButton, false);
    setActive(continueButton, false);
    currentChest = int(board.size());
    // Chests appear 0.08 seconds apart after the base delay: with a delay of 0.5, the third one
    // appears at 0.66.
    for (std::size_t i = 0; i < board.size(); ++i)
        StartCoroutine(showChest(board[i]->handle<ChestOpenButton>(), time + 0.08f * float(i)));
    if (KeyDisplay* keys = keysDisplay.get()) keys->UpdateKeyDisplay(kRoomKeys);
}

int ChestRewardPanel::DrawPrize() {
    // In 64 bits: a level far beyond play (a damaged store) pays the largest prize, never an overflow.
    const std::int64_t level = normalLevel();
    // The small prize grows with the level: at level 10 the bounds passed are (100 + 100) / 2 =
    // 100 and 200 + 199 + 1 = 400.
    const int small = platform::Random::Range(davazi::sdk::saturatingNarrow((level * 10 + 100) / 2),
                                              davazi::sdk::saturatingNarrow(level * 20 + 199 + 1));
    // The first chest ever opened pays a small prize and lifts the chance to 101. Any roll then
    // passes both tests below, so the second chest of that visit pays the top prize.
    if (firstOpenChest() == 1) {
        chanceGetHighestPrize = 101;
        firstOpenChest(2);
        return small;
    }
    const int r = platform::Random::Range(0, 100);
    int prize = small;
    // The chance must have reached 60 before the top prize can be won. It starts at 20 and gains
    // 10 per draw, so the three room keys draw at 20, 30 and 40 and the two ad keys at 50 and 60.
    // The fifth chest is therefore the first that can win, on a roll below 60. The flag limits the
    // top prize to one per visit.
    if (r < chanceGetHighestPrize && chanceGetHighestPrize >= 60 && !hasHighestPrice) {
        prize = highestPrize;
        hasHighestPrice = true;
    }
    chanceGetHighestPrize += 10;
    return prize;
}

void ChestRewardPanel::UpdateDisplayPanelChest() {
    // Out of keys with chests left, the player may watch an ad or leave; with no chests left, more
    // keys would be useless and just leaving is offered. While keys remain, leaving is hidden, and
    // the other two widgets stay as the caller set them.
    if (currentkey == 0 && currentChest >= 1) {
        // With an odd board this is two chests or more; a board with one chest
        // left and no key still offers both, so the player can always go on or leave.
        setActive(keysDisplay, false);
        setActive(getMoreKeysButton, true);
        setActive(continueButton, true);
    } else if (currentkey == 0 && currentChest <= 0) {
        setActive(keysDisplay, false);
        setActive(getMoreKeysButton, false);
        setActive(continueButton, true);
    } else {
        setActive(continueButton, false);
    }
}

void ChestRewardPanel::DisplayCurrentKey() {
    if (KeyDisplay* keys = keysDisplay.get()) keys->UpdateKeyDisplay(currentkey);
}

void ChestRewardPanel::OnButtonContinue() {
    gameObject().SetActive(false);
    if (!links::createLevel()) platform::Debug::LogWarning("ChestRewardPanel: no game manager to create the next level");
    // A player who has already watched a rewarded ad for keys during this visit is spared the
    // full-screen ad.
    if (isShowReward) return;
    if (AdsHelper* ads = AdsHelper::Instance)
        ads->showFull("engame", GameRes::LevelCommon(), 0, false, true, true, nullptr, true, true);
}

void ChestRewardPanel::WatchAdToGetMoreKeys() {
    FIRhelper::logEvent("watch_ad_to_get_key");
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads) {
        platform::Debug::LogWarning("ChestRewardPanel: no ads hub for more keys");
        return;
    }
    auto self = handle<ChestRewardPanel>();
    ads->showGift("GetMoreKey", GameRes::LevelCommon(),
                  [self](AD_State state) {
                      if (state != AD_State::AD_REWARD_OK) return;
                      ChestRewardPanel* p = self.get();
                      // A reward that arrives after the room was left grants nothing.
                      if (!p || !p->gameObject().activeInHierarchy()) return;
                      p->isShowReward = true;
                      // Sets the count instead of adding to it; the button that leads here is
                      // offered when no keys are left.
                      p->currentkey = kAdKeys;
                      setActive(p->keysDisplay, true);
                      setActive(p->getMoreKeysButton, false);
                      if (KeyDisplay* keys = p->keysDisplay.get()) keys->UpdateKeyDisplay(kAdKeys);
                      // With two keys this call just hides the continue button, so the key display
                      // and the ad button are switched by hand above.
                      p->UpdateDisplayPanelChest();
                  },
                  true);
}

// ---- GiftUI ----

void GiftUI::Start() {
    auto self = handle<GiftUI>();
    registerMethod("AddKey", [self] {
        if (GiftUI* g = self.get()) g->AddKey();
    });
    // Remembers where the flying keys rest, taking the first key as the position for all of them.
    // It must be read before any flight moves that key, since ResetFx sends them all back to it.
    if (GameObject* pos = PosObj.get(); pos && !pos->children().empty())
        firstPos = pos->children().front()->transform().localPosition();
}

void GiftUI::addKey() {
    if (GameObject* start = posStart.get()) PlayFx1(start->transform().position());
}

// Plays the whole gift: the keys grow at the given point while the banner slides in, then fly to a
// slot, and AddKey raises the saved count at the end. ResetFx comes before the animations so that
// leftovers of an earlier run do not show.
void GiftUI::PlayFx1(const Vector3& pos) {
    GameObject* posObj = PosObj.get();
    if (!posObj) return;
    posObj->transform().setPosition(pos);
    ResetFx();
    // The slot of the key being added; with every slot filled the last one
    // (the count stays at three).
    Vector3 target = posObj->transform().position();
    if (!endPos.empty()) {
        // The stored count is also the index of the next free slot: with 1 key saved, the new one
        // goes to slot 1, the second. With 3 saved, the clamp gives slot 2.
        const int slot = std::clamp(DataManager::KeyGift(), 0, int(endPos.size()) - 1);
        if (GameObject* s = endPos[std::size_t(slot)].get()) target = s->transform().position();
    }
    auto self = handle<GiftUI>();
    auto fly = [self, target] {
        GiftUI* g = self.get();
        GameObject* p = g ? g->PosObj.get() : nullptr;
        if (!p) return;
        int i = 0;
        for (GameObject* child : p->children()) {
            platform::Tweens::Move(child->transform(), target, g->moveTime)
                .SetEase(platform::Ease::InOutCubic)
                .SetDelay(0.4f + 0.09f * float(i++))
                .OnComplete([self] {
                    // Looked up again on landing, because the gift or its keys may have been
                    // destroyed during the flight.
                    GiftUI* g2 = self.get();
                    GameObject* p2 = g2 ? g2->PosObj.get() : nullptr;
                    if (!p2) return;
                    for (GameObject* c : p2->children()) {
                        c->transform().setLocalPosition(g2->firstPos);
                        c->transform().setLocalScale(Vector3{0, 0, 0});
                    }
                });
        }
    };
    if (GameObject* banner = keyBanner.get())
        platform::Tweens::LocalMoveX(banner->transform(), 40, 0.2f).OnComplete(fly);
    else
        fly();
    for (GameObject* child : posObj->children()) platform::Tweens::Scale(child->transform(), 1.0f, 0.2f);
    // Timed to the first landing: 0.2 for the banner, 0.4 of delay and moveTime for the flight add
    // up to moveTime + 0.6. The name must match the one registered in Start, so Start has to run
    // first.
    Invoke("AddKey", moveTime + 0.6f);
}

void GiftUI::ResetFx() {
    if (GameObject* p = PosObj.get())
        for (GameObject* child : p->children()) {
            child->transform().setLocalPosition(firstPos);
            child->transform().setLocalScale(Vector3{0, 0, 0});
        }
    if (GameObject* banner = keyBanner.get()) banner->transform().setLocalPosition(Vector3{300, 200, 0});
    checkKey();
}

void GiftUI::AddKey() {
    // The count goes from 2 to 3 and then stays at 3; the saturating step keeps even a huge stored
    // value from overflowing before the cap applies.
    DataManager::KeyGift(std::min(davazi::sdk::saturatingIncrement(DataManager::KeyGift()), kMaxKeys));
    checkKey();
    if (GameObject* banner = keyBanner.get())
        platform::Tweens::LocalMoveX(banner->transform(), 300, 0.2f).SetDelay(0.2f);
}

// Repairs the stored count as well as showing it: a saved 5 is written back as 3. A negative count
// lights no slot, and the number lit never exceeds the slots that exist.
void GiftUI::checkKey() {
    int keys = DataManager::KeyGift();
    if (keys > 2) {
        keys = kMaxKeys;
        DataManager::KeyGift(keys);
    }
    const int shown = keys > 0 ? std::min<int>(keys, int(endPos.size())) : 0;
    for (std::size_t i = 0; i < endPos.size(); ++i) setActive(endPos[i], int(i) < shown);
}

// ---- Builders ----

namespace {

GameObject* widget(const std::string& name, GameObject* parent) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<platform::ui::RectTransform>();
    return obj;
}

// Built on the first call and shared by all chests. The open clip lasts 0.5 seconds and fires its
// event at the very end, which is when the chest gives way to the coin plate.
std::shared_ptr<const platform::AnimatorControllerData> chestController() {
    static const auto controller = [] {
        auto c = std::make_shared<platform::AnimatorControllerData>();
        c->name = "Chest";
        platform::AnimatorLayerData layer;
        layer.name = "Base Layer";
        layer.defaultState = "Idle";
        platform::AnimatorStateData idle;
        idle.name = "Idle";
        idle.clip = {"Idle", 1.0f, true, {}, {}};
        platform::AnimatorStateData open;
        open.name = "Open";
        open.clip = {"Open", 0.5f, false, {{0.5f, "OpenReward"}}, {}};
        layer.states = {idle, open};
        c->layers = {layer};
        return c;
    }();
    return controller;
}

}  // namespace

// Returns the panel hidden and with its buttons unbound: Initialize must run once for them to
// respond, and Active opens the room.
ChestRewardPanel* BuildChestRewardPanel(GameObject* parent, const ChestRoomData& data) {
    GameObject* obj = widget("ChestRewardPanel", parent);
    auto* panel = obj->AddComponent<ChestRewardPanel>();
    panel->time = data.time;

    GameObject* keysObj = widget("KeysDisplay", obj);
    auto* keys = keysObj->AddComponent<KeyDisplay>();
    keys->keySprite = std::make_shared<platform::Sprite>();
    keys->hideKey = std::make_shared<platform::Sprite>();
    for (int i = 0; i < kRoomKeys; ++i) widget("Key" + std::to_string(i), keysObj)->AddComponent<platform::ui::Image>();
    panel->keysDisplay = keys->handle<KeyDisplay>();

    auto button = [obj](const char* name) {
        GameObject* b = widget(name, obj);
        b->AddComponent<platform::ui::Image>();
        return b->AddComponent<platform::ui::Button>()->handle<platform::ui::Button>();
    };
    panel->getMoreKeysButton = button("GetMoreKeysButton");
    panel->continueButton = button("ContinueButton");
    panel->highestPrizeTxt = widget("HighestPrizeTxt", obj)->AddComponent<platform::ui::Text>()->handle<platform::ui::Text>();

    GameObject* holder = widget("ChestHolder", obj);
    panel->chestHolder = holder->handle();
    for (int i = 0; i < data.chestCount; ++i) {
        GameObject* c = widget("Chest" + std::to_string(i), holder);
        c->AddComponent<platform::ui::Image>();
        auto* anim = c->AddComponent<platform::Animator>(chestController());
        auto* chest = c->AddComponent<ChestOpenButton>();
        chest->scaleTime = data.scaleTime;
        chest->rotateTime = data.rotateTime;
        chest->distance = data.distance;
        chest->anim = anim->handle<platform::Animator>();
        // This inner object is what disappears when the prize is shown. The clickable root has to
        // stay active, since it also carries the plate and the effect.
        chest->chest = widget("Chest", c)->handle();
        // The text needs a parent of its own because the code toggles that parent; placed directly
        // under the chest, it would switch the entire chest off.
        GameObject* plate = widget("Plate", c);
        chest->coinRewardText = widget("CoinRewardText", plate)->AddComponent<platform::ui::Text>()->handle<platform::ui::Text>();
        plate->SetActive(false);
        chest->coinItem = widget("CoinItem", c)->handle();
        GameObject* fx = GameObject::Create("OpenEffect", c);
        auto* ps = fx->AddComponent<platform::ParticleSystem>();
        // The effect waits for the click that opens the chest instead of starting when the chest
        // appears.
        ps->main.playOnAwake = false;
        ps->main.loop = false;
        chest->OpenEffect = ps->handle<platform::ParticleSystem>();
        c->SetActive(false);
    }
    obj->SetActive(false);
    return panel;
}

GiftUI* BuildGiftUI(GameObject* parent) {
    GameObject* obj = widget("GiftUI", parent);
    auto* gift = obj->AddComponent<GiftUI>();
    GameObject* banner = widget("KeyBanner", obj);
    banner->transform().setLocalPosition(Vector3{300, 200, 0});
    gift->keyBanner = banner->handle();
    for (int i = 0; i < kMaxKeys; ++i) {
        GameObject* slot = widget("Slot" + std::to_string(i), banner);
        // Three slots centred on the banner, at x -60, 0 and 60. They start hidden and checkKey
        // lights them by the saved count.
        slot->transform().setLocalPosition(Vector3{-60.0f + 60.0f * float(i), 0, 0});
        slot->AddComponent<platform::ui::Image>();
        slot->SetActive(false);
        gift->endPos.push_back(slot->handle());
    }
    GameObject* pos = widget("PosObj", obj);
    for (int i = 0; i < 3; ++i) {
        GameObject* key = widget("Key" + std::to_string(i), pos);
        // The flying keys do not take pointer events, so they cannot block what lies under them.
        // Their zero scale hides them until PlayFx1 grows them.
        key->AddComponent<platform::ui::Image>()->raycastTarget = false;
        key->transform().setLocalScale(Vector3{0, 0, 0});
    }
    gift->PosObj = pos->handle();
    gift->posStart = widget("PosStart", obj)->handle();
    return gift;
}

}  // namespace Tovu
