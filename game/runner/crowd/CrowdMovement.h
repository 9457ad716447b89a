#pragma once
// Moves the crowd object along the course and turns the player's horizontal
// drag into a sideways shift of the crowd's holder, stopping at the course
// edges; yaws the members toward the side they move to, sets their run
// animation value, starts the running sound at the first touch and keeps the
// camera following. Runs only while the game state is INGAME, once per frame
// from CrowdController::Update.
//
// `evalResult` is the course sample under the crowd; only its forward and
// right vectors are read. With `spline` set, each step projects the crowd's
// position on it to refresh the sample; without, the sample stays as set.
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/SplineComputer.h"

namespace Tovu {

class CrowdController;

class CrowdMovement : public platform::Copyable<CrowdMovement> {
public:
    platform::Handle<CrowdController> crowdController;
    platform::SplineSample evalResult;
    bool hasEvalResult = true;
    // The course's path, if any (see above).
    platform::Handle<platform::SplineComputer> spline;
    float speedmoveHozi = 0;
    float maxSpeedHori = 12.5f;
    float kIncreaseSpeedHori = 1;
    float kConvertPxtoWorldUnit = 45;
    float kcheckzero = 0.005f;
    float kcheckpx = 2;
    float kSpeedCurr = 1;
    float XAxisInput = 0;
    float prePos = -10000;
    platform::Vector3 currRotaion;
    float CurrRotationY = 0;
    float moveAmount = 0;
    float edgeCheck = 6.5f;
    bool boosting = false;
    bool isLoopAudio = false;
    float minksh = 0.8f, maxksh = 1.8f, minsh = 11, maxsh = 16, mindxin = 0.05f, maxndxin = 1;

    void Initialize(CrowdController* crowdController);
    void UpdateLogic();
    void MoveVertical();
    void MoveHorizontal();
    void MoveHorizontally(const platform::SplineSample* res);
    void DecreaseRotation();
    void ChangeRotation();
    // The ramp for a pending input of magnitude `a`: sets maxSpeedHori and
    // kIncreaseSpeedHori and raises speedmoveHozi by one step.
    void IncreaseSpeed(float a);
    // The target yaw for the pending input.
    void CalculateRotation();
    void StartBoosting();

    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
