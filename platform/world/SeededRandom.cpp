// A small self-contained generator (SplitMix64): fast, well spread, and the
// same on every platform.
#include "platform/world/SeededRandom.h"

namespace platform {

SeededRandom::SeededRandom(std::int64_t seed) : state_(static_cast<std::uint64_t>(seed)) {}

std::uint64_t SeededRandom::nextBits() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SeededRandom::Next() { return Next(0, 0x7FFFFFFF); }

int SeededRandom::Next(int maxExclusive) { return Next(0, maxExclusive); }

int SeededRandom::Next(int minInclusive, int maxExclusive) {
    // An empty range returns before drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);  // < 2^32
    // Both factors are below 2^32, so the product fits 64 bits; its high half is below span. With
    // span 10, a draw of 0x80000000 gives 5.
    const std::uint64_t offset = ((nextBits() >> 32) * span) >> 32;
    return int(std::int64_t(minInclusive) + std::int64_t(offset));
}

// Takes 53 bits, which a double holds exactly, over 2^53, so the largest result stays below 1.
double SeededRandom::NextDouble() { return double(nextBits() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace platform
