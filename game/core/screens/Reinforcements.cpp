/*
 * Offers a support fighter for the current battle. Initialize binds the two buttons and is meant
 * to run once; Active stores the battle and shows the popup; WatchAd hands that battle to
 * AirSupport, whose callback closes the popup.
 */
#include "game/core/screens/Reinforcements.h"

#include <fmt/format.h>

#include "game/core/battle/AirSupport.h"
#include "game/core/battle/BattleController.h"
#include "platform/Log.h"

namespace Tovu {

void Reinforcements::Initialize() {
    auto self = handle<Reinforcements>();
    if (platform::ui::Button* b = closeBtn.get()) b->onClick.AddListener([self] {
            if (Reinforcements* r = self.get()) r->Close();
        });
    if (platform::ui::Button* b = callHelp.get()) b->onClick.AddListener([self] {
            if (Reinforcements* r = self.get()) r->WatchAd();
        });
}

void Reinforcements::Active(BattleController* controller, int level) {
    if (platform::ui::Image* i = icon.get()) {
        // Level 1 takes avatar[0]. Testing level >= 1 first keeps a negative level from becoming a
        // huge index; out of range, the old sprite stays and the popup still opens.
        if (level >= 1 && std::size_t(level) <= avatar.size())
            i->sprite = avatar[std::size_t(level - 1)];
        else
            platform::Debug::LogWarning(fmt::format("Reinforcements: no avatar for a level-{} support fighter", level));
    }
    gameObject().SetActive(true);
    // A null controller clears the handle, so an earlier battle is not reused.
    battleController_ = controller ? controller->handle<BattleController>() : platform::Handle<BattleController>();
}

BattleController* Reinforcements::battleController() const { return battleController_.get(); }

void Reinforcements::Close() { gameObject().SetActive(false); }

void Reinforcements::WatchAd() {
    auto self = handle<Reinforcements>();
    AirSupport::Accept(battleController_.get(), [self] {
        if (Reinforcements* r = self.get()) r->Close();
    });
}

}  // namespace Tovu
