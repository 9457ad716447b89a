#pragma once
// The list of other games: numOfItem cells copied from one template cell under
// its parent, filled with the promoted games in rotation each time the list is
// shown.
#include <cstdint>
#include <memory>
#include <vector>

#include "commerce/PromoGame.h"
#include "platform/Image.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class ListOtherGame : public platform::Component {
public:
    platform::Handle<platform::GameObject> obList;
    std::shared_ptr<platform::Sprite> spGameDef;
    std::int32_t numOfItem = 3;
    platform::Handle<PromoGame> obPref;
    bool isStart = false;
    std::vector<platform::Handle<PromoGame>> listGames;

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    void showListOther();
};

}  // namespace davazi::sdk
