/*
 * Cuts a number to an upper bound and warns when it does; a value equal to the bound, or negative,
 * passes unchanged.
 */
#include "foundation/PlayBounds.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace davazi::sdk {

std::int32_t atMostForPlay(std::string_view key, std::int32_t value, std::int32_t most, std::string_view unit) {
    if (value <= most) return value;
    platform::Debug::LogWarning(fmt::format("mysdk: {}={} is more than {} {}; {} is used", key, value, most, unit, most));
    return most;
}

}  // namespace davazi::sdk
