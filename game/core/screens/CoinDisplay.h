#pragma once
// The coin and level display above the panels. Its inner working is built
// later; the registry initialises it and the level creation refreshes it.
#include "platform/Scene.h"

namespace Tovu {

class CoinDisplay : public platform::Component {
public:
    void Initialize();
    // Shows the stored gold balance and level.
    void UpdateDisplay();
};

}  // namespace Tovu
