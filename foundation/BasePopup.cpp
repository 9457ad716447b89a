#include "foundation/BasePopup.h"

#include <string>
#include <utility>

#include "foundation/BaseScreen.h"
#include "foundation/PopupManager.h"
#include "foundation/ScreenManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace GamePlugins {

using platform::Debug;
using platform::GameObject;
using platform::Handle;

namespace {

void log(const std::string& what, const std::string& name) { Debug::Log("mysdk: popup " + what + name); }

// The current screen, when a screen manager exists (never loads one).
BaseScreen* currentScreen() {
    auto* sm = ScreenManager::CheckInstance();
    return sm ? sm->currentScreen.get() : nullptr;
}


}  // namespace

BasePopup::BasePopup() {
    registerMethod("AnimateShow", [this] { AnimateShow(); });
    registerMethod("OnShowFinish", [this] { OnShowFinish(); });
    registerMethod("Destroy", [this] { Destroy(); });
}

void BasePopup::Awake() {
    if (!created_) creationStep();
}

// Runs once: at the first activation, or at the first Show of a popup that was
// never active.
void BasePopup::creationStep() {
    created_ = true;
    isShowed = false;
    auto* anim = gameObject().GetComponent<platform::Animation>();
    animation = anim ? anim->handle<platform::Animation>() : nullptr;
    mTransform = gameObject().handle();
    mSortOrder = platform::ui::siblingIndex(gameObject());
    auto* m = PopupManager::Instance();
    refStacks = m ? m->handle<PopupManager>() : nullptr;
    if (anim && showAnimationClip && hideAnimationClip) {
        anim->AddClip(showAnimationClip, showAnimationClip->name);
        anim->AddClip(hideAnimationClip, hideAnimationClip->name);
    }
}

PopupManager* BasePopup::manager() {
    if (auto* m = refStacks.get()) return m;
    auto* m = PopupManager::Instance();
    refStacks = m ? m->handle<PopupManager>() : nullptr;
    return m;
}

UiStack<BasePopup>* BasePopup::stack() {
    auto* m = manager();
    if (!m) return nullptr;
    uistack::compact(m->popupStacks);
    return &m->popupStacks;
}

void BasePopup::Show(Callback showCb, Callback hideCb, bool overlay, bool isRenderCamera) {
    if (!created_) creationStep();
    PopupManager* m = manager();

    if (m && !m->hasVisiblePopup())
        if (auto* screen = currentScreen()) screen->onDisableControl();

    if (isRenderCamera)
        PopupManager::ActiveCamera();
    else
        PopupManager::DisableCamera();

    if (isShowed) {
        Reshow();
        auto* st = stack();
        if (st && uistack::count(*st) >= 2 && uistack::top(*st) != this) {
            MoveElementToTopStack(*st, mSortOrder);
            // The dimmer follows the popup to its new place.
            if (auto* mm = manager()) mm->ChangeTransparentOrder(mTransform.get(), true);
        }
        return;
    }

    showCompletedCallback = std::move(showCb);
    hideCompletedCallback = std::move(hideCb);
    float waitTime = 0;
    isShowed = true;
    // Shown again while hiding: the pending end of that hide must not remove it.
    CancelInvoke("Destroy");
    if (m) uistack::remove(m->leaving_, this);

    if (m) {
        // Until this popup is pushed the screen below keeps no input, even when the
        // popups hidden here leave the stack empty for a moment.
        const PopupManager::InputHold hold = m->holdScreenInput();
        auto* st = stack();
        if (!overlay && st && !st->empty()) {
            ForceHideAllCurrent(waitTime);
            // The hides above switched the popup camera off.
            if (isRenderCamera) PopupManager::ActiveCamera();
        }
        st = stack();
        if (st) {
            // A popup still hiding sits in the stack; it goes back on top.
            uistack::remove(*st, this);
            checkListCache();
            st->push_back(handle<BasePopup>());
        }
    }

    if (auto* st = stack(); st && !st->empty()) {
        BasePopup* top = uistack::top(*st);
        BasePopup* below = st->size() >= 2 ? (*st)[st->size() - 2].get() : nullptr;
        if (top == this && below && below->gameObject().parent() == gameObject().parent()) {
            // Drawn just above the popup beneath it in the stack (its recorded
            // order may be stale, its sibling index is not).
            int mine = platform::ui::siblingIndex(gameObject());
            int theirs = platform::ui::siblingIndex(below->gameObject());
            ChangeSortOrder(mine < theirs ? theirs : theirs + 1);
        } else if (top) {
            ChangeSortOrder(top->mSortOrder + 1);
        }
    }

    if (waitTime != 0)
        Invoke("AnimateShow", waitTime);
    else
        AnimateShow();
}

void BasePopup::ForceHideAllCurrent(float& waitTime) {
    log("ForceHideAllCurrent ", name());
    for (auto* st = stack(); st && !st->empty(); st = stack()) {
        BasePopup* p = st->back().get();
        st->pop_back();
        // This popup is being shown again while it was still hiding: it is taken
        // out here and pushed back by Show, not hidden.
        if (!p || p == this) continue;
        waitTime += p->GetAnimationClipDuration(p->hideAnimationClip);
        Handle<BasePopup> hp = p->handle<BasePopup>();
        // Replaced, not closed: the hide callback given to its Show is for its own
        // close only. (One already closing on its own keeps its callback.)
        if (p->isShowed) p->hideCompletedCallback = nullptr;
        p->Hide(nullptr, false);
        // Still on screen until the end of its hide clip.
        if (auto* m = manager(); m && hp && p->IsInvoking("Destroy") && !uistack::contains(m->leaving_, p))
            m->leaving_.push_back(hp);
    }
}

void BasePopup::AnimateShow() {
    log("AnimateShow ", name());
    gameObject().SetActive(true);
    auto* anim = animation.get();
    if (anim && showAnimationClip) {
        Invoke("OnShowFinish", showAnimationClip->length + 0.1f);
        anim->Play(showAnimationClip->name);
    } else {
        OnShowFinish();
    }
    // The show callback may have hidden or removed the popup already: then the
    // dimmer stays off.
    if (!isShowed || isDestroyed()) return;
    if (auto* m = manager()) m->ChangeTransparentOrder(mTransform.get(), true);
}

void BasePopup::Reshow() {
    log("Reshow ", name());
    auto* anim = animation.get();
    if (anim && showAnimationClip) {
        anim->Play(showAnimationClip->name);
        Invoke("OnShowFinish", showAnimationClip->length);
    }
    if (auto* m = manager()) m->ChangeTransparentOrder(mTransform.get(), true);
}

void BasePopup::OnShowFinish() {
    log("OnShowFinish ", name());
    if (showCompletedCallback) {
        auto cb = showCompletedCallback;  // the callback may replace the stored one
        cb();
    }
}

void BasePopup::OnCloseClick() { Hide(nullptr, false); }

void BasePopup::MoveElementToTopStack(UiStack<BasePopup>& st, int order) {
    Debug::Log("mysdk: popup MoveElementToTopStack " + name() + ", order=" + std::to_string(order));
    uistack::moveToTop(
        st, this, [](BasePopup& p) { return p.mSortOrder; }, [](BasePopup& p, int o) { p.ChangeSortOrder(o); });
}

void BasePopup::Hide(Callback hideCb, bool isRenderCamera) {
    log("hide ", name());
    // Without a callback of its own, a hide keeps the one given to Show.
    if (hideCb) hideCompletedCallback = std::move(hideCb);
    if (isRenderCamera)
        PopupManager::ActiveCamera();
    else
        PopupManager::DisableCamera();
    if (isShowed) {
        isShowed = false;
        AnimateHide();
    }
}

void BasePopup::AnimateHide() {
    log("AnimateHide ", name());
    if (auto* m = manager()) m->ChangeTransparentOrder(mTransform.get(), false);
    auto* anim = animation.get();
    if (anim && hideAnimationClip) {
        anim->Play(hideAnimationClip->name);
        if (platform::Time::timeScale() != 0) {
            Invoke("Destroy", hideAnimationClip->length);
            return;
        }
    }
    Destroy();
}

void BasePopup::Destroy() {
    log("Destroy ", name());
    if (auto* st = stack()) uistack::remove(*st, this);
    if (auto* m = manager()) {
        uistack::compact(m->leaving_);
        uistack::remove(m->leaving_, this);
    }

    if (isCache) {
        gameObject().SetActive(false);
        if (auto* m = manager()) {
            if (uistack::contains(m->cachePopup, this))
                log("Destroy ", name() + ", cache follow err");
            else
                m->cachePopup.push_back(handle<BasePopup>());
        }
    } else if (gameObject().activeSelf() && !isDestroyed()) {
        GameObject::Destroy(&gameObject());
    }

    {
        // The screen below gets its input back after the callback, and only when
        // the callback did not show another popup.
        const PopupManager::InputHold hold = PopupManager::holdScreenInput(manager());
        runHideCompleted();
    }

    // The callback may have shown another popup or removed the manager.
    auto* m = PopupManager::CheckInstance();
    if (auto* r = refStacks.get()) m = r;
    if (!m) return;
    m->ResetOrder();
    if (!m->hasVisiblePopup())
        if (auto* screen = currentScreen()) screen->onEnableControl();
}

void BasePopup::runHideCompleted() {
    if (!hideCompletedCallback) return;
    // One run per hide; the callback may store a new one (a Show or Hide of its own).
    auto cb = std::move(hideCompletedCallback);
    hideCompletedCallback = nullptr;
    cb();
}

void BasePopup::ChangeSortOrder(int newSortOrder) {
    if (newSortOrder == -1) return;
    mSortOrder = newSortOrder;
    if (gameObject().parent()) platform::ui::setSiblingIndex(gameObject(), newSortOrder);
}

float BasePopup::GetAnimationClipDuration(const std::shared_ptr<platform::AnimationClip>& clip) const {
    auto* anim = animation.get();
    if (!anim || !clip) return 0;
    auto* c = anim->GetClip(clip->name);
    return c ? c->length : 0;
}

void BasePopup::checkListCache() {
    if (auto* m = manager()) {
        uistack::compact(m->cachePopup);
        uistack::remove(m->cachePopup, this);
    }
}

}  // namespace GamePlugins
