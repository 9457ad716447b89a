/*
 * Builds animator state behaviours from their data; each one writes its configured value to one
 * bool parameter on state entry.
 */
#include "game/core/fighter/ResetStatus.h"

#include <memory>

#include "platform/world/Animator.h"

namespace Tovu {

void ResetStatus::OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo&, int) {
    animator.SetBool(parameterName, status);
}

void ResetStatus::RegisterType() {
    // The factory makes a separate object per call, so states can carry different parameters and
    // values.
    platform::StateMachineBehaviour::Register("ResetStatus", [](const platform::StateBehaviourData& data) {
        auto b = std::make_unique<ResetStatus>();
        b->parameterName = data.parameterName;
        b->status = data.status;
        return std::unique_ptr<platform::StateMachineBehaviour>(std::move(b));
    });
}

}  // namespace Tovu
