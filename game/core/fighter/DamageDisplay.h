#pragma once
// One floating damage number: shown at a point, it rises 3 units a second,
// faces the camera and hides after one second.
#include <string>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/TextMesh.h"

namespace Tovu {

class DamageDisplayManager;

class DamageDisplay : public platform::Copyable<DamageDisplay> {
public:
    platform::Handle<platform::TextMesh> text;
    float lifeTime = 0;  // seconds since it was shown
    bool isActive = false;
    float speed = 3;  // rise, units per second
    platform::Handle<platform::GameObject> targetLookAt;

    // Inactive and hidden.
    void Init();
    void Show(const std::string& content, const platform::Color& colour, const platform::Vector3& position,
              platform::GameObject* cam);

    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    friend class DamageDisplayManager;
    // Going idle, tells the pool that holds it at `slot_` (a copy tells the
    // pool of its original, which costs that pool only a longer look).
    void becomeIdle();
    platform::Handle<DamageDisplayManager> pool_;
    std::size_t slot_ = 0;
};

}  // namespace Tovu
