#pragma once
// Remote and stored values that hold the player up (a wait, a gap between
// rewarded offers) are cut to what the game can play: a value above its upper
// bound is replaced by the bound, with a warning that names the key, so a
// hostile or mistyped configuration cannot keep the game waiting for ever.
// Lower bounds stay with each reader, as its own rules give them.
#include <cstdint>
#include <string_view>

namespace davazi::sdk {

// `value` when it is at most `most`; else `most`, with the warning
// "mysdk: <key>=<value> is more than <most> <unit>; <most> is used".
std::int32_t atMostForPlay(std::string_view key, std::int32_t value, std::int32_t most, std::string_view unit);

}  // namespace davazi::sdk
