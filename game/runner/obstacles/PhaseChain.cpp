/*
 * Runs a cycle of tweens: Run rejects an empty list or a bad first index and builds one shared
 * state, then startPhase makes each tween and hooks the next step onto its end.
 */
#include "game/runner/obstacles/PhaseChain.h"

namespace Tovu {

namespace {

struct ChainState {
    std::vector<Phase> phases;
    HandOver handOver = HandOver::End;
    int loopFrom = 0;
};

void startPhase(const std::shared_ptr<ChainState>& chain, int index) {
    const Phase& phase = chain->phases[std::size_t(index)];
    platform::Tween t = phase.make ? phase.make() : platform::Tween{};
    if (!t.IsActive()) return;
    // With 3 phases and loopFrom 1 the order is 0, 1, 2, 1, 2 and so on.
    const int next = index + 1 < int(chain->phases.size()) ? index + 1 : chain->loopFrom;
    // Capturing the shared pointer keeps the phases alive while a tween can still call back.
    auto handOver = [chain, index, next] {
        const Phase& done = chain->phases[std::size_t(index)];
        if (done.afterEnd) done.afterEnd();
        startPhase(chain, next);
    };
    if (chain->handOver == HandOver::End)
        t.OnKill(handOver);
    else
        t.OnComplete(handOver);
}

}  // namespace

void PhaseChain::Run(std::vector<Phase> phases, int first, HandOver handOver, int loopFrom) {
    if (phases.empty() || first < 0 || first >= int(phases.size())) return;
    auto chain = std::make_shared<ChainState>();
    chain->phases = std::move(phases);
    chain->handOver = handOver;
    chain->loopFrom = loopFrom < 0 || loopFrom >= int(chain->phases.size()) ? 0 : loopFrom;
    startPhase(chain, first);
}

}  // namespace Tovu
