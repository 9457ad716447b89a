/*
 * Drives the two hand animations that hint at moves on the battle screen. Show projects a pair of
 * world points onto the canvas, places the arrow and the hand for the step, and starts a loop in
 * which HandMovePos1 and HandMovePos2 start one another as their tweens complete. That loop reads
 * pos1 and pos2, so Show stores them before starting it. The buy hint is simpler: one endless yoyo
 * tween on its hand.
 */
#include "game/core/screens/BattleTutorial.h"

namespace Tovu {

using platform::Vector3;

namespace {

void setShown(platform::ui::RectTransform* r, bool shown) {
    if (r) r->gameObject().SetActive(shown);
}

void placeAt(platform::ui::RectTransform* r, float x, float y) {
    if (r) r->anchoredPosition = platform::Vector2{x, y};
}

}  // namespace

Vector3 BattleTutorial::Project(const Vector3& world) const {
    const platform::Camera* cam = mainCamera.get() ? mainCamera.get() : platform::Camera::main();
    const Vector3 v = cam ? cam->WorldToViewportPoint(world) : Vector3{0.5f, 0.5f, 0};
    platform::ui::RectTransform* rect = nullptr;
    if (platform::ui::Canvas* c = canvas.get()) rect = c->gameObject().GetComponent<platform::ui::RectTransform>();
    const platform::Rect size = rect ? rect->rect() : platform::Rect{};
    // Viewport coordinates run from 0 to 1, so subtracting 0.5 puts the origin at the canvas
    // centre: x 0.75 on a canvas 1000 wide gives 250. Without a canvas the size is zero and the
    // result is the centre.
    return {(v.x - 0.5f) * size.width, (v.y - 0.5f) * size.height, 0};
}

void BattleTutorial::Show(int step, const Vector3& from, const Vector3& to) {
    gameObject().SetActive(true);
    // The previous loop is stopped first, or two loops would pull the same hand. A step other than
    // 1 or 2 ends here, with the object shown and no new loop.
    tween.Kill();
    if (step != 1 && step != 2) return;
    pos1 = Project(from);
    pos2 = Project(to);
    const float midX = (pos1.x + pos2.x) / 2, midY = (pos1.y + pos2.y) / 2;
    if (step == 2) {
        setShown(arrowT.get(), true);
        setShown(arrowR.get(), false);
        placeAt(arrowT.get(), midX, midY);
        placeAt(hand.get(), pos1.x, pos1.y);
        HandMovePos2();
    } else {
        setShown(arrowT.get(), false);
        setShown(arrowR.get(), true);
        placeAt(arrowR.get(), midX - offsetHand.x, midY - offsetHand.y);
        placeAt(hand.get(), pos2.x, pos2.y);
        HandMovePos1();
    }
}

void BattleTutorial::HandMovePos1() {
    platform::ui::RectTransform* h = hand.get();
    if (!h) return;
    auto self = handle<BattleTutorial>();
    tween = platform::Tweens::AnchorPos(*h, platform::Vector2{pos1.x, pos1.y}, 1.0f).OnComplete([self] {
        if (BattleTutorial* t = self.get()) t->HandMovePos2();
    });
}

void BattleTutorial::HandMovePos2() {
    platform::ui::RectTransform* h = hand.get();
    if (!h) return;
    auto self = handle<BattleTutorial>();
    tween = platform::Tweens::AnchorPos(*h, platform::Vector2{pos2.x, pos2.y}, 0.5f).OnComplete([self] {
        if (BattleTutorial* t = self.get()) t->HandMovePos1();
    });
}

void BuyAllyTutorial::ShowTutorial() {
    gameObject().SetActive(true);
    platform::GameObject* h = hand.get();
    if (!h) return;
    platform::Transform& t = h->transform();
    platform::Tweens::LocalMoveY(t, t.localPosition().y - 10, 0.5f).SetLoops(-1, platform::LoopType::Yoyo);
}

void BuyAllyTutorial::HideObj() { gameObject().SetActive(false); }

}  // namespace Tovu
