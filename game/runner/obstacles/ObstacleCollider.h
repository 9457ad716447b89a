#pragma once
// The marker of a deadly hazard: a runner that touches a collider whose
// object carries it dies.
#include "platform/Scene.h"

namespace Tovu {

class ObstacleCollider : public platform::Copyable<ObstacleCollider> {};

}  // namespace Tovu
