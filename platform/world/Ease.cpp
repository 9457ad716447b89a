// The ease curves, as the usual closed forms.
#include "platform/world/Ease.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // about 10 % overshoot
// inOut halves the curve and its dip with it, so the larger constant brings the overshoot back to
// about 10 %.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature that reach 1 where they meet, at t = 1/d, 2/d and 2.5/d. For t
// = 0.5 the second applies: t becomes about -0.045 and the result is 0.016 + 0.75 = 0.766.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float outElastic(float t) {
    // The ends are returned directly because the formula gives about 1.0005 at t = 1.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    constexpr float c = (2 * kPi) / 3;
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
}

// outElastic turned about the middle, 1 - outElastic(1 - t); here the formula misses at t = 0, by
// about -0.0005.
float inElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    constexpr float c = (2 * kPi) / 3;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c);
}

// In-out from an "in" curve: the in curve on the first half, mirrored on the second.
template <typename F>
float inOut(F in, float t) {
    // The halves meet at 0.5 only if in(1) is 1. With x * x, t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

}  // namespace

float EaseEvaluate(Ease ease, float t) {
    // The clamp also keeps the square roots of the Circ curves from negative arguments.
    if (!(t > 0)) t = 0;  // NaN too
    if (t > 1) t = 1;
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return inOut([](float x) { return x * x; }, t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return inOut([](float x) { return x * x * x; }, t);
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return inOut([](float x) { return x * x * x * x; }, t);
        case Ease::InQuint: return std::pow(t, 5.0f);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint: return inOut([](float x) { return std::pow(x, 5.0f); }, t);
        // Without the test t = 0 would give 2^-10, about 0.001, instead of 0.
        case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            // The guard sits in the lambda because inOut calls it with 0 at both ends.
            return inOut([](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); }, t);
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc: return inOut([](float x) { return 1 - std::sqrt(1 - x * x); }, t);
        case Ease::InElastic: return inElastic(t);
        case Ease::OutElastic: return outElastic(t);
        case Ease::InOutElastic: return inOut(inElastic, t);
        // Dips below 0 before it rises: t = 0.5 gives 0.338 - 0.425, about -0.088.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return inOut([](float x) { return x * x * ((kBackInOut + 1) * x - kBackInOut); }, t);
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOut([](float x) { return 1 - outBounce(1 - x); }, t);
    }
    // Reached only by a value that is no enumerator; it reads as linear.
    return t;
}

}  // namespace platform
