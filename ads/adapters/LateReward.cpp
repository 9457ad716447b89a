#include "ads/adapters/LateReward.h"

#include <utility>

#include "foundation/AdsProcessCB.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace davazi::sdk {

namespace {

// Queues `states` to `cb` as one entry, so nothing comes between them.
void postInOrder(AdCallBack cb, AD_State first, AD_State second) {
    if (!cb) return;
    auto run = [cb = std::move(cb), first, second] {
        cb(first);
        cb(second);
    };
    if (!AdsProcessCB::Exists()) {
        platform::Debug::LogWarning("mysdk: ads reward no main-thread queue, answered at once");
        run();
        return;
    }
    AdsProcessCB::Instance().Enqueue(std::move(run));
}

}  // namespace

void LateReward::answer(Close& close, bool earned) {
    if (close.done) return;
    close.done = true;
    postInOrder(std::move(close.cb), earned ? AD_State::AD_REWARD_OK : AD_State::AD_REWARD_FAIL, AD_State::AD_CLOSE);
    close.cb = nullptr;
}

void LateReward::checkLater(const std::shared_ptr<Close>& close) {
    const double left = close->until - platform::Time::unscaledTime();
    if (left <= 1e-6 || !AdsProcessCB::Exists()) {
        if (!close->done) platform::Debug::Log("mysdk: ads reward none came after the close");
        answer(*close, false);
        return;
    }
    // The queue waits on a clock that also runs in the background: the unscaled
    // time left is looked at again when the entry comes due.
    AdsProcessCB::Instance().Enqueue(
        [close] {
            if (!close->done) checkLater(close);
        },
        static_cast<float>(left));
}

void LateReward::showStarted() {
    if (waiting()) answer(*waiting_, false);
    waiting_ = nullptr;
}

bool LateReward::rewarded() {
    if (!waiting()) return false;
    answer(*waiting_, true);
    waiting_ = nullptr;
    return true;
}

void LateReward::dismissed(AdCallBack cb, bool earned) {
    showStarted();  // an earlier close still waiting is over
    if (earned || !cb) {
        postInOrder(std::move(cb), earned ? AD_State::AD_REWARD_OK : AD_State::AD_REWARD_FAIL, AD_State::AD_CLOSE);
        return;
    }
    waiting_ = std::make_shared<Close>();
    waiting_->cb = std::move(cb);
    waiting_->until = platform::Time::unscaledTime() + kWaitSeconds;
    checkLater(waiting_);
}

}  // namespace davazi::sdk
