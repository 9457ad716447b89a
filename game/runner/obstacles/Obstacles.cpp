#include "game/runner/obstacles/Obstacles.h"

namespace Tovu {

void DestroyableObstacleFxPos::remapReferences(const platform::CloneMap& map) {}
void FragileObstacle::remapReferences(const platform::CloneMap& map) {}
void Obstacle30_BoxingStuff::remapReferences(const platform::CloneMap& map) {}
void Obs_Moving::Start() {}
void Obs_Pendulum::Start() {}
void Obstacle11_SpikeWall_Stab::Start() {}
void Obstacle12_StabbingSpikes_Stab::Start() {}
void Obstacle12_StabbingSpikes_Stab::ChangeTrapStatus() {}
void Obstacle13_SpikePit::Start() {}
void Obstacle15_SpikeBarrier_Spin::Start() {}
void Obstacle16_RollingSpikeCylinder_Movement::Start() {}
void Obstacle19_DualRotatingPendulums::Start() {}
void Obstacle19_DualRotatingPendulums::remapReferences(const platform::CloneMap& map) {}
void Obstacle1_MovingLongBox::Start() {}
void Obstacle1_MovingPanel::Start() {}
void Obstacle2_MobileSphere::Start() {}
void Obstacle3_ImmobileSphere::Start() {}
void Obstacle4_Springs_Bounce::Start() {}
void Obstacle5_Saw_Horizontal_Movement::Start() {}
void Obstacle8_SlamHammer::Start() {}
void Obstacle9_Axe::Start() {}
void Obstacle_XMovement::Start() {}
void Obstacle_SelfSpinner::Start() {}
void Obs_Rolling::Update() {}
Obs_Cannon::Obs_Cannon() {}
Obs_Cannon::Obs_Cannon(const Obs_Cannon& other) : platform::Copyable<Obs_Cannon>(other) {}
void Obs_Cannon::Start() {}
void Obs_Cannon::Shoot() {}
void Obs_Cannon::Update() {}
void Obs_Cannon::remapReferences(const platform::CloneMap& map) {}
void Obs_Cannon::registerNames() {}
std::vector<platform::GameObject*> BuildMovingObstacles(int count, const platform::Vector3& origin, float spacing) {
    return {};
}

}  // namespace Tovu
