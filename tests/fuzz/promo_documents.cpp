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

namespace fb = platform::firebase;
using davazi::sdk::FIRhelper;
using host::Engine;
using platform::PlayerPrefs;

FIRhelper* build() {
    Engine::reset();
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    host::sim::Firebase::setDependencyStatus(fb::DependencyStatus::UnavailableOther, 0);
    host::sim::Firebase::setFetchDelayMs(0);
    using platform::GameObject;
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    davazi::sdk::registerSdkPrefabs();
    GameObject::Create("SDKManager")->AddComponent<davazi::sdk::SDKManager>();
    auto* fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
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
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto pieces = davazi::sdk::text::splitCopy(text, '\x1f');
    auto piece = [&](std::size_t i) -> const std::string& { return pieces[i % pieces.size()]; };

    FIRhelper* fir = build();
    host::sim::Firebase::setRemoteValues({{"cf_game_promo_android", piece(0)}, {"cf_more_game_android", piece(1)}});
    auto done = std::make_shared<bool>(false);
    fb::RemoteConfig::FetchAsync(0, [done](bool) { fb::RemoteConfig::ActivateAsync([done](bool) { *done = true; }); });
    if (!Engine::runUntil([done] { return *done; }, 5.0)) std::abort();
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
