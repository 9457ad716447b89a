#pragma once
// The air-support popup: a support fighter for a rewarded ad.
#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace Tovu {

class BattleController;

class Reinforcements : public platform::Component {
public:
    platform::Handle<platform::ui::Button> callHelp;
    platform::Handle<platform::ui::Button> closeBtn;
    platform::Handle<platform::ui::Image> icon;
    std::vector<std::shared_ptr<platform::Sprite>> avatar;  // by fighter level - 1

    void Initialize();
    // Shows the popup with the avatar of a level-`level` support fighter.
    void Active(BattleController* controller, int level);
    void Close();
    // Rewarded "call_support": on the reward the popup closes and the support fighter joins.
    void WatchAd();

    BattleController* battleController() const;

private:
    platform::Handle<BattleController> battleController_;
};

}  // namespace Tovu
