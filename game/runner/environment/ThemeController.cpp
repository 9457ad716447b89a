#include "game/runner/environment/ThemeController.h"

void ThemeController::OnEnable() {}
void ThemeController::remapReferences(const platform::CloneMap& map) {
    for (auto& h : themes) h = map.remap(h);
}
void GateCtrl::OnEnable() {}
void GateCtrl::remapReferences(const platform::CloneMap& map) {
    for (auto& h : gates) h = map.remap(h);
}
