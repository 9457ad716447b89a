// Feeds arbitrary placement texts ('#'-separated lines) into placement
// dictionaries, as an adapter builds them from the stored configuration. A bad
// line may raise its format error; nothing may crash, and no record may be left
// without an ad-unit id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "ads/orchestration/AdPlacement.h"
#include "foundation/TextUtil.h"

using namespace davazi::sdk;

template <typename T>
static void feed(const std::string& text) {
    std::map<std::string, std::shared_ptr<T>> dic;
    for (auto line : text::split(text, '#')) {
        try {
            AdPlacementLines::addAdPlacement(dic, std::string(line));
        } catch (const std::exception&) {
            // A malformed high-priority index ends the pass, as the adapters do.
            break;
        }
    }
    for (const auto& [name, rec] : dic) {
        if (!rec || rec->adECPM.list.empty()) std::abort();
        for (const auto& item : rec->adECPM.list)
            if (!item || item->adsId.empty()) std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    feed<AdPlacementFull>(input);
    feed<AdPlacementBanner>(input);
    feed<AdPlacementNative>(input);
    return 0;
}
