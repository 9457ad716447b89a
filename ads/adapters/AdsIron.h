#pragma once
// The ironSource adapter: the network is not in this build, so it answers as
// an absent network (AbsentNetworkAdapter). Network id 3, name "iron". Its
// initialisation handler and check are kept for a build that carries the
// network; nothing here subscribes or calls them.
#include <cstdint>
#include <string>

#include "ads/adapters/AbsentNetworkAdapter.h"

namespace davazi::sdk {

class AdsIron : public AbsentNetworkAdapter {
public:
    bool isInitAds = false;
    std::int32_t statusLoadBanner = 0;
    std::int32_t posBnCurr = -1;
    bool isAdsInited = false;
    static inline bool isCallInit = false;  // shared by every instance (reset with the process)
    bool isAllowInit = false;

    std::string getname() override { return "iron"; }
    // Looks the placement up first; with or without one, the load fails.
    void loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) override;

    void onShowCmp(int state, const std::string& des) {}
    void addEvent() {}
    void checkInit();
    // The SDK's initialised notification: queues the first preloads and the
    // hub's readiness 0.1 s later.
    void SdkInitializationCompletedEvent();
};

}  // namespace davazi::sdk
