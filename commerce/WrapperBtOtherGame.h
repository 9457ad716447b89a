#pragma once
// The single promotion button: one cell that keeps its promoted game for at
// least 90 s before it asks for the next, preferring a game whose icon is
// already in the download cache.
#include <cstdint>
#include <memory>

#include "commerce/PromoGame.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class WrapperBtOtherGame : public platform::Component {
public:
    static constexpr std::int64_t kKeepGameMs = 90000;

    std::int64_t timeShoPromogame = 0;  // device clock (ms) of the last choice
    platform::Handle<PromoGame> gameOther;
    std::shared_ptr<PromoGameOb> gameProCurr;
    bool isfirst = true;

    void Start() override;
    void OnEnable() override;
    void showPromoGame();
};

}  // namespace davazi::sdk
