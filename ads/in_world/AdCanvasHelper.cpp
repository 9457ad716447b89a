#include "ads/in_world/AdCanvasHelper.h"

#include "platform/ProcessState.h"

namespace davazi::sdk {

AdCanvasHelper* AdCanvasHelper::Instance = nullptr;

TANDREL_PROCESS_RESET(resetAdCanvasHelperStatics) { AdCanvasHelper::Instance = nullptr; }

void AdCanvasHelper::Awake() {
    if (!Instance) Instance = this;
}

void AdCanvasHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AdCanvasHelper::configDefault() {}
void AdCanvasHelper::initListAdcanvas(const std::string&) {}
void AdCanvasHelper::initListVideo(const std::string&) {}

}  // namespace davazi::sdk
