#pragma once
// What the crowd, its runners, guns and gates use of the game's other parts
// (the game flow's states, the result screen, the fighters' animation and
// initialisation, the course's hazards, chasers and final defence), in one
// place. Each call does nothing, or answers the neutral value, when the part
// it reaches is absent from the scene.
#include <string>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace Tovu {

class AICharacter;
class AnimatorHandle;
class BattleController;
class Controller;
class EndingDefend;
struct DamageInfo;

namespace links {

// Game flow states.
bool inGame();          // GameState is INGAME
bool inMenu();          // GameState is MENU
bool battleStateNone(); // BattleState is NONE
bool backwardMode();    // GameMode is BACKWARD
void setMenuState();    // GameState = MENU

// The result screen of a run lost on the road (lost, no health left).
void showRoadLoss();
// The level object (LevelController's), or nullptr.
platform::GameObject* levelObject();
// The current level's battle controller, or nullptr.
BattleController* levelBattle();

// Fighters: a copy of a fighter template under `parent` with its
// Controller.Initialize run (nullptr, logged, for a missing template); the
// same for a battle fighter template with its own initialisation.
platform::GameObject* instantiateController(const platform::Handle<Controller>& templ, platform::GameObject* parent);
platform::GameObject* instantiateFighter(const platform::Handle<AICharacter>& templ, platform::GameObject* parent);
// Controller.Initialize on the object's controller, if it has one.
void initializeController(platform::GameObject* obj);

// Animation, through the runner's animator handle (nothing when it is gone).
// `current` while it lives, else the one on `obj`.
platform::Handle<AnimatorHandle> animatorHandleOf(const platform::Handle<AnimatorHandle>& current, platform::GameObject* obj);
void animatorInitialize(const platform::Handle<AnimatorHandle>& a, platform::GameObject* owner);
void animatorReset(const platform::Handle<AnimatorHandle>& a);
void animatorSetFloat(const platform::Handle<AnimatorHandle>& a, const std::string& parameter, float value);
// Cross-fades to "Jump" on layer 1 over 0.1 of its length, from its start.
void animatorJump(const platform::Handle<AnimatorHandle>& a);
void animatorPlayAttack(const platform::Handle<AnimatorHandle>& a);

// Course hazards on an object, in the order a runner tests them.
enum class Hazard { None, Obstacle, Bridge, Death, Edge, TNT };
Hazard hazardOf(platform::GameObject* obj);
void startBridge(platform::GameObject* obj);
void startTNT(platform::GameObject* obj);
// Where a runner at `runnerPos` falls to from a death or edge marker (false
// when the marker has no end point).
bool fallTarget(platform::GameObject* marker, const platform::Vector3& runnerPos, platform::Vector3& out);

// Chasers: whether `obj` carries one; hurts it (false when there is none).
bool hasChaser(platform::GameObject* obj);
bool hurtChaser(platform::GameObject* obj, const DamageInfo& damage);
// The final defence a runner belongs to.
platform::Handle<EndingDefend> defenceHandle(EndingDefend* defence);
EndingDefend* defenceOf(const platform::Handle<EndingDefend>& h);
// Tells the final defence a defender died.
void defenceUnitDied(const platform::Handle<EndingDefend>& defence);

// Copies of handles to these kinds, pointed into a copied tree.
void remap(const platform::CloneMap& map, platform::Handle<AnimatorHandle>& h);
void remap(const platform::CloneMap& map, platform::Handle<EndingDefend>& h);
void remap(const platform::CloneMap& map, platform::Handle<AICharacter>& h);
void remap(const platform::CloneMap& map, platform::Handle<Controller>& h);

// The level key beside the gates (save data); taking it plays the key pick-up
// of the screens, which adds the key toward the chest room.
int keyTaken();
void setKeyTaken();

}  // namespace links
}  // namespace Tovu
