#pragma once
// A full-screen panel managed by the ScreenManager. Showing a screen sends the
// current one to the background (hidden, kept in the stack) and puts the new one
// on top; finishing a screen removes it and brings back the one beneath. Screens
// play their own show and hide clips and finish those steps through delayed
// calls by name. A screen takes and gives up input through `onEnableControl` and
// `onDisableControl`, which the popups call too.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/UiStack.h"
#include "platform/Animation.h"
#include "platform/Scene.h"

namespace GamePlugins {

enum class ScreenStatus : int { Foreground = 0, Background = 1, Destroy = 2 };

class ScreenManager;

class BaseScreen : public platform::Component {
public:
    BaseScreen();

    // The animation player on the same object (found by initScreen), may be absent.
    platform::Handle<platform::Animation> screenanimation;
    std::shared_ptr<platform::AnimationClip> showAnimationClip;
    std::shared_ptr<platform::AnimationClip> hideAnimationClip;
    // A finished screen stays, switched off, in the manager's cache.
    bool isCache = false;
    ScreenStatus screenStatus = ScreenStatus::Foreground;
    ScreenStatus screenStatusInLifecycle = ScreenStatus::Foreground;
    bool isCallShow = false;
    std::int32_t mSortOrder = 0;
    // The object whose sibling index is the drawing position.
    platform::Handle<platform::GameObject> mTransform;
    // The manager whose `screenStacks` this screen is kept in.
    platform::Handle<ScreenManager> refStacks;
    std::function<void()> hideCompletedCallback;
    std::function<void()> showCompletedCallback;
    bool isAniShow = false;
    bool isAniHide = false;
    std::int32_t flagCheckFollow = 0;

    // Creation step.
    void Awake() override;

    void Show(bool isAni = false, std::function<void()> showCompletedCallback = {},
              std::function<void()> hideCompletedCallback = {});
    void Finish(bool isAni, std::function<void()> hideCompletedCallback = {});
    virtual void onEnableControl();
    virtual void onDisableControl();
    virtual void OnShowFinish();
    std::int32_t SortOrder() const { return mSortOrder; }
    void ChangeSortOrder(std::int32_t newSortOrder = -1);

protected:
    // Enable, start and disable steps.
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void Hide(std::function<void()> hideCompletedCallback = {});
    void initScreen();
    // Throws std::runtime_error when a subclass skipped the base creation or enable step.
    void checkFlowScreen();
    void pushCurrScreenToBg();
    void AnimateShow(bool isAni);
    void AnimateHide(bool isAni, bool isFinish);
    void gotoBackground();
    void Destroy();
    void GotoForeground();
    float GetAnimationClipDuration(const std::shared_ptr<platform::AnimationClip>& clip) const;
    // Moves `entry` to the top; the others keep their relative order and are
    // renumbered from the bottom one's order.
    void MoveElementToTopStack(UiStack<BaseScreen>& stack, BaseScreen* entry);
    void checkListCache();

private:
    UiStack<BaseScreen>* stacks() const;
    // Cancels steps still pending from an earlier hide, finish or show.
    void cancelPendingSteps();
    static std::string flag(bool b) { return b ? "True" : "False"; }
};

}  // namespace GamePlugins
