#pragma once
// The pool of damage numbers: 15 made at start, one more whenever all are
// showing; the first idle one in creation order is reused. Never shrinks.
#include <string>
#include <vector>

#include "game/core/base/Singleton.h"
#include "game/core/fighter/DamageDisplay.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace Tovu {

class DamageDisplayManager : public Singleton<DamageDisplayManager> {
public:
    // The camera the numbers face; the main camera when left empty.
    platform::Handle<platform::GameObject> cameraTarget;
    platform::Handle<DamageDisplay> damageDisplay;  // the template of a number
    std::vector<platform::Handle<DamageDisplay>> container;  // the pool, in creation order

    void Start() override;
    // Makes the pool (once).
    void Initialize();
    // Shows `content` at `position` on the first idle number (a new one when
    // all are showing) and returns it.
    DamageDisplay* Add(const std::string& content, const platform::Color& colour, const platform::Vector3& position);

private:
    DamageDisplay* makeOne();
    platform::GameObject* camera();
    bool initialized_ = false;
};

}  // namespace Tovu
