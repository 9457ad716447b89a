/*
 * Sets up one house ad at a time, with its link, close control and image, and keeps a previous
 * set-up from reaching into the new one.
 */
#include "commerce/MyOpenAdsStaticCtrl.h"

#include "commerce/LinkGuard.h"
#include "foundation/ImageLoader.h"

namespace davazi::sdk {

void MyOpenAdsStaticCtrl::initAds(bool close, const std::string& imgurl, const std::string& linkstore) {
    ++setup_;
    _link = linkstore;
    // Otherwise, with set-ups at 0 s and 2 s, the first timer would show the control 1 s into the
    // second.
    StopAllCoroutines();  // the close control of an earlier set-up
    if (platform::GameObject* bt = btCclose.get()) bt->SetActive(false);
    if (close) StartCoroutine(showClose());
    // The image of an earlier set-up that arrives late is not shown.
    ImageLoader::LoadImageSprite(imgurl, 720, 1280,
                                 [self = handle<MyOpenAdsStaticCtrl>(), setup = setup_](std::shared_ptr<platform::Sprite> s) {
                                     // The popup may be gone when the image arrives, so it is
                                     // reached through a handle. A null sprite leaves the present
                                     // image.
                                     MyOpenAdsStaticCtrl* me = self.get();
                                     if (!me || !s || me->setup_ != setup) return;
                                     if (platform::ui::Image* img = me->imgBg.get()) img->sprite = s;
                                 });
}

platform::Routine MyOpenAdsStaticCtrl::showClose() {
    co_await platform::WaitForSeconds{kCloseDelaySeconds};
    if (platform::GameObject* bt = btCclose.get()) bt->SetActive(true);
}

void MyOpenAdsStaticCtrl::onClickAds() {
    // The close handler runs first, even when the link is then refused.
    if (isClose) OnCloseClick();
    LinkGuard::openLink(_link, "house ad");
}

}  // namespace davazi::sdk
