#pragma once
// The battle screen's two hints: the merge hint (a hand moving between two
// grid points projected onto the canvas) and the buy hint (a hand bobbing over
// the buy buttons).
#include "platform/Camera.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/Tween.h"

namespace Tovu {

class BattleTutorial : public platform::Component {
public:
    platform::Handle<platform::Camera> mainCamera;
    platform::Handle<platform::ui::Canvas> canvas;
    platform::Handle<platform::ui::RectTransform> area;
    platform::Handle<platform::ui::RectTransform> hand;
    platform::Handle<platform::ui::RectTransform> arrowR;  // step 1
    platform::Handle<platform::ui::RectTransform> arrowT;  // step 2
    platform::Vector3 offsetHand;
    platform::Vector3 pos1;
    platform::Vector3 pos2;
    platform::Tween tween;

    // Step 1: from one piece to its equal; step 2: a merged piece forward.
    // `pos1`, `pos2` are world positions.
    void Show(int step, const platform::Vector3& pos1, const platform::Vector3& pos2);
    void HandMovePos1();
    void HandMovePos2();

    // A world point on the canvas, from its centre, in the canvas's units.
    platform::Vector3 Project(const platform::Vector3& world) const;
};

class BuyAllyTutorial : public platform::Component {
public:
    platform::Handle<platform::GameObject> hand;  // the hand image's object

    void ShowTutorial();
    void HideObj();
};

}  // namespace Tovu
