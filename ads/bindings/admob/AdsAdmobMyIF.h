/*
 * Declares the abstract command set through which a bridge drives one AdMob plugin object. Banner
 * formats are loaded, shown, hidden and destroyed, while full-screen formats are loaded and then
 * shown. Load commands return nothing, so their outcome has to arrive by another path, such as the
 * bridge's listener handlers. Full-screen shows answer with a bool, which banner shows do not.
 */
#pragma once
// The commands of the maker's AdMob plugin, as the AdMob bridges drive it.
#include <string>

namespace davazi::sdk {

class AdsAdmobMyIF {
public:
    // Virtual, so deleting an implementation through this interface runs its own destructor.
    virtual ~AdsAdmobMyIF() = default;

    virtual void Initialize() = 0;
    // The placement precedes adsId; both are strings, so swapped arguments would still compile.
    virtual void loadOpenAd(const std::string& placement, const std::string& adsId) = 0;
    virtual bool showOpenAd(const std::string& placement) = 0;
    virtual void showBanner(const std::string& placement, bool isCollapse, int pos, int width, int orien, bool iPad,
                            float dxCenter) = 0;
    virtual void loadBanner(const std::string& placement, bool isCollapse, const std::string& adsId, bool iPad) = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;
    virtual void showBannerCl(const std::string& placement, int pos, int width, int orien, bool iPad,
                              float dxCenter) = 0;
    virtual void loadBannerCl(const std::string& placement, const std::string& adsId, bool iPad) = 0;
    virtual void hideBannerCl() = 0;
    virtual void destroyBannerCl() = 0;
    // Here width is a float, unlike in the other two banner shows.
    virtual void showBannerRect(const std::string& placement, int pos, float width, float dxCenter,
                                float dyVertical) = 0;
    virtual void loadBannerRect(const std::string& placement, const std::string& adsId) = 0;
    virtual void hideBannerRect() = 0;
    virtual void destroyBannerRect() = 0;
    virtual void loadNativeFull(const std::string& placement, const std::string& adsId, int orient) = 0;
    virtual bool showNativeFull(const std::string& placement, int timeShowBtClose) = 0;
    virtual void clearCurrFull(const std::string& placement) = 0;
    virtual void loadFull(const std::string& placement, const std::string& adsId) = 0;
    virtual bool showFull(const std::string& placement) = 0;
    virtual void clearCurrGift(const std::string& placement) = 0;
    virtual void loadGift(const std::string& placement, const std::string& adsId) = 0;
    virtual bool showGift(const std::string& placement) = 0;
};

}  // namespace davazi::sdk
