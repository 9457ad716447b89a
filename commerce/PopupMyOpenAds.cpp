/*
 * Puts the ad's picture on screen, holds the close button back for a while and sends a tap to the
 * ad's target. initAds has to run before the popup is activated, because OnEnable reports through
 * the callback stored there.
 */
#include "commerce/PopupMyOpenAds.h"

#include "commerce/LinkGuard.h"
#include "foundation/ImageLoader.h"
#include "foundation/TextUtil.h"

namespace davazi::sdk {

void PopupMyOpenAds::initAds(std::shared_ptr<MyOpenAdsOb> ad, std::function<void(int)> cbShow) {
    myads = std::move(ad);
    _cbShow = std::move(cbShow);
    if (myads && myads->texture)
        if (platform::ui::Image* img = imgContent.get()) img->sprite = ImageLoader::CreateSprite(myads->texture);
}

void PopupMyOpenAds::OnEnable() {
    if (platform::ui::Button* bt = btClose.get()) bt->interactable = false;
    StartCoroutine(enableClose());
    if (_cbShow) _cbShow(1);
}

platform::Routine PopupMyOpenAds::enableClose() {
    co_await platform::WaitForSeconds{kCloseDelaySeconds};
    if (platform::ui::Button* bt = btClose.get()) bt->interactable = true;
}

void PopupMyOpenAds::tellHidden() {
    if (!_cbShow) return;
    // Hiding and destroying both lead here, so the callback is emptied before it runs: a second
    // call finds nothing to tell, and a callback that calls initAds again keeps the new one.
    auto cb = std::move(_cbShow);
    _cbShow = nullptr;
    cb(2);
}

void PopupMyOpenAds::OnDisable() { tellHidden(); }
void PopupMyOpenAds::OnDestroy() { tellHidden(); }

void PopupMyOpenAds::onclickAds() {
    gameObject().SetActive(false);
    if (!myads || myads->gameId.empty()) return;
    if (text::startsWith(myads->gameId, "http"))
        LinkGuard::openLink(myads->gameId, "house ad");
    else
        LinkGuard::openStore(myads->gameId, "house ad");
}

void PopupMyOpenAds::onClickClose() { gameObject().SetActive(false); }

}  // namespace davazi::sdk
