#include "ads/bindings/MyAdsOpenBridge.h"

#include <cstddef>

#include "platform/ProcessState.h"

namespace davazi::sdk {

namespace {

// Length in UTF-16 code units of UTF-8 text: one per code point below U+10000,
// two above (a four-byte sequence). Bytes that do not start a sequence count as
// nothing, so continuation bytes are skipped.
std::size_t utf16Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80) continue;
        n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

template <typename E, typename... A>
void raiseIfSubscribed(E& event, const A&... args) {
    if (!event.empty()) event.raise(args...);
}

}  // namespace

void MyAdsOpenBridge::load(const std::string& path, bool /*isCache*/) {
    if (utf16Length(path) <= 4) raiseIfSubscribed(onLoadFail, std::string(kPathNotCorrect));
}

void MyAdsOpenBridge::CBLoaded() { raiseIfSubscribed(onLoaded); }
void MyAdsOpenBridge::CBLoadFail(const std::string& err) { raiseIfSubscribed(onLoadFail, err); }
void MyAdsOpenBridge::CBOpen() { raiseIfSubscribed(onOpen); }
void MyAdsOpenBridge::CBClose() { raiseIfSubscribed(onClose); }

void MyAdsOpenBridge::Awake() {
    if (!instance_.tryRegister(*this)) return;
    gameObject().setName(kObjectName);
    registerMessage("iOSCBLoaded", [this](const std::string& s) { iOSCBLoaded(s); });
    registerMessage("iOSCBLoadFail", [this](const std::string& s) { iOSCBLoadFail(s); });
    registerMessage("iOSCBOpen", [this](const std::string& s) { iOSCBOpen(s); });
    registerMessage("iOSCBClose", [this](const std::string& s) { iOSCBClose(s); });
}

void MyAdsOpenBridge::resetStatics() {
    instance_.reset();
    onLoaded.clear();
    onLoadFail.clear();
    onOpen.clear();
    onClose.clear();
}

TANDREL_PROCESS_RESET(resetMyAdsOpenBridge) { MyAdsOpenBridge::resetStatics(); }

}  // namespace davazi::sdk
