#include "game/runner/crowd/CourseLinks.h"

#include "game/core/flow/GameManager.h"
#include "platform/Log.h"

namespace Tovu::links {

bool inGame() { return false; }
bool inMenu() { return true; }
bool battleStateNone() { return true; }
bool backwardMode() { return GameManager::GameMode == GAMEMODE::BACKWARD; }
void setMenuState() {}

void showRoadLoss() {}
platform::GameObject* levelObject() { return nullptr; }

platform::GameObject* instantiateController(const platform::Handle<Controller>& templ, platform::GameObject* parent) {
    return nullptr;
}
platform::GameObject* instantiateFighter(const platform::Handle<AICharacter>& templ, platform::GameObject* parent) {
    return nullptr;
}
void initializeController(platform::GameObject* obj) {}

platform::Handle<AnimatorHandle> animatorHandleOf(const platform::Handle<AnimatorHandle>& current, platform::GameObject* obj) { return current; }
void animatorInitialize(const platform::Handle<AnimatorHandle>& a, platform::GameObject* owner) {}
void animatorReset(const platform::Handle<AnimatorHandle>& a) {}
void animatorSetFloat(const platform::Handle<AnimatorHandle>& a, const std::string& parameter, float value) {}
void animatorJump(const platform::Handle<AnimatorHandle>& a) {}
void animatorPlayAttack(const platform::Handle<AnimatorHandle>& a) {}

Hazard hazardOf(platform::GameObject* obj) { return Hazard::None; }
void startBridge(platform::GameObject* obj) {}
void startTNT(platform::GameObject* obj) {}
bool hazardEnd(platform::GameObject* obj, platform::Vector3& out) { return false; }

bool hasChaser(platform::GameObject* obj) { return false; }
bool hurtChaser(platform::GameObject* obj, const DamageInfo& damage) { return false; }
platform::Handle<EndingDefend> defenceHandle(EndingDefend* defence) { return {}; }
EndingDefend* defenceOf(const platform::Handle<EndingDefend>& h) { return nullptr; }
void defenceUnitDied(const platform::Handle<EndingDefend>& defence) {}

void remap(const platform::CloneMap& map, platform::Handle<AnimatorHandle>& h) {}
void remap(const platform::CloneMap& map, platform::Handle<EndingDefend>& h) {}
void remap(const platform::CloneMap& map, platform::Handle<AICharacter>& h) {}
void remap(const platform::CloneMap& map, platform::Handle<Controller>& h) {}

int keyTaken() { return 0; }
void setKeyTaken() {}

}  // namespace Tovu::links
