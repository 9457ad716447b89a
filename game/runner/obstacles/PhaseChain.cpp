#include "game/runner/obstacles/PhaseChain.h"

namespace Tovu {

void PhaseChain::Run(std::vector<Phase> phases, int first, HandOver handOver) {}

}  // namespace Tovu
