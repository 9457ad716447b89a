// Feeds arbitrary text to the event log's retry-file reader. It never crashes,
// keeps at most the queue cap, and every record it keeps writes back to a line
// that reads to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/LogCapture.h"
#include "platform/Log.h"
#include "sdk_hub/LogEventApi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A fixed "now" and the extremes, so the age test sees every kind of id.
    for (std::int64_t now : {std::int64_t(1736935200000), INT64_MIN, INT64_MAX}) {
        const auto records = Myapi::LogEventApi::parseLogText(text, now);
        if (records.size() > Myapi::LogEventApi::kMaxQueue) std::abort();
        for (const auto& r : records) {
            Myapi::ObjectLog back;
            if (!back.fromData(r.toString())) std::abort();
            if (back.logId != r.logId || back.tryCount != r.tryCount || back.url != r.url ||
                back.jsonData != r.jsonData)
                std::abort();
        }
    }
    host::LogCapture::clear();
    return 0;
}
