// Feeds arbitrary remote values to the promotion and more-games parsers through
// the configuration parse, and arbitrary stored texts to the promotion queries,
// the stored more-games list and the house-ad record. Nothing may crash.
//
// The input is cut at 0x1F: the promotion document, the more-games document,
// the stored promotion list, the click memory, the stored more-games text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "commerce/MoreGameOb.h"
#include "commerce/MyOpenAdsOb.h"
#include "foundation/TextUtil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "sdk_hub/SdkPrefabs.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Firebase.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace {

using davazi::sdk::FIRhelper;
using host::Engine;
using platform::PlayerPrefs;

FIRhelper* build() {
    fuzzsupport::startSdkScene();
    auto* fir = platform::GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
    Engine::step();
    return fir;
}

void queries(FIRhelper* fir) {
    fir->getGamePromo();
    fir->nextGamePromo();
    fir->getGameHasIcon();
    if (auto list = fir->getListGamePromo(3); list && !list->empty()) fir->onClickPromoGame(list->front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzsupport::Pieces piece(data, size);

    FIRhelper* fir = build();
    fuzzsupport::activate({{"cf_game_promo_android", piece(0)}, {"cf_more_game_android", piece(1)}});
    fir->parserConfig();  // catches and logs what the parsers raise
    queries(fir);

    PlayerPrefs::SetString("cf_game_promo", piece(2));
    PlayerPrefs::SetString("mem_game_promo_click", piece(3));
    PlayerPrefs::SetString("mem_game_will_promo", piece(4));
    PlayerPrefs::SetInt("mem_idx_promo_ed", static_cast<std::int32_t>(size) - 3);
    fir->gamePromoCurr.reset();
    queries(fir);

    PlayerPrefs::SetString("my_more_game_data_mem", piece(4));
    davazi::sdk::SDKManager::Instance->loadMoreGame();
    davazi::sdk::SDKManager::Instance->downMoreGame();
    davazi::sdk::MyOpenAdsOb ad;
    ad.fromString(piece(4));
    Engine::shutdown();
    host::LogCapture::clear();
    return 0;
}
