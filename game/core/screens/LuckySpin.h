#pragma once
// The lucky wheel: a free spin every five minutes, further spins for a
// rewarded ad; each spin draws a slice by weight, turns the wheel onto it,
// pays it (coins or one stored reinforcement piece) and a second later
// rebuilds the prizes.
//
// The wait for the next free spin is kept under "next_time_spin" as a UTC
// instant in one fixed text form ("YYYY-MM-DDTHH:MM:SS.fffffffZ"), read once
// when it changes, never per frame; text that does not read counts as a
// ready free spin.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/data/WheelSlices.h"
#include "platform/DateTime.h"
#include "platform/Scene.h"
#include "platform/world/Tween.h"

namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

// The view of one slice.
class Piece : public platform::Copyable<Piece> {
public:
    platform::Handle<platform::ui::Image> icon;
    platform::Handle<platform::ui::Text> text;
    std::string atlas;  // not read

    void UpdateDisplay(const WheelPiece& wheelPiece);
    void remapReferences(const platform::CloneMap& map) override;

    // The card sprite's resource path of a piece: "CardAtlas/Melee02".
    static std::string cardPath(Tovu::ChessType type, int level);
};

class LuckySpin : public platform::Component {
public:
    static constexpr const char* kNextTimeKey = "next_time_spin";
    static constexpr const char* kLastTimeKey = "last_time_spin";

    std::vector<WheelPiece> wheelPieces;
    std::vector<platform::Handle<Piece>> pieces;
    platform::Handle<platform::GameObject> lineTemplate, pieceTemplate;
    platform::Handle<platform::GameObject> wheelCircle, pieceHolder, lineHolder;
    platform::Handle<platform::ui::Button> spinWithAD, spinFree, close;
    platform::Handle<platform::ui::Text> timeText;
    platform::Handle<platform::GameObject> holder, notify;
    bool isSpinning = false;
    float pieceAngle = 0, halfPieceAngle = 0, halfPieceAngleWithPaddings = 0;
    platform::Handle<platform::GameObject> reward, coinPos;
    std::string atlas;  // not read

    virtual void Initialize();
    void Active();
    void Deactive();
    void Close();
    void FreeSpin();
    void SpinWithAD();
    void Spin();
    void CompleteSpin(WheelPiece prize);
    void UpdateRewardWheel();

    void Update() override;

    // The stored text of an instant, and its reading (nothing when it does not read).
    static std::string formatTime(const platform::DateTime& utc);
    static std::optional<platform::DateTime> parseTime(const std::string& text);

    // The slice the last spin drew (-1 before the first).
    int lastWinner() const { return lastWinner_; }

private:
    // The reading of "next_time_spin"'s `text`, parsed again only when it changed.
    const std::optional<platform::DateTime>& nextFreeSpin(const std::string& text);
    void onTweenUpdate();

    int lastWinner_ = -1;
    bool initialized_ = false;
    std::string cachedText_;
    bool cacheValid_ = false;
    std::optional<platform::DateTime> cachedTime_;
    std::int64_t shownSeconds_ = -1;  // the seconds the countdown shows; -1 when it shows none
    float prevAngle_ = 0, currAngle_ = 0;
    bool onLine_ = false;
    platform::Tween spinTween_;
};

// The wheel's objects under `parent`: the panel "LuckySpinHolder" (hidden) with
// the turning "WheelCircle" (holding "PieceHolder" and "LineHolder"), the
// buttons "SpinFree" (with "TimeText" and "Notify"), "SpinWithAD" and "Close",
// the won-piece card "Reward" and its target "CoinPos"; and the inactive slice
// and separator templates. The wheel is not initialised.
LuckySpin* BuildLuckySpin(platform::GameObject* parent, std::vector<WheelPiece> slices);
