// The floor-list placement builders of the myTarget and Yandex adapters.
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "ads/adapters/AdsMyTarget.h"
#include "ads/adapters/AdsMyYandex.h"
#include "ads/orchestration/AdsHelper.h"
#include "platform/Log.h"

namespace davazi::sdk {
namespace {

// Returns a reference into the hub, so nothing is copied. A null hub becomes an exception, which
// the guarded callers below turn into a log line instead of a null dereference.
ObjectAdsCf& configOf(AdsHelper* hub) {
    if (!hub) throw std::runtime_error("no ads hub");
    return hub->currConfig;
}

// Runs one builder step and logs the prefix followed by the exception's text. Only exceptions
// derived from std::exception stop here; anything else still reaches the caller.
template <typename F>
void guarded(const char* logPrefix, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        platform::Debug::Log(fmt::format("{}{}", logPrefix, e.what()));
    }
}

}  // namespace

void AdsMyTarget::initBanner() {
    guarded("mysdk: bn mytarget initBanner ex=", [this] {
        // The configuration is looked up inside the lambda, so a missing hub is caught by guarded
        // as well. Moved out into an argument of guarded, the same lookup would throw past it.
        placementFromFloor(dicPLBanner, configOf(hub()).mytargetStepFloorECPMBanner, PLBnDefault);
    });
}
void AdsMyTarget::initFull() {
    guarded("mysdk: mytarget initFull ex=", [this] {
        placementFromFloor(dicPLFull, configOf(hub()).mytargetStepFloorECPMFull, PLFullDefault);
    });
}
void AdsMyTarget::initGift() {
    guarded("mysdk: ads gift mytarget initGift ex=", [this] {
        placementFromFloor(dicPLGift, configOf(hub()).mytargetStepFloorECPMGift, PLGiftDefault);
    });
}

void AdsMyYandex::initBanner() {
    guarded("mysdk: bn myYandex initBanner ex=", [this] {
        placementFromFloor(dicPLBanner, configOf(hub()).yandexStepFloorECPMBanner, PLBnDefault);
    });
}
void AdsMyYandex::initFull() {
    guarded("mysdk: full myYandex initFull ex=", [this] {
        placementFromFloor(dicPLFull, configOf(hub()).yandexStepFloorECPMFull, PLFullDefault);
    });
}
void AdsMyYandex::initGift() {
    guarded("mysdk: gift myYandex initGift ex=", [this] {
        placementFromFloor(dicPLGift, configOf(hub()).yandexStepFloorECPMGift, PLGiftDefault);
    });
}

}  // namespace davazi::sdk
