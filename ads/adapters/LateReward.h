#pragma once
// The end of a rewarded show. Networks report the reward and the dismissal in
// either order: the reward may come a moment after the ad has closed. A
// dismissal that comes without the reward therefore waits up to kWaitSeconds of
// unscaled time for it before it answers. Either way the show's callback hears
// AD_REWARD_OK or AD_REWARD_FAIL and then AD_CLOSE, together, through the
// main-thread queue. A reward reported after the wait pays nothing, and a show
// that starts while an earlier close still waits answers that close first,
// without its reward.
//
// Main thread only. The pending answer lives in the queue, not in the adapter,
// so it is given even when the adapter is gone by then.
#include <memory>

#include "ads/orchestration/AdCallBack.h"

namespace davazi::sdk {

class LateReward {
public:
    static constexpr double kWaitSeconds = 1.0;

    // A rewarded show was accepted.
    void showStarted();
    // The network reported a reward. True when it completed a waiting close,
    // which is then answered with the reward.
    bool rewarded();
    // The show's dismissal with its callback; `earned`: the reward came before it.
    void dismissed(AdCallBack cb, bool earned);
    // A close is waiting for its reward.
    bool waiting() const { return waiting_ && !waiting_->done; }

private:
    struct Close {
        AdCallBack cb;
        double until = 0;
        bool done = false;
    };
    static void answer(Close& close, bool earned);
    static void checkLater(const std::shared_ptr<Close>& close);
    std::shared_ptr<Close> waiting_;
};

}  // namespace davazi::sdk
