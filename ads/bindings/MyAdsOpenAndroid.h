#pragma once
// The Android side of the open-ad plugin: a plain class that holds the plugin's
// Java names, makes no Java object and sends no command (no Java code can reach
// it). Its four listener-named methods forward to the registered, live
// MyAdsOpenBridge and do nothing otherwise.
#include <string>

#include "ads/bindings/MyAdsOpenIF.h"

namespace davazi::plugin::Android {

class MyAdsOpenAndroid : public sdk::MyAdsOpenIF {
public:
    static constexpr const char* MyAdsOpenName = "davazi.plugin.myopenads.MyAdsOpen";
    static constexpr const char* IFMyAdsOpenName = "davazi.plugin.myopenads.IFMyAdsOpen";

    void load(const std::string& path, bool isCache) override {}
    bool show(const std::string& path, int flagBtNo, int isFull) override { return false; }
    void loadAndShow(const std::string& path, bool isCache, int flagBtNo, int isFull) override {}

    void onLoaded();
    void onLoadFail(const std::string& err);
    // The plugin's start report: the bridge's open event.
    void onStart();
    void onClose();
};

}  // namespace davazi::plugin::Android
