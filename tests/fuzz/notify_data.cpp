// Feeds arbitrary text to the local-notification resource reader. It never
// crashes, and the text handed to the plugin reads back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "host/LogCapture.h"
#include "platform/Log.h"
#include "sdk_hub/NotifyObject.h"

// Text the reader refuses ends the run quietly. Accepted text is written out, read again and
// compared entry by entry, and a difference aborts so that the fuzzer records the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto notify = davazi::sdk::NotifyObject::fromText(text);
    if (notify) {
        (void)notify->getGroupNoti();
        const std::string out = notify->data2String();
        // A list without entries must be written as an empty text, not as "[]".
        if (notify->data.empty()) {
            if (!out.empty()) std::abort();
        } else {
            // The written text is only the value of "data", so it is wrapped in an object again
            // before the reader gets it.
            const auto back = davazi::sdk::NotifyObject::fromText("{\"data\":" + out + "}");
            // Equal sizes are checked first, which keeps the shared index below valid in both
            // lists.
            if (!back || back->data.size() != notify->data.size()) std::abort();
            for (std::size_t i = 0; i < back->data.size(); ++i) {
                const auto& a = notify->data[i];
                const auto& b = back->data[i];
                if (a.id != b.id || a.hour != b.hour || a.minus != b.minus || a.repeat != b.repeat ||
                    a.titleNoti != b.titleNoti || a.msgNoti != b.msgNoti)
                    std::abort();
            }
        }
    }
    host::LogCapture::clear();
    return 0;
}
