#pragma once
// A dialog-like panel shown above the screens. A popup is a scene object with a
// BasePopup (or a subclass) living under the popup manager's parent object.
// Showing and hiding play the popup's own clips on its animation player and
// finish through delayed calls by name ("AnimateShow", "OnShowFinish",
// "Destroy").
#include <functional>
#include <memory>

#include "foundation/UiStack.h"
#include "platform/Animation.h"
#include "platform/Scene.h"

namespace GamePlugins {

class PopupManager;

class BasePopup : public platform::Component {
public:
    using Callback = std::function<void()>;

    BasePopup();

    // Set in the scene.
    std::shared_ptr<platform::AnimationClip> showAnimationClip;
    std::shared_ptr<platform::AnimationClip> hideAnimationClip;
    // A hidden popup stays, switched off, in the manager's cache instead of being
    // destroyed.
    bool isCache = false;

    // The creation step (also run by the first Show when the popup was never
    // active).
    void Awake() override;

    void Show(Callback showCompletedCallback = nullptr, Callback hideCompletedCallback = nullptr,
              bool overlay = false, bool isRenderCamera = false);
    void Hide(Callback hideCompletedCallback = nullptr, bool isRenderCamera = false);
    virtual void OnShowFinish();
    // Bound to close buttons.
    virtual void OnCloseClick();

    int SortOrder() const { return mSortOrder; }
    // Unless -1: the sibling index and the recorded order become `newSortOrder`.
    void ChangeSortOrder(int newSortOrder = -1);

    // Shown or being shown.
    bool IsShowed() const { return isShowed; }

protected:
    platform::Handle<platform::Animation> animation;
    bool isShowed = false;
    int mSortOrder = 0;
    platform::Handle<platform::GameObject> mTransform;
    // The manager whose `popupStacks` this popup is kept in.
    platform::Handle<PopupManager> refStacks;
    Callback hideCompletedCallback;
    Callback showCompletedCallback;

    void Reshow();
    void AnimateShow();
    void AnimateHide();
    void Destroy();
    // Hides every visible popup (except this one) and adds their hide-clip
    // lengths to `waitTime`.
    void ForceHideAllCurrent(float& waitTime);
    float GetAnimationClipDuration(const std::shared_ptr<platform::AnimationClip>& clip) const;
    // Moves this popup, recorded at `order`, to the top of `stack`; the others keep
    // their relative order and are renumbered from the bottom one's order.
    void MoveElementToTopStack(UiStack<BasePopup>& stack, int order);
    void checkListCache();

private:
    void creationStep();
    // The manager (found again, or loaded, when the one recorded is gone) and its
    // stack with gone entries dropped.
    PopupManager* manager();
    UiStack<BasePopup>* stack();
    void runHideCompleted();
    bool created_ = false;
};

}  // namespace GamePlugins
