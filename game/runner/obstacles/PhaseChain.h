#pragma once
// The endless motion of a course hazard: a cycle of phases, each one tween,
// the next starting when the previous one ends (or only when it completes).
// A phase reads where its property stands when it is made, so relative
// targets are taken from that moment. A phase that can no longer be made
// (its object is gone) ends the chain.
#include <functional>
#include <memory>
#include <vector>

#include "platform/world/Tween.h"

namespace Tovu {

struct Phase {
    // Makes the phase's tween; an inactive tween ends the chain.
    std::function<platform::Tween()> make;
    // Runs when the phase hands over, just before the next phase is made.
    std::function<void()> afterEnd;
};

enum class HandOver { End, Completion };

class PhaseChain {
public:
    // Starts phase `first` of `phases`; the cycle then goes on by itself,
    // from phase `loopFrom` again after the last one.
    static void Run(std::vector<Phase> phases, int first, HandOver handOver, int loopFrom = 0);
};

}  // namespace Tovu
