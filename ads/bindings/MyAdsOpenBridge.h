#pragma once
// The bridge of the maker's own open-ad plugin: a scene component held as a
// singleton (the first one created registers itself and renames its object
// "MyAdsOpenBridge") with four static events. Unlike the other plugin bridges it
// raises its events at once, on the thread of its caller, with no queue between:
// a failing subscriber makes the raising call fail. An event without subscribers
// is skipped. Events may be subscribed and unsubscribed from any thread.
//
// Its only behaviour of its own: load refuses a path of 4 UTF-16 units or fewer
// with onLoadFail("Path not correct"). show answers false; nothing reaches Java.
#include <memory>
#include <string>

#include "ads/bindings/BridgeInstance.h"
#include "platform/Event.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class MyAdsOpenBridge : public platform::Component {
public:
    static constexpr const char* kObjectName = "MyAdsOpenBridge";
    static constexpr const char* kPathNotCorrect = "Path not correct";

    inline static platform::SharedEvent<> onLoaded;
    inline static platform::SharedEvent<const std::string&> onLoadFail;
    inline static platform::SharedEvent<> onOpen;
    inline static platform::SharedEvent<> onClose;

    // The registered bridge while its scene object lives, else nullptr. Main thread.
    static MyAdsOpenBridge* Instance() { return instance_.get(); }
    // The registered bridge, held for the caller (any thread).
    static std::shared_ptr<MyAdsOpenBridge> liveFromAnyThread() { return instance_.lockFromAnyThread(); }

    // `path` holds UTF-8; a missing path is the empty text.
    void load(const std::string& path, bool isCache);
    bool show(const std::string& path, int flagBtNo, int isFull) { return false; }
    void loadAndShow(const std::string& path, bool isCache, int flagBtNo, int isFull) {}

    void CBLoaded();
    void CBLoadFail(const std::string& err);
    void CBOpen();
    void CBClose();

    // Messages of the plugin's iOS side, addressed to "MyAdsOpenBridge".
    void iOSCBLoaded(const std::string& description) { CBLoaded(); }
    void iOSCBLoadFail(const std::string& err) { CBLoadFail(err); }
    void iOSCBOpen(const std::string& description) { CBOpen(); }
    void iOSCBClose(const std::string& description) { CBClose(); }

    void Awake() override;
    void OnDestroy() override { instance_.unregister(*this); }

    // A fresh process: no bridge registered, no subscriber.
    static void resetStatics();

private:
    inline static BridgeInstance<MyAdsOpenBridge> instance_;
};

}  // namespace davazi::sdk
