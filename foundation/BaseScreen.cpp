/*
 * Drives a screen through show, background and removal while keeping the manager's stack, current
 * screen, drawing order and input in step. Show sends another current screen to the background,
 * records itself as current, takes the top of the stack, then plays its clip or goes straight to
 * OnShowFinish. Hide and Finish both pass through AnimateHide, which ends in gotoBackground
 * (object off, stack entry kept) or Destroy (entry removed, next screen shown). Delayed steps are
 * invoked by name, so a new Show first cancels those still pending. When refStacks is empty, the
 * stack work is skipped.
 */
#include "foundation/BaseScreen.h"

#include <stdexcept>
#include <string>

#include "foundation/PopupManager.h"
#include "foundation/ScreenManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/ui/EventSystem.h"

namespace GamePlugins {

using platform::Debug;

namespace {

void runCallback(const std::function<void()>& cb) {
    if (!cb) return;
    auto copy = cb;  // the callback may replace the stored one
    copy();
}

// Whether a visible popup holds the input: a screen then must not take it back;
// the popups hand it over when their last one has gone.
bool popupHoldsInput();

}  // namespace

// These names must match the strings given to Invoke and CancelInvoke below.
BaseScreen::BaseScreen() {
    registerMethod("OnShowFinish", [this] { OnShowFinish(); });
    registerMethod("gotoBackground", [this] { gotoBackground(); });
    registerMethod("Destroy", [this] { Destroy(); });
    registerMethod("checkFlowScreen", [this] { checkFlowScreen(); });
}

// Null when the manager is gone, so callers test the result before touching the stack.
UiStack<BaseScreen>* BaseScreen::stacks() const {
    ScreenManager* m = refStacks.get();
    return m ? &m->screenStacks : nullptr;
}

void BaseScreen::Awake() {
    ++flagCheckFollow;
    initScreen();
}

void BaseScreen::OnEnable() {
    screenStatusInLifecycle = ScreenStatus::Foreground;
    ++flagCheckFollow;
}

void BaseScreen::Start() {
    ++flagCheckFollow;
    checkFlowScreen();
    if (ScreenManager* m = ScreenManager::Instance()) refStacks = m->handle<ScreenManager>();
    // A Show made before Start is kept: showing again here would replace its callbacks with empty
    // ones.
    if (!isCallShow) Show(false, {}, {});
}

void BaseScreen::OnDisable() { screenStatusInLifecycle = ScreenStatus::Background; }

// Awake, OnEnable and Start each add one, so the first Start reaches 3. A subclass that overrides
// Awake without calling the base leaves the count at 2, and this throws.
void BaseScreen::checkFlowScreen() {
    if (flagCheckFollow <= 2) throw std::runtime_error("Screen flow incorrect please check override Awake, OnEnable");
}

// Skipped once both handles are live. If no manager existed at Awake, the next Show repeats the
// lookup.
void BaseScreen::initScreen() {
    if (mTransform && refStacks) return;
    auto* player = gameObject().GetComponent<platform::Animation>();
    screenanimation = player ? player->handle<platform::Animation>() : platform::Handle<platform::Animation>();
    mTransform = gameObject().handle();
    mSortOrder = platform::ui::siblingIndex(gameObject());
    if (ScreenManager* m = ScreenManager::CheckInstance()) refStacks = m->handle<ScreenManager>();
    if (player && showAnimationClip && hideAnimationClip) {
        player->AddClip(showAnimationClip, showAnimationClip->name);
        player->AddClip(hideAnimationClip, hideAnimationClip->name);
    }
}

void BaseScreen::cancelPendingSteps() {
    // A hide or finish still running from before would switch off or remove the
    // screen that is now being shown; an earlier show's end would run twice.
    CancelInvoke("gotoBackground");
    CancelInvoke("Destroy");
    CancelInvoke("OnShowFinish");
}

void BaseScreen::Show(bool isAni, std::function<void()> showCb, std::function<void()> hideCb) {
    Debug::Log("mysdk: Screen show " + name());
    initScreen();
    cancelPendingSteps();
    isCallShow = true;
    // An animated hide leaves isAniHide set, so a screen that left with a clip also returns with
    // one, even through Show(false).
    isAniShow = isAni || isAniHide;

    gameObject().SetActive(true);
    screenStatus = ScreenStatus::Foreground;
    showCompletedCallback = std::move(showCb);
    hideCompletedCallback = std::move(hideCb);

    ScreenManager* m = refStacks.get();
    UiStack<BaseScreen>* stack = stacks();
    if (!m || !stack) {
        Debug::Log("mysdk: Screen show " + name() + " without a screen manager");
    } else {
        uistack::compact(*stack);
        // Must run before currentScreen is replaced, because it finds the outgoing screen through
        // that handle.
        if (!stack->empty()) pushCurrScreenToBg();
        m->currentScreen = handle<BaseScreen>();
        if (uistack::contains(*stack, this)) {
            if (uistack::count(*stack) > 1 && uistack::top(*stack) != this) MoveElementToTopStack(*stack, this);
        } else {
            // A screen returning from the cache leaves that list before it enters the stack, so it
            // is not held in both.
            checkListCache();
            stack->push_back(handle<BaseScreen>());
        }
        // The top is now this screen, so its own recorded order goes up by one: 3 becomes 4.
        if (BaseScreen* top = uistack::top(*stack)) ChangeSortOrder(top->mSortOrder + 1);
    }
    // Comes last because without a clip OnShowFinish runs at once, and it compares currentScreen
    // with this screen.
    AnimateShow(isAniShow);
}

void BaseScreen::pushCurrScreenToBg() {
    Debug::Log("mysdk: Screen pushCurrScreenToBg " + name());
    ScreenManager* m = refStacks.get();
    BaseScreen* current = m ? m->currentScreen.get() : nullptr;
    // The screen being shown is never sent to the background by its own show.
    if (!current || current == this) return;
    Debug::Log("mysdk: Screen pushCurrScreenToBg " + current->name());
    // The empty callback replaces the one given to that screen's Show, so being covered by another
    // screen does not run it.
    current->Hide({});
}

void BaseScreen::AnimateShow(bool isAni) {
    Debug::Log("mysdk: Screen " + name() + " isAni=" + flag(isAni));
    platform::Animation* player = screenanimation.get();
    if (isAni && player && showAnimationClip) {
        Invoke("OnShowFinish", showAnimationClip->length + 0.1f);
        player->Play(showAnimationClip->name);
    } else {
        OnShowFinish();
    }
}

void BaseScreen::OnShowFinish() {
    Debug::Log("mysdk: Screen " + name() + " OnShowFinish");
    // Input goes to the current screen only, and not while a popup holds it. A
    // show that another screen's show overtook ends without taking the input.
    ScreenManager* m = refStacks.get();
    BaseScreen* current = m ? m->currentScreen.get() : nullptr;
    // Without a manager there is no current screen to compare with, so the show does not count as
    // overtaken.
    bool overtaken = m && current != this;
    if (!overtaken && !popupHoldsInput()) onEnableControl();
    runCallback(showCompletedCallback);
    // Also covers a subclass that replaced Start without the base: after one enable the count is
    // still 2, and this later check throws.
    Invoke("checkFlowScreen", 0.5f);
}

// Replays the show clip without changing the stack or the status. OnShowFinish then runs the
// stored show callback again; without a player or clip nothing happens.
void BaseScreen::GotoForeground() {
    Debug::Log("mysdk: Screen GotoForeground " + name());
    platform::Animation* player = screenanimation.get();
    if (player && showAnimationClip) {
        player->Play(showAnimationClip->name);
        Invoke("OnShowFinish", showAnimationClip->length);
    }
}

void BaseScreen::Hide(std::function<void()> hideCb) {
    Debug::Log("mysdk: Screen hide " + name());
    // Replaces the stored callback even when the new one is empty, unlike a popup's Hide, which
    // keeps the one given to Show.
    hideCompletedCallback = std::move(hideCb);
    screenStatus = ScreenStatus::Background;
    onDisableControl();
    // An object active in the scene is hidden even if Show was never called on it.
    if (isCallShow || gameObject().activeInHierarchy()) {
        isCallShow = false;
        AnimateHide(false, false);
    }
}

void BaseScreen::Finish(bool isAni, std::function<void()> hideCb) {
    Debug::Log("mysdk: Screen finish " + name());
    hideCompletedCallback = std::move(hideCb);
    screenStatus = ScreenStatus::Destroy;
    onDisableControl();
    // Clearing the flag means a second Finish starts no second removal.
    if (isCallShow) {
        isCallShow = false;
        AnimateHide(isAni, true);
    }
}

void BaseScreen::AnimateHide(bool isAni, bool isFinish) {
    Debug::Log("mysdk: Screen " + name() + " AnimateHide, isAni=" + flag(isAni) + ", isFinish=" + flag(isFinish));
    isAniHide = false;
    platform::Animation* player = screenanimation.get();
    // Whether the hide clip plays depends on how the last Show ran, not on isAni.
    if (isAniShow && player && hideAnimationClip) {
        player->Play(hideAnimationClip->name);
        isAniHide = true;
        // With a time scale of 0 the closing step runs at once instead of waiting for a delayed
        // call.
        if (platform::Time::timeScale() != 0) {
            Invoke(isFinish ? "Destroy" : "gotoBackground", hideAnimationClip->length);
            return;
        }
    }
    if (isFinish)
        Destroy();
    else
        gotoBackground();
}

void BaseScreen::gotoBackground() {
    Debug::Log("mysdk: Screen gotoBackground " + name());
    // The stack entry stays, so this screen can be shown again when those above it finish.
    gameObject().SetActive(false);
    runCallback(hideCompletedCallback);
    if (ScreenManager* m = refStacks.get()) m->ResetOrder();
}

void BaseScreen::Destroy() {
    Debug::Log("mysdk: Screen Destroy " + name());
    ScreenManager* m = refStacks.get();
    if (UiStack<BaseScreen>* stack = stacks()) {
        uistack::remove(*stack, this);
        // Gone entries are dropped first, so a non-empty stack has a live screen to show.
        uistack::compact(*stack);
        if (m->currentScreen.get() == this && !stack->empty()) {
            // Cleared before the next Show, which would otherwise call Hide on this screen and
            // wipe the hide callback that has yet to run below.
            m->currentScreen = nullptr;
            uistack::top(*stack)->Show(false, {}, {});
        }
    }
    if (isCache) {
        gameObject().SetActive(false);
        if (m) {
            bool cached = false;
            // Looks for an existing entry so that the cache holds the screen at most once.
            for (auto& h : m->cacheScreen) cached = cached || h.get() == this;
            if (cached)
                Debug::Log("mysdk: Screen Destroy " + name() + ", cache follow err");
            else
                m->cacheScreen.push_back(handle<BaseScreen>());
        }
    } else if (gameObject().activeSelf()) {
        platform::GameObject::Destroy(&gameObject());
    }
    // Runs after the screen beneath has been shown, so the callback sees that one as current.
    runCallback(hideCompletedCallback);
    if (m) m->ResetOrder();
}

// Gives the length of the clip the player holds under that name, or 0 when the player, the clip or
// the entry is absent.
float BaseScreen::GetAnimationClipDuration(const std::shared_ptr<platform::AnimationClip>& clip) const {
    platform::Animation* player = screenanimation.get();
    if (!player || !clip) return 0;
    platform::AnimationClip* own = player->GetClip(clip->name);
    return own ? own->length : 0;
}

void BaseScreen::ChangeSortOrder(std::int32_t newSortOrder) {
    // -1 is the default argument and means keep the present position.
    if (newSortOrder == -1) return;
    platform::ui::setSiblingIndex(gameObject(), newSortOrder);
    mSortOrder = newSortOrder;
}

void BaseScreen::MoveElementToTopStack(UiStack<BaseScreen>& stack, BaseScreen* entry) {
    Debug::Log("mysdk: Screen MoveElementToTopStack " + name() + ", order=" +
               std::to_string(entry ? entry->mSortOrder : -1));
    // Renumbering goes through ChangeSortOrder, so sibling indexes move together with the recorded
    // orders.
    uistack::moveToTop(
        stack, entry, [](BaseScreen& s) { return s.mSortOrder; },
        [](BaseScreen& s, std::int32_t order) { s.ChangeSortOrder(order); });
}

void BaseScreen::checkListCache() {
    ScreenManager* m = refStacks.get();
    if (!m) return;
    auto& list = m->cacheScreen;
    for (auto it = list.begin(); it != list.end();) {
        // Gone entries are dropped too. erase returns the following element, so the iterator
        // advances only when nothing was erased.
        if (it->get() == this || !*it)
            it = list.erase(it);
        else
            ++it;
    }
}

void BaseScreen::onEnableControl() { Debug::Log("mysdk: Screen onEnableControl of " + name()); }

void BaseScreen::onDisableControl() { Debug::Log("mysdk: Screen onDisableControl of " + name()); }

namespace {
bool popupHoldsInput() {
    // Without a popup manager the answer is false, and the screen may take its input.
    PopupManager* popups = PopupManager::CheckInstance();
    return popups && popups->hasVisiblePopup();
}
}  // namespace

}  // namespace GamePlugins
