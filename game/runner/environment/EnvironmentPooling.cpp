#include "game/runner/environment/EnvironmentPooling.h"

void EnvironmentPooling::Preload() {}
platform::GameObject* EnvironmentPooling::DisplayElement(const platform::Vector3&, const platform::Quaternion&, bool, bool) {
    return nullptr;
}
platform::GameObject* EnvironmentPooling::SpawnNewElement(int, const platform::Vector3&) { return nullptr; }
void EnvironmentPooling::HideElement(platform::GameObject*) {}
void EnvironmentPooling::HideAllElements() {}
void EnvironmentPooling::remapReferences(const platform::CloneMap& map) {
    for (auto& h : environmentPrefabs) h = map.remap(h);
    for (auto& h : usedElements) h = map.remap(h);
    for (auto& h : freeElements) h = map.remap(h);
}
