#include "game/core/screens/Reinforcements.h"

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "game/core/battle/BattleController.h"
#include "platform/Log.h"

namespace Tovu {

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using davazi::sdk::GameRes;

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
        if (level >= 1 && std::size_t(level) <= avatar.size())
            i->sprite = avatar[std::size_t(level - 1)];
        else
            platform::Debug::LogWarning(fmt::format("Reinforcements: no avatar for a level-{} support fighter", level));
    }
    gameObject().SetActive(true);
    battleController_ = controller ? controller->handle<BattleController>() : platform::Handle<BattleController>();
}

BattleController* Reinforcements::battleController() const { return battleController_.get(); }

void Reinforcements::Close() { gameObject().SetActive(false); }

void Reinforcements::WatchAd() {
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads) return;
    auto self = handle<Reinforcements>();
    ads->showGift("call_support", GameRes::LevelCommon(),
                  [self](AD_State state) {
                      if (state != AD_State::AD_REWARD_OK) return;
                      Reinforcements* r = self.get();
                      if (!r) return;
                      r->Close();
                      if (BattleController* b = r->battleController_.get()) b->AcceptSupport();
                  },
                  true);
}

}  // namespace Tovu
