// Feeds arbitrary text to the store's file reader; whatever it accepts must
// write out and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/LogCapture.h"
#include "host/Store.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    host::Store::open("");
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (host::Store::loadFromText(text)) {
        const std::string once = host::Store::toText();
        if (!host::Store::loadFromText(once)) std::abort();
        if (host::Store::toText() != once) std::abort();
    }
    host::LogCapture::clear();
    return 0;
}
