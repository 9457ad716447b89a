#pragma once
// The loading overlay: shown while the game waits for an interstitial to become
// ready, for at most 3 s of game time.
//
// showPgr(placement, cb) keeps both and shows the overlay's object and its
// parent. While a callback is held, each frame asks the ads hub whether an
// interstitial is ready for the placement (no hub: not ready); when one is, the
// caller is answered 1. Each time the overlay's object becomes active a 3 s wait
// starts; when it runs out with the overlay still up, the caller (if any) is
// answered 0. Either answer hides the object and its parent; hiding ends a wait
// still running.
//
// Every showPgr gets exactly one answer: the callback is dropped and the overlay
// hidden before the caller is told, so a caller that throws is not asked again
// and a caller that calls showPgr from its answer starts a fresh wait. A
// showPgr while a callback is still held keeps the wait already running and
// replaces the callback; the caller it replaces is answered 0 (it gave up).
#include <string>

#include "ads/orchestration/AdCallBack.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class LoadingAdsCtr : public platform::Component {
public:
    static constexpr float kWaitSeconds = 3.0f;

    onSHowPgr _cb;
    std::string placement;

    void showPgr(const std::string& placement, onSHowPgr cb);

    void OnEnable() override;
    void Update() override;

private:
    static platform::Routine waitReady(platform::Handle<LoadingAdsCtr> self);
    // Drops the callback, hides the overlay, then answers the dropped callback.
    void finish(int state);
    void hide();
    static void answer(const onSHowPgr& cb, int state);
};

}  // namespace davazi::sdk
