#pragma once
// One scripted step of a fighter, queued on it; only the head of the queue
// runs, and it ends itself through the fighter's FinishAction.
namespace Tovu {

class Controller;

class AIAction {
public:
    explicit AIAction(Controller* owner = nullptr) : controller(owner) {}
    virtual ~AIAction() = default;
    Controller* controller = nullptr;

    virtual void OnActionEnter() = 0;
    virtual void UpdatePhysic(float fixedDeltaTime) = 0;
    virtual void UpdateLogic(float deltaTime) = 0;
    virtual void ExitAction() = 0;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
};

}  // namespace Tovu
