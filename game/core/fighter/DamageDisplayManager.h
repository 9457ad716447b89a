#pragma once
// The pool of damage numbers: 15 made at start, one more whenever all are
// showing; the first idle one in creation order is reused. Never shrinks.
// The numbers before the first that went idle since the last reuse are all
// showing (or gone), so the look for an idle one starts there.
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
    // The pool, in creation order; changed by the manager only.
    std::vector<platform::Handle<DamageDisplay>> container;

    void Start() override;
    // Makes the pool (once).
    void Initialize();
    // Shows `content` at `position` on the first idle number (a new one when
    // all are showing) and returns it.
    DamageDisplay* Add(const std::string& content, const platform::Color& colour, const platform::Vector3& position);

private:
    friend class DamageDisplay;
    DamageDisplay* makeOne();
    // Every number of `container` before this one is showing or gone.
    std::size_t firstIdle_ = 0;
    platform::GameObject* camera();
    bool initialized_ = false;
};

}  // namespace Tovu
