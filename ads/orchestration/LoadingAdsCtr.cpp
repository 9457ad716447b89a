/*
 * Holds one waiting caller at a time; the per-frame ready check and the timed routine both settle
 * it through finish, and _cb, empty when nobody waits, is the state they share.
 */
#include "ads/orchestration/LoadingAdsCtr.h"

#include <exception>
#include <utility>

#include "ads/orchestration/AdsHelper.h"
#include "platform/Log.h"

namespace davazi::sdk {

using platform::Debug;

void LoadingAdsCtr::showPgr(const std::string& pl, onSHowPgr cb) {
    onSHowPgr replaced = std::move(_cb);
    // Set before the activation below, so that OnEnable and the first Update already see the new
    // caller and placement.
    _cb = std::move(cb);
    placement = pl;
    gameObject().SetActive(true);
    if (auto* parent = gameObject().parent()) parent->SetActive(true);
    // The earlier caller would otherwise wait for an answer that never comes.
    if (replaced) answer(replaced, 0);
}

void LoadingAdsCtr::OnEnable() { StartCoroutine(waitReady(handle<LoadingAdsCtr>())); }

platform::Routine LoadingAdsCtr::waitReady(platform::Handle<LoadingAdsCtr> self) {
    co_await platform::WaitForSeconds{kWaitSeconds};
    // The overlay may have been destroyed during the wait, so the handle is looked up before
    // anything is touched.
    LoadingAdsCtr* ctr = self.get();
    if (ctr && ctr->gameObject().activeInHierarchy()) ctr->finish(0);
}

void LoadingAdsCtr::Update() {
    if (!_cb) return;
    AdsHelper* hub = AdsHelper::Instance;
    if (hub && !hub->isDestroyed() && hub->isFull4Show(placement, false, true)) finish(1);
}

void LoadingAdsCtr::finish(int state) {
    onSHowPgr cb = std::move(_cb);
    // A moved-from callback is not certain to be empty, and Update tests _cb.
    _cb = nullptr;
    hide();
    if (cb) answer(cb, state);
}

void LoadingAdsCtr::hide() {
    gameObject().SetActive(false);
    if (auto* parent = gameObject().parent()) parent->SetActive(false);
}

void LoadingAdsCtr::answer(const onSHowPgr& cb, int state) {
    try {
        cb(state);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("LoadingAdsCtr: the caller's answer failed: ") + e.what());
    } catch (...) {
        Debug::LogError("LoadingAdsCtr: the caller's answer failed");
    }
}

}  // namespace davazi::sdk
