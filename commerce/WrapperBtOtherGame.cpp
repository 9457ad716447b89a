/*
 * Picks the game for the button each time the button is enabled, then binds and shows it in the
 * cell. The choice and its time are kept between calls, so quick reopening repeats the same game.
 * A game without a usable cached icon gives way to one that FIRhelper offers as having an icon, if
 * there is one.
 */
#include "commerce/WrapperBtOtherGame.h"

#include "commerce/DeviceClock.h"
#include "foundation/DownLoadUtil.h"
#include "foundation/GameHelper.h"
#include "foundation/ImageLoader.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "sdk_hub/FIRhelper.h"

namespace davazi::sdk {

using platform::Debug;

namespace {

// The cached first frame of a game's icon as a 100 x 100 texture, or none.
std::shared_ptr<platform::Texture2D> cachedIcon(const PromoGameOb& game) {
    ImageLoader* loader = ImageLoader::Instance;
    const std::string first = game.getImg(0);
    if (!loader || first.empty()) return nullptr;
    const std::string name = ImageLoader::url2nameData(first, 1);
    if (!platform::Files::exists(DownLoadUtil::pathCache() + "/" + name)) return nullptr;
    // An unreadable cache file counts as no icon, so the caller falls back as if nothing had been
    // downloaded.
    try {
        return loader->loadTexttureFromCache(name, 100, 100);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("promo: cached icon unreadable: ") + e.what());
        return nullptr;
    }
}

}  // namespace

void WrapperBtOtherGame::Start() {
    // OnEnable does nothing until this is cleared, so the first appearance does not choose a game
    // twice.
    isfirst = false;
    showPromoGame();
}

void WrapperBtOtherGame::OnEnable() {
    if (!isfirst) showPromoGame();
}

void WrapperBtOtherGame::showPromoGame() {
    Debug::Log("promo: showPromoGame 0");
    PromoGame* cell = gameOther.get();
    FIRhelper* fir = FIRhelper::Instance;
    if (!cell || !fir) return;
    // Hidden first, so the early returns below leave no outdated game on screen; show activates
    // the cell again once it has a sprite.
    cell->gameObject().SetActive(false);
    std::shared_ptr<PromoGameOb> game;
    if (timeShoPromogame <= 0) {
        Debug::Log("promo: showPromoGame 10");
        game = fir->getGamePromo();
        // The time stays 0 here, so the next enabling asks for a first game again.
        if (!game) return;
        Debug::Log("promo: showPromoGame 100");
        timeShoPromogame = DeviceClock::localMillis();
    } else {
        Debug::Log("promo: showPromoGame 11");
        const std::int64_t now = DeviceClock::localMillis();
        // A game chosen at 1,000,000 ms is still kept at 1,089,999; from 1,090,000 on the next one
        // is requested.
        if (now - timeShoPromogame < kKeepGameMs) {
            Debug::Log("promo: showPromoGame 1103");
            game = gameProCurr;
            if (!game) return;
        } else {
            Debug::Log("promo: showPromoGame 110");
            game = fir->nextGamePromo();
            if (game) {
                Debug::Log("promo: showPromoGame 1100");
                timeShoPromogame = now;
            } else {
                Debug::Log("promo: showPromoGame 1101");
                // The old time is kept along with the old game, so the next enabling asks for a
                // successor again.
                game = gameProCurr;
                if (!game) return;
            }
        }
    }
    Debug::Log("promo: showPromoGame 2");
    auto texture = cachedIcon(*game);
    if (texture) Debug::Log("promo: showPromoGame 20");
    if (texture) {
        Debug::Log("promo: showPromoGame 210");
    } else {
        Debug::Log("promo: showPromoGame 211");
        auto other = fir->getGameHasIcon();
        if (!other) {
            Debug::Log("promo: showPromoGame 2111");
            gameProCurr = game;
            cell->intitGame(game);
            // No sprite is at hand, so the cell stays hidden until the first icon has loaded.
            cell->show(nullptr);
            return;
        }
        Debug::Log("promo: showPromoGame 2110");
        game = other;
        texture = cachedIcon(*game);
    }
    gameProCurr = game;
    cell->intitGame(game);
    cell->show(ImageLoader::CreateSprite(texture));
}

}  // namespace davazi::sdk
