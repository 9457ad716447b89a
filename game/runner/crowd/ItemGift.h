#pragma once
// The course's pick-ups beside the gates: the key (`ItemGift`), taken once
// and then away until the next won level, and the boost marker, which does
// nothing.
#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace Tovu {

class ItemGift : public platform::Copyable<ItemGift> {
public:
    bool isTrigged = false;

    // Shown only while the key of this level is not taken yet.
    void Start() override;
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;

private:
    bool pending_ = false;
};

class BoostingTrigger : public platform::Copyable<BoostingTrigger> {
public:
    void OnTriggerEnter(const platform::Collider& other) override {}
};

}  // namespace Tovu
