/*
 * Drives a promotion cell from binding to animation. intitGame must come first, then show: it
 * takes a ready sprite or requests the first icon, and both ways lead to showSprite, which
 * activates the cell and requests the remaining frames. aniGame starts once the frame list has no
 * gaps. Image answers arrive later, so they are tied to the binding number current at the time of
 * the request.
 */
#include "commerce/PromoGame.h"

#include "foundation/ImageLoader.h"
#include "platform/AppsFlyer.h"
#include "platform/Device.h"
#include "sdk_hub/FIRhelper.h"

namespace davazi::sdk {

namespace {

constexpr float kFrameSeconds = 0.3f;
constexpr float kLastFrameExtraSeconds = 3.5f;

}  // namespace

// The number is captured at the request and compared at the answer. A request made under binding 4
// is ignored once intitGame or forgetPending has moved the cell to 5.
template <typename Fn>
auto PromoGame::guarded(Fn fn) {
    return [self = handle<PromoGame>(), binding = binding_, fn](std::shared_ptr<platform::Sprite> sp) {
        PromoGame* me = self.get();
        if (!me || me->binding_ != binding) return;
        fn(*me, std::move(sp));
    };
}

// binding_ is left at its initial value. The game record is duplicated because cells write loaded
// frames into it; the sprites already in it stay shared.
PromoGame::PromoGame(const PromoGame& other)
    : Copyable(other),
      gameOb(other.gameOb ? std::make_shared<PromoGameOb>(*other.gameOb) : nullptr),
      uiBt(other.uiBt),
      uiImg(other.uiImg),
      spDefault(other.spDefault),
      idxImg(other.idxImg),
      isani(other.isani),
      isLoadOk(other.isLoadOk) {}

void PromoGame::remapReferences(const platform::CloneMap& map) {
    uiBt = map.remap(uiBt);
    uiImg = map.remap(uiImg);
}

void PromoGame::intitGame(std::shared_ptr<PromoGameOb> g) {
    ++binding_;
    StopAllCoroutines();  // the frames of the earlier game
    isLoadOk = false;
    isani = false;
    idxImg = 0;
    gameOb = std::move(g);
    if (platform::ui::Button* bt = uiBt.get()) {
        // A cell can be bound repeatedly; without this, one tap would report the click once per
        // binding.
        bt->onClick.RemoveAllListeners();
        bt->onClick.AddListener([self = handle<PromoGame>()] {
            if (PromoGame* me = self.get()) me->onclickOtherGame();
        });
    }
}

void PromoGame::intitGame(platform::Handle<platform::ui::Button> bt, platform::Handle<platform::ui::Image> img,
                          std::shared_ptr<PromoGameOb> g) {
    uiBt = std::move(bt);
    uiImg = std::move(img);
    intitGame(std::move(g));
}

void PromoGame::onclickOtherGame() {
    if (gameOb && FIRhelper::Instance) FIRhelper::Instance->onClickPromoGame(gameOb);
}

void PromoGame::show(std::shared_ptr<platform::Sprite> sp) {
    platform::ui::Image* img = uiImg.get();
    if (!img || !gameOb || gameOb->listImgs.empty() || gameOb->getImg(0).empty()) return;
    if (sp) {
        showSprite(sp);
        return;
    }
    // The default picture is set without activating the object, so a hidden cell stays hidden
    // until showSprite runs. A failed load leaves this picture in place.
    img->sprite = spDefault;
    if (ImageLoader* loader = ImageLoader::Instance)
        loader->_loadimageSprite(gameOb->getImg(0), 100, 100,
                                 guarded([](PromoGame& me, std::shared_ptr<platform::Sprite> s) {
                                     if (s) me.showSprite(s);
                                 }));
}

void PromoGame::showSprite(const std::shared_ptr<platform::Sprite>& sp) {
    // Must be set before SetActive, since OnEnable skips the impression while it is false.
    isLoadOk = true;
    if (platform::ui::Image* img = uiImg.get()) img->sprite = sp;
    // The list restarts with frame 0 alone, so the slots added by loadNextImgs line up with the
    // indexes of listImgs.
    gameOb->ListTT = {sp};
    gameObject().SetActive(true);
    loadNextImgs();
}

void PromoGame::loadNextImgs() {
    isani = false;
    if (!gameOb || gameOb->listImgs.size() < 2) return;
    ImageLoader* loader = ImageLoader::Instance;
    for (std::size_t i = 1; i < gameOb->listImgs.size(); ++i) {
        // The empty slot keeps frame i at index i whatever order the answers come in, and marks
        // the frame as still missing.
        gameOb->ListTT.push_back(nullptr);
        if (!loader) continue;
        loader->_loadimageSprite(gameOb->listImgs[i], 100, 100,
                                 guarded([i](PromoGame& me, std::shared_ptr<platform::Sprite> s) {
                                     if (!s || !me.gameOb) return;
                                     auto& frames = me.gameOb->ListTT;
                                     if (i < frames.size())
                                         frames[i] = s;
                                     else
                                         frames.push_back(s);
                                     // With three addresses, an answer for frame 2 alone leaves
                                     // slot 1 empty and the icon still. One frame that fails to
                                     // load therefore keeps the animation from starting.
                                     for (const auto& f : frames)
                                         if (!f) return;
                                     if (me.isani) return;
                                     me.isani = true;
                                     me.idxImg = 0;
                                     me.StartCoroutine(me.aniGame());
                                 }));
    }
}

platform::Routine PromoGame::aniGame() {
    for (;;) {
        if (!gameOb || gameOb->ListTT.empty()) co_return;
        if (idxImg < 0 || std::size_t(idxImg) >= gameOb->ListTT.size()) idxImg = 0;
        if (platform::ui::Image* img = uiImg.get()) img->sprite = gameOb->ListTT[std::size_t(idxImg)];
        co_await platform::WaitForSeconds{kFrameSeconds};
        if (!gameOb) co_return;
        idxImg += 1;
        if (std::size_t(idxImg) >= gameOb->ListTT.size()) {
            idxImg = 0;
            co_await platform::WaitForSeconds{kLastFrameExtraSeconds};
        }
    }
}

void PromoGame::OnEnable() {
    if (!isLoadOk || !gameOb) return;
    platform::appsflyer::AppsFlyer::recordCrossPromoteImpression(
        gameOb->appid, "cross_promo_campaign", {{"af_promo_appid", platform::Application::identifier()}});
}

}  // namespace davazi::sdk
