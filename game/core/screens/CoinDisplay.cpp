#include "game/core/screens/CoinDisplay.h"

namespace Tovu {

void CoinDisplay::Initialize() {}

void CoinDisplay::UpdateDisplay() {}

}  // namespace Tovu
