#pragma once
// The twelve commands of the maker's myTarget and Yandex ad plugins: banners,
// interstitials ("full") and rewarded ads ("gift").
#include <string>

namespace davazi::sdk {

class NetworkPluginIF {
public:
    virtual ~NetworkPluginIF() = default;
    virtual void Initialize() = 0;
    virtual void addTestDevice(const std::string& deviceId) = 0;
    virtual void setTestMode(bool isTestMode) = 0;
    virtual void setBannerPos(int pos, int width, float dxCenter) = 0;
    virtual void showBanner(const std::string& adsId, int pos, int width, int orien, bool iPad, float dxCenter) = 0;
    virtual void hideBanner() = 0;
    virtual void clearCurrFull() = 0;
    virtual void loadFull(const std::string& adsId) = 0;
    virtual bool showFull() = 0;
    virtual void clearCurrGift() = 0;
    virtual void loadGift(const std::string& adsId) = 0;
    virtual bool showGift() = 0;
};

}  // namespace davazi::sdk
