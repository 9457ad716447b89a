/*
 * Shows an update offer and opens its target. showUpdate filters by version, activates the popup
 * and stores the status, package id and link, which onClickUpdate later reads, so it must run
 * before a click can lead anywhere useful.
 */
#include "sdk_hub/UpdateGameController.h"

#include "foundation/TextUtil.h"
#include "platform/Device.h"
#include "sdk_hub/AppConfig.h"

namespace davazi::sdk {

namespace {

// The store form with `id` in place of "{0}".
std::string storeLink(const std::string& id) {
    // Works on a copy, so the configured form stays intact for the next call. The first "{0}" is
    // replaced, 3 being its length; a form without it is returned unchanged.
    std::string out = AppConfig::urlstore;
    const std::size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, id);
    return out;
}

}  // namespace

void UpdateGameController::showUpdate(int verup, int status, const std::string& gameid, const std::string& link,
                                      const std::string& title, const std::string& des) {
    // An equal version passes. A lower one returns before anything is touched, so a popup already
    // open keeps its state.
    if (verup < AppConfig::verapp) return;
    if (auto* b = btClose.get()) b->SetActive(status != 2);
    // The parent must be active too, or the popup would stay invisible; onclickClose switches both
    // off again.
    if (auto* p = gameObject().parent()) p->SetActive(true);
    gameObject().SetActive(true);
    // Lengths in characters as the engine counts them, not in bytes.
    if (text::utf16Length(title) > 3)
        if (auto* t = txtTitle.get()) t->text = title;
    if (text::utf16Length(des) > 3)
        if (auto* t = txtDes.get()) t->text = des;
    statusUpdate = status;
    gameidUpdate = gameid;
    linkUpdate = link;
}

void UpdateGameController::onClickUpdate() {
    // Status 1 closes before the link opens; with another status the popup stays up.
    if (statusUpdate == 1) onclickClose();
    // A link shorter than 4 characters counts as absent, so "abc" leads to the store form with the
    // package id.
    platform::Application::OpenURL(text::utf16Length(linkUpdate) >= 4 ? linkUpdate : storeLink(gameidUpdate));
}

void UpdateGameController::onclickClose() {
    gameObject().SetActive(false);
    if (auto* p = gameObject().parent()) p->SetActive(false);
}

}  // namespace davazi::sdk
