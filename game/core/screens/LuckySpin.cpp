/*
 * Lays out the wheel, draws a prize by weight, turns the wheel to it and pays it out. The prize is
 * settled before the wheel moves, so the animation shows a result and does not decide it. Control
 * runs from a button through Spin to the tween's completion, then CompleteSpin, and a second later
 * UpdateRewardWheel refills the slices. isSpinning is held from the draw until CompleteSpin and
 * blocks a second spin. Apart from that, Update compares the stored time with the clock and
 * switches the buttons. Initialize must run once on the built objects before the first spin.
 */
#include "game/core/screens/LuckySpin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/FXConnection.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace {

using davazi::sdk::AD_State;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using platform::DateTime;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Vector3;

constexpr double kFreeSpinWaitMinutes = 5;
constexpr float kSpinSeconds = 4.75f;
// Six whole turns, so adding it leaves the landing angle unchanged.
constexpr float kTurnsDegrees = 2160;

void playSound(const char* clip) {
    if (auto* am = AudioManager::Instance()) am->PlayOneShot(clip, 1, 0);
}

// An empty handle is passed over, so the callers need no checks for objects the wheel was built
// without.
void setActive(const platform::Handle<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

template <typename T>
void setActive(const platform::Handle<T>& c, bool on) {
    if (T* p = c.get()) p->gameObject().SetActive(on);
}

void setText(const platform::Handle<platform::ui::Text>& label, const std::string& value) {
    if (auto* t = label.get()) t->text = value;
}

// A remainder with the sign of the dividend.
float remainder360(float v) { return std::fmod(v, 360.0f); }

// Coins of the c-th coin slice at level L, kept within the 32-bit field.
int coinAmount(int c, int level) {
    // The product is formed in 64 bits so that a high level cannot overflow before the clamp.
    // Slice 0 pays 212 at any level; slice 1 at level 5 pays 1 * 5 * 200 + 212 = 1212.
    const std::int64_t v = std::int64_t(c) * level * 200 + 212;
    return int(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// ---------------------------------------------------------------- Piece

std::string Piece::cardPath(Tovu::ChessType type, int level) {
    // The level is padded to two digits, and any type other than MELEE takes the Ranger card.
    return fmt::format("CardAtlas/{}{:02}", type == Tovu::ChessType::MELEE ? "Melee" : "Ranger", level);
}

void Piece::UpdateDisplay(const WheelPiece& wheelPiece) {
    auto* label = text.get();
    auto* image = icon.get();
    switch (wheelPiece.rewardType) {
        case RewardType::COIN:
            if (label) label->text = "+" + std::to_string(wheelPiece.amount);
            if (image) image->sprite = platform::Resources::LoadSprite(wheelPiece.icon);
            break;
        case RewardType::CHARACTER:
            if (label) label->text = "X" + std::to_string(wheelPiece.amount);
            // A character's picture follows from its type and level; the slice's own icon path is
            // used for coins alone.
            if (image) image->sprite = platform::Resources::LoadSprite(cardPath(wheelPiece.chessType, wheelPiece.level));
            break;
    }
}

// A cloned slice must point at its own icon and label. Without the remapping its handles would
// still lead to the template's children.
void Piece::remapReferences(const platform::CloneMap& map) {
    icon = map.remap(icon);
    text = map.remap(text);
}

// ---------------------------------------------------------------- stored times

std::string LuckySpin::formatTime(const DateTime& utc) { return DateTime(utc.ticks(), platform::DateTimeKind::Utc).toIsoString(); }

std::optional<DateTime> LuckySpin::parseTime(const std::string& text) {
    try {
        const DateTime t = DateTime::ParseIso(text);
        // The ticks are kept and just marked as UTC, so the result can be compared with UtcNow.
        return DateTime(t.ticks(), platform::DateTimeKind::Utc);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const std::optional<DateTime>& LuckySpin::nextFreeSpin(const std::string& text) {
    // The flag is needed because cachedText_ starts out empty and would match an empty text that
    // was never parsed. A failed reading is cached too, so its warning appears once per changed
    // text and not on each frame.
    if (!cacheValid_ || text != cachedText_) {
        cachedText_ = text;
        cacheValid_ = true;
        cachedTime_ = parseTime(text);
        if (!cachedTime_ && text.size() >= 4)
            platform::Debug::LogWarning(fmt::format("LuckySpin: \"{}\" does not read as a time: a free spin is ready", kNextTimeKey));
    }
    return cachedTime_;
}

// ---------------------------------------------------------------- set-up

void LuckySpin::Initialize() {
    // Call this once: every call adds the listeners again and creates another set of slice views.
    auto self = handle<LuckySpin>();
    if (auto* b = spinFree.get()) b->onClick.AddListener([self] { if (auto* s = self.get()) s->FreeSpin(); });
    if (auto* b = spinWithAD.get()) b->onClick.AddListener([self] { if (auto* s = self.get()) s->SpinWithAD(); });
    if (auto* b = close.get()) b->onClick.AddListener([self] { if (auto* s = self.get()) s->Close(); });
    setActive(spinWithAD, false);

    const int count = int(wheelPieces.size());
    if (count <= 0) {
        platform::Debug::LogError("LuckySpin: the wheel has no slices");
        return;
    }
    // Whole-number division, so the slices fill the circle exactly when their count divides 360.
    // Eight slices give 45 degrees each and a half of 22.5.
    pieceAngle = float(360 / count);
    halfPieceAngle = pieceAngle / 2;
    // The wheel may stop within three quarters of the half slice, 16.875 of 22.5 degrees for eight
    // slices, so it never rests on or near a separator.
    halfPieceAngleWithPaddings = halfPieceAngle * 0.75f;

    if (PlayerPrefs::GetString(kLastTimeKey, "").empty()) PlayerPrefs::SetString(kLastTimeKey, formatTime(DateTime::UtcNow()));

    // Sized up front so that view c belongs to slice c even if some view could not be made.
    pieces.assign(std::size_t(count), {});
    GameObject* pieceParent = pieceHolder.get();
    GameObject* lineParent = lineHolder.get();
    const Vector3 back{0, 0, -1};
    for (int c = 0; c < count; ++c) {
        // Spin turns this index into an angle, so it must match the place where the view is put
        // below.
        wheelPieces[std::size_t(c)].index = c;
        if (GameObject* tpl = pieceTemplate.get(); tpl && pieceParent) {
            GameObject* view = GameObject::Instantiate(tpl, pieceParent);
            view->SetActive(true);
            if (auto* p = view->GetComponent<Piece>()) pieces[std::size_t(c)] = p->handle<Piece>();
            // Slice c sits c slice angles round the -z axis. Spin relies on this direction when it
            // turns the wheel the opposite way to bring the slice to the top.
            view->transform().RotateAround(pieceParent->transform().position(), back, pieceAngle * float(c));
        }
        if (GameObject* tpl = lineTemplate.get(); tpl && lineParent) {
            GameObject* line = GameObject::Instantiate(tpl, lineParent->transform().position(),
                                                       platform::Quaternion::identity(), lineParent);
            line->SetActive(true);
            // The extra half angle puts each separator on the border between two slices, since
            // slice 0 is centred on angle 0.
            line->transform().RotateAround(lineParent->transform().position(), back,
                                           halfPieceAngle + pieceAngle * float(c));
        }
    }
    initialized_ = true;
    // Comes last because it writes the new prizes into the views created above.
    UpdateRewardWheel();
}

void LuckySpin::Active() { setActive(holder, true); }
// Unlike Close, this hides the panel even while the wheel turns.
void LuckySpin::Deactive() { setActive(holder, false); }

void LuckySpin::Close() {
    if (isSpinning) return;
    setActive(holder, false);
}

// ---------------------------------------------------------------- spins

void LuckySpin::FreeSpin() {
    // A spin under way keeps the free spin: it is neither spent nor started twice.
    if (isSpinning) return;
    // The wait counts from the start of the spin: one begun at 10:00:00 stores 10:05:00. Update
    // sees the changed text and starts the countdown.
    PlayerPrefs::SetString(kNextTimeKey, formatTime(DateTime::UtcNow().addMinutes(kFreeSpinWaitMinutes)));
    Spin();
}

void LuckySpin::SpinWithAD() {
    if (isSpinning) return;
    auto* ads = davazi::sdk::AdsHelper::Instance;
    if (!ads) {
        platform::Debug::LogWarning("LuckySpin: no ads helper for the ad spin");
        return;
    }
    auto self = handle<LuckySpin>();
    ads->showGift("Booster", 99, [self](AD_State state) {
        if (state != AD_State::AD_REWARD_OK) return;
        // Spin tests isSpinning again, as the ad's answer can arrive after another spin has begun.
        if (auto* s = self.get()) s->Spin();
    }, true);
}

void LuckySpin::Spin() {
    if (isSpinning) return;
    std::int64_t total = 0;
    for (const WheelPiece& p : wheelPieces)
        if (p.requreAdCount >= 0 && p.requreSpinCount >= 0) total += std::max(p.chanceRate, 0);
    // The draw takes an int bound, so a sum beyond 32 bits is refused as well as an empty one.
    if (total <= 0 || total > std::numeric_limits<std::int32_t>::max()) {
        platform::Debug::LogError("LuckySpin: the slices in the draw carry no usable weight");
        return;
    }
    isSpinning = true;
    // With weights 50, 40 and 30 the total is 120 and r lies in 0 to 119. The slices own 0-49,
    // 50-89 and 90-119, so r = 75 picks the second.
    const int r = platform::Random::Range(0, int(total));
    std::int64_t s = 0;
    const WheelPiece* winner = nullptr;
    for (const WheelPiece& p : wheelPieces) {
        // This filter and the clamp below must stay the same as in the sum above. Otherwise r
        // could fall outside every range and leave winner null.
        if (p.requreAdCount < 0 || p.requreSpinCount < 0) continue;
        const int w = std::max(p.chanceRate, 0);
        if (s <= r && r < s + w) {
            winner = &p;
            break;
        }
        s += w;
    }
    // A copy, because the completion runs seconds later and UpdateRewardWheel may have rewritten
    // the slices by then.
    const WheelPiece prize = *winner;  // r < total: some candidate holds it
    lastWinner_ = prize.index;

    const float b = -(pieceAngle * float(prize.index));
    const float p = halfPieceAngleWithPaddings;
    // For slice 3 of eight, b is -135 and the pick lies between -118.125 and -151.875, so t is
    // between 2008.125 and 2041.875. Turning to -t equals 118.125 to 151.875 degrees, which undoes
    // the slice's own offset of 135 give or take the padding.
    const float t = platform::Random::Range(remainder360(b + p), remainder360(b - p)) + kTurnsDegrees;

    GameObject* wheel = wheelCircle.get();
    if (!wheel) {
        // With no wheel to turn, the prize is paid at once, which also clears isSpinning.
        CompleteSpin(prize);
        return;
    }
    // Both angles start at the present one, so the first update does not take the resting angle
    // for movement.
    prevAngle_ = currAngle_ = wheel->transform().eulerAngles().z;
    onLine_ = false;
    auto self = handle<LuckySpin>();
    spinTween_ = platform::Tweens::Rotate(wheel->transform(), Vector3{0, 0, -t}, kSpinSeconds)
                     .SetEase(platform::Ease::InOutCubic)
                     .SetTarget(&gameObject())
                     .OnUpdate([self] {
                         if (auto* s = self.get()) s->onTweenUpdate();
                     })
                     .OnComplete([self, prize] {
                         if (auto* s = self.get()) s->CompleteSpin(prize);
                     });
}

void LuckySpin::onTweenUpdate() {
    // Each half slice of movement flips onLine_ and every second flip ticks, which gives one tick
    // per slice at moderate speed. A call flips at most once however far the wheel jumped, so a
    // fast wheel ticks on every other update at most.
    if (std::fabs(prevAngle_ - currAngle_) >= halfPieceAngle) {
        if (onLine_) {
            playSound("TickSpin");
            onLine_ = false;
        } else {
            onLine_ = true;
        }
        prevAngle_ = currAngle_;
    }
    if (GameObject* wheel = wheelCircle.get()) currAngle_ = wheel->transform().eulerAngles().z;
}

void LuckySpin::CompleteSpin(WheelPiece prize) {
    isSpinning = false;
    playSound("collect_item_14");
    auto* dm = Tovu::DataManager::Instance();
    if (prize.rewardType == RewardType::CHARACTER) {
        if (dm) {
            for (int k = 0; k < prize.amount; ++k)
                dm->chessManager.reinforcement.emplace_back(prize.chessType, prize.level, 0);
            // Saved before the card animation starts, so the piece is kept even if the animation
            // is cut short.
            dm->SaveChessData();
        }
        if (GameObject* card = reward.get()) {
            card->SetActive(true);
            // The previous win left the card at coinPos with scale 0; without this reset the next
            // card would be invisible.
            card->transform().setLocalPosition(Vector3{0, 0, 0});
            card->transform().setLocalScale(Vector3{1, 1, 1});
            const auto& kids = card->children();
            // The children are found by position: the image first, then the text, in the order
            // BuildLuckySpin creates them.
            if (kids.size() > 0)
                if (auto* img = kids[0]->GetComponent<platform::ui::Image>())
                    img->sprite = platform::Resources::LoadSprite(Piece::cardPath(prize.chessType, prize.level));
            if (kids.size() > 1)
                if (auto* txt = kids[1]->GetComponent<platform::ui::Text>()) txt->text = "X" + std::to_string(prize.amount);
            // Without coinPos the card stays in place, but the tween still runs because its
            // completion hides the card.
            const Vector3 to = coinPos ? coinPos->transform().position() : card->transform().position();
            auto cardHandle = card->handle();
            platform::Tweens::Move(card->transform(), to, 1).SetDelay(1).OnComplete([cardHandle] {
                if (GameObject* o = cardHandle.get()) o->SetActive(false);
            });
            platform::Tweens::Scale(card->transform(), 0.0f, 1).SetDelay(1);
        }
    } else {
        if (dm) dm->AddCoin(prize.amount, 0.5f, "LuckySpin");
        if (auto* fx = FXConnection::Instance()) fx->PlayFx3(transform().position());
    }
    auto self = handle<LuckySpin>();
    // The delay leaves the won slice readable for a second before its prize is replaced.
    platform::Tweens::DelayedCall(1, [self] {
        if (auto* s = self.get()) s->UpdateRewardWheel();
    }).SetTarget(&gameObject());
}

void LuckySpin::UpdateRewardWheel() {
    const int level = GameRes::GetLevel(Level_type::Normal);
    int highestMelee = 1, highestRanger = 1;
    if (auto* dm = Tovu::DataManager::Instance()) {
        highestMelee = dm->chessManager.highestMeleeLevel;
        highestRanger = dm->chessManager.highestRangerLevel;
    }
    // The upper bound is excluded, so a and b are each 1 or 2.
    const int a = platform::Random::Range(1, 3);
    const int b = platform::Random::Range(1, 3);
    int c = 0, i = 0;
    for (WheelPiece& p : wheelPieces) {
        if (p.rewardType == RewardType::COIN) {
            p.amount = coinAmount(c, level);
            // The weights run 50, 40, 30, 20, 10, 0 in wheel order, so larger prizes are rarer.
            // From the seventh coin slice on they are negative, which Spin counts as 0.
            p.chanceRate = 50 - 10 * c;
            p.requreAdCount = 0;
            p.requreSpinCount = 0;
            ++c;
            continue;
        }
        // i numbers the slices that are not coins. The third of them is rebuilt here; the others
        // keep the values they came with.
        if (i == 2) {
            const int d = platform::Random::Range(0, 100);
            if (d < 50) {
                p.chessType = Tovu::ChessType::MELEE;
                // The offered piece is one or two levels below the best one owned, but at least
                // level 2: a best of 7 with a = 2 gives 5, a best of 1 gives 2.
                p.level = std::max(highestMelee - a, 2);
            } else {
                p.chessType = Tovu::ChessType::RANGER;
                p.level = std::max(highestRanger - b, 2);
            }
            p.rewardType = RewardType::CHARACTER;
            // Spin looks at the sign alone, so 2 leaves the slice in the draw just as 0 would.
            p.requreAdCount = 2;
            p.requreSpinCount = 0;
            p.amount = 1;
            // Beside five coin slices, which sum to 150, and no other weighted slice, this is 30
            // in 180, or one spin in six.
            p.chanceRate = 30;
        }
        ++i;
    }
    // Bounded by both sizes, as pieces is empty until Initialize has run.
    for (std::size_t k = 0; k < wheelPieces.size() && k < pieces.size(); ++k)
        if (Piece* view = pieces[k].get()) view->UpdateDisplay(wheelPieces[k]);
}

// ---------------------------------------------------------------- free-spin timer

void LuckySpin::Update() {
    const std::string text = PlayerPrefs::GetString(kNextTimeKey, "");
    // A text this short counts as no stored time, so the spin is ready without any parsing.
    if (text.size() < 4) {
        // The label now reads SPIN, so the next countdown must write its text whatever second it
        // starts on.
        shownSeconds_ = -1;
        setText(timeText, "SPIN");
        setActive(notify, true);
        return;
    }
    const std::optional<DateTime>& next = nextFreeSpin(text);
    const DateTime now = DateTime::UtcNow();
    if (next && *next > now) {
        // Fractions are dropped: 299.9 s left shows 04:59, and the last second shows 00:00.
        const std::int64_t secs = (*next - now).ticks / platform::TimeSpan::TicksPerSecond;
        // The countdown's text is built again only when its second changes.
        if (secs != shownSeconds_) {
            setText(timeText, fmt::format("FREE IN {:02}:{:02}", (secs / 60) % 60, secs % 60));
            shownSeconds_ = secs;
        }
        if (auto* b = spinFree.get()) b->interactable = false;
        setActive(spinWithAD, true);
        setActive(notify, false);
        return;
    }
    // Ready, or stored text that does not read as a time.
    shownSeconds_ = -1;
    setActive(spinWithAD, false);
    if (auto* b = spinFree.get()) b->interactable = true;
    setText(timeText, "SPIN");
    setActive(notify, true);
}

// ---------------------------------------------------------------- prefab

LuckySpin* BuildLuckySpin(GameObject* parent, std::vector<WheelPiece> slices) {
    using platform::ui::Button;
    using platform::ui::Image;
    using platform::ui::Text;
    // The component sits on the root and not on the panel hidden below, so Update keeps the timer
    // going while the panel is closed.
    GameObject* root = GameObject::Create("LuckySpin", parent);
    auto* wheel = root->AddComponent<LuckySpin>();
    wheel->wheelPieces = std::move(slices);

    GameObject* panel = GameObject::Create("LuckySpinHolder", root);
    panel->SetActive(false);
    wheel->holder = panel->handle();
    GameObject* circle = GameObject::Create("WheelCircle", panel);
    wheel->wheelCircle = circle->handle();
    // Both holders hang under the circle so that slices and separators turn with it.
    wheel->pieceHolder = GameObject::Create("PieceHolder", circle)->handle();
    wheel->lineHolder = GameObject::Create("LineHolder", circle)->handle();

    auto button = [](const char* name, GameObject* under) {
        GameObject* o = GameObject::Create(name, under);
        o->AddComponent<Image>();
        return o->AddComponent<Button>()->handle<Button>();
    };
    wheel->spinFree = button("SpinFree", panel);
    wheel->timeText = GameObject::Create("TimeText", &wheel->spinFree->gameObject())->AddComponent<Text>()->handle<Text>();
    wheel->notify = GameObject::Create("Notify", &wheel->spinFree->gameObject())->handle();
    wheel->spinWithAD = button("SpinWithAD", panel);
    wheel->close = button("Close", panel);

    GameObject* card = GameObject::Create("Reward", panel);
    GameObject::Create("Image", card)->AddComponent<Image>();
    GameObject::Create("Text", card)->AddComponent<Text>();
    card->SetActive(false);
    wheel->reward = card->handle();
    GameObject* coins = GameObject::Create("CoinPos", panel);
    coins->transform().setLocalPosition(Vector3{0, 4, 0});
    wheel->coinPos = coins->handle();

    GameObject* pieceTpl = GameObject::Create("PieceTemplate", root);
    auto* view = pieceTpl->AddComponent<Piece>();
    // These handles name the template's own children; Piece::remapReferences redirects them in
    // each clone.
    view->icon = GameObject::Create("Icon", pieceTpl)->AddComponent<Image>()->handle<Image>();
    view->text = GameObject::Create("Text", pieceTpl)->AddComponent<Text>()->handle<Text>();
    // This offset is the radius of the ring: Initialize swings each clone around the holder's
    // centre, and at zero they would all lie on top of each other.
    pieceTpl->transform().setLocalPosition(Vector3{0, 1.5f, 0});
    pieceTpl->SetActive(false);
    wheel->pieceTemplate = pieceTpl->handle();
    GameObject* lineTpl = GameObject::Create("LineTemplate", root);
    lineTpl->AddComponent<Image>();
    lineTpl->SetActive(false);
    wheel->lineTemplate = lineTpl->handle();
    return wheel;
}
