#pragma once
// A battle level with its battle screen built as the game builds it (catalogue
// on the shipped allied pieces, unlock card, offers) and the ads hub on one
// scripted network, so that rewarded offers can be played to their end.
//
// The ads scene is built in extendScene(), before the first frame: once the
// scene runs, a component is woken as soon as it is added, and the hub takes
// its adapters from its slots when it wakes, before the scene builder has
// filled them; a hub built after the first frame has no network to show on.
#include <functional>
#include <string>
#include <vector>

#include "BattleScene.h"
#include "app/standins/ScriptedNetwork.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/audio/AudioPrefab.h"
#include "game/core/flow/GameManager.h"
#include "game/core/screens/BattlePanelWidgets.h"
#include "support/AdsHubScene.h"

namespace battletest {

class BattleScreenTest : public BattleSceneTest {
protected:
    using ScriptedNetwork = app::standins::ScriptedNetwork;
    static constexpr int kNet = 3;

    void extendScene() override {
        platform::GameObject::Create("GameManager")->AddComponent<Tovu::GameManager>();
        audio = Tovu::BuildAudioManager(shippedData().sounds);
        Tovu::BuildBattlePanel(*panel, allyCatalogue());
        ads.build({.networks = {kNet}});
    }
    void SetUp() override {
        BattleSceneTest::SetUp();
        ads.hub->currConfig.giftStepShowCircle = {kNet};
        ads.hub->currConfig.giftStepShowRe = {};
        ads.hub->initListGift();
    }

    // The pieces the screen's catalogue shows.
    virtual const Tovu::ChessContainerSO* allyCatalogue() const { return &shippedData().catalogues.allyContainer; }

    // Lets the next rewarded ad of `placement` show at once and run to its reward.
    void readyAd(const std::string& placement) {
        ads.hub->tGiftShow = 0;
        ads.net(kNet).script("gift_" + placement).show = ScriptedNetwork::ShowScript{};
        ads.net(kNet).setLoaded(ScriptedNetwork::Kind::Gift, "gift_" + placement);
    }

    using NoReward = testsupport::NoReward;
    static const std::vector<NoReward>& noRewardCases() { return testsupport::noRewardCases(); }
    // Readies the rewarded ad of `placement` to end as `c` says.
    void readyNoReward(const NoReward& c, const std::string& placement) {
        ads.hub->tGiftShow = 0;
        c.setup(ads.net(kNet), "gift_" + placement);
    }

    static bool shown(const platform::GameObject* o) { return o && o->activeInHierarchy(); }
    // The one-shot sounds started so far, oldest first.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& r : audio->soundSource.get()->records().entries()) out.push_back(r.clip);
        return out;
    }

    AudioManager* audio = nullptr;

    testsupport::AdsHubScene ads;
};

}  // namespace battletest
