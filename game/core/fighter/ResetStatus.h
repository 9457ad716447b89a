#pragma once
// An animator state behaviour that sets a bool parameter when its state is
// entered (the data names it "ResetStatus").
#include <string>

#include "platform/world/StateMachineBehaviour.h"

namespace Tovu {

class ResetStatus : public platform::StateMachineBehaviour {
public:
    std::string parameterName;
    bool status = false;

    void OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;

    // Registers the type with the animator service (idempotent).
    static void RegisterType();
};

}  // namespace Tovu
