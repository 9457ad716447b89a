#pragma once
// One promotion cell: a button whose image shows a promoted game's icon, cycles
// through the icon's frames, reports an impression when it becomes visible with
// an icon, and hands a tap to the promotion list.
#include <cstdint>
#include <memory>

#include "commerce/PromoGameOb.h"
#include "platform/Image.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

class PromoGame : public platform::Copyable<PromoGame> {
public:
    PromoGame() = default;
    // A copy holds a copy of the bound game (its frames are the copy's own) and
    // none of the original's pending image answers.
    PromoGame(const PromoGame& other);
    // The button and image inside the copied cell become the copy's.
    void remapReferences(const platform::CloneMap& map) override;

    std::shared_ptr<PromoGameOb> gameOb;
    platform::Handle<platform::ui::Button> uiBt;
    platform::Handle<platform::ui::Image> uiImg;
    std::shared_ptr<platform::Sprite> spDefault;
    std::int32_t idxImg = 0;
    bool isani = false;
    bool isLoadOk = false;

    // Binds a game: resets the frames and makes the button's only listener the
    // promotion click. Image answers for an earlier binding are dropped.
    void intitGame(std::shared_ptr<PromoGameOb> g);
    void intitGame(platform::Handle<platform::ui::Button> bt, platform::Handle<platform::ui::Image> img,
                   std::shared_ptr<PromoGameOb> g);
    // Shows the bound game with `sp`, or with spDefault while its first icon loads.
    void show(std::shared_ptr<platform::Sprite> sp);
    // Drops the binding's pending image answers (a hidden cell stays hidden).
    void forgetPending() { ++binding_; }

    void onclickOtherGame();
    void OnEnable() override;

private:
    void showSprite(const std::shared_ptr<platform::Sprite>& sp);
    void loadNextImgs();
    platform::Routine aniGame();
    // A callback that runs `fn` only while this cell lives and still holds the same binding.
    template <typename Fn>
    auto guarded(Fn fn);

    std::uint64_t binding_ = 0;
};

}  // namespace davazi::sdk
