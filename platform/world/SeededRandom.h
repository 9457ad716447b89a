#pragma once
// A random generator of its own, for code that seeds its draws itself (the
// engine's Random follows the app's seed instead). One seed always gives the
// same draws; two generators never share state.
#include <cstdint>

namespace platform {

class SeededRandom {
public:
    explicit SeededRandom(std::int64_t seed);

    // Uniform over 0 .. 2^31 - 2.
    int Next();
    // Uniform over 0 .. maxExclusive - 1; 0 when maxExclusive is 1 or less.
    int Next(int maxExclusive);
    // Uniform over minInclusive .. maxExclusive - 1; minInclusive when the range
    // is empty.
    int Next(int minInclusive, int maxExclusive);
    // Uniform over [0, 1).
    double NextDouble();

private:
    std::uint64_t nextBits();
    std::uint64_t state_;
};

}  // namespace platform
