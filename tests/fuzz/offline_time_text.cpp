// Feeds arbitrary text to the offline-earnings check as the stored moment of
// the last check ("time_logged"), with the clock moved on by a span taken from
// the first bytes. The check rewrites the stored moment in the form that reads
// back, offers at most 48 hours' worth, never a negative amount, and offers
// nothing for text it cannot read. Nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/GameRes.h"
#include "game/core/screens/OfflineEarning.h"
#include "game/core/screens/ScreenWidgets.h"
#include "host/Host.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static const bool quiet = (platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly), true);
    (void)quiet;
    std::uint32_t minutes = 0;
    std::memcpy(&minutes, data, 4);
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);

    host::Engine::reset();
    davazi::sdk::GameRes::SetLevel(davazi::sdk::Level_type::Normal, 7);
    Tovu::OfflineEarning* offline = Tovu::BuildOfflineEarning(nullptr);
    host::Engine::step();
    platform::PlayerPrefs::SetString("time_logged", text);
    host::Clock::advanceWallClock(std::int64_t(minutes % (24 * 60 * 400)) * 60000);
    offline->Check();

    const std::string stored = platform::PlayerPrefs::GetString("time_logged", "");
    if (stored != platform::DateTime::UtcNow().toIsoString()) std::abort();
    if (platform::DateTime::ParseIso(stored).kind() != platform::DateTimeKind::Utc) std::abort();
    if (offline->rewardCoin < 0 || offline->rewardCoin > 48 * 7 * 180) std::abort();
    const bool shown = offline->gameObject().activeSelf();
    if (!shown && offline->rewardCoin != 0) std::abort();
    host::Engine::shutdown();
    return 0;
}
