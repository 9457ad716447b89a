#pragma once
// The Android plugin's local clock for purchases and promotion: milliseconds,
// or 0 when the plugin cannot be asked (the failure is logged).
#include <cstdint>

namespace davazi::sdk::DeviceClock {

std::int64_t localMillis();

}  // namespace davazi::sdk::DeviceClock
