#pragma once
// Ease curves of the tweening service: each maps the share of a tween's time
// that has passed (0 to 1) to the share of the way its value has gone. Every
// curve starts at 0 and ends at 1; the Back and Elastic curves overshoot on the
// way.
namespace platform {

enum class Ease {
    Unset = 0,  // the service's default curve (Tweens::defaultEase)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// The curve's value at `t`, clamped into [0, 1] first. Unset reads as Linear
// here: the service resolves its default before it evaluates.
float EaseEvaluate(Ease ease, float t);

}  // namespace platform
