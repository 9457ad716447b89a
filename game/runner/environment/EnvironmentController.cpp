#include "game/runner/environment/EnvironmentController.h"

#include "platform/ProcessState.h"

EnvironmentController* EnvironmentController::Instance = nullptr;

TANDREL_PROCESS_RESET(resetEnvironmentControllerStatics) { EnvironmentController::Instance = nullptr; }

void EnvironmentController::Awake() { Instance = this; }
void EnvironmentController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
void EnvironmentController::DisplayElements(float, float) {}
void EnvironmentController::remapReferences(const platform::CloneMap& map) {
    environmentPooling = map.remap(environmentPooling);
}
