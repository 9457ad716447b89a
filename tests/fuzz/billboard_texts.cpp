// The billboard hub's stored texts from remote configuration (network and
// video rotations, default creatives and their index, the switches) with the
// Gadsme and test adapters registered, followed by a run of requests and
// returns; and the billboard templates file read from the same input.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/BillboardTemplates.h"
#include "foundation/TextUtil.h"
#include "game/core/data/DataReader.h"
#include "host/Host.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "FuzzSupport.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using platform::PlayerPrefs;

// Stores an integer whatever the piece holds. A piece that parses, such as "-1", is stored as it
// is, which keeps negative and huge values reachable; other text is reduced to its hash's low
// byte, 0 to 255.
void setIntOrHash(const char* key, const std::string& piece) {
    if (const auto n = davazi::sdk::text::parseInteger<std::int32_t>(piece))
        PlayerPrefs::SetInt(key, *n);
    else
        PlayerPrefs::SetInt(key, static_cast<std::int32_t>(std::hash<std::string>{}(piece) & 0xff));
}

}  // namespace

// One input serves twice: cut into pieces, it fills the stored settings and steers the ad
// requests; uncut, it is read as a templates file at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzsupport::Pieces piece(data, size);
    host::Engine::reset();
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);

    // The settings go in after the reset and before the hub is built and stepped, so what the hub
    // reads while starting comes from the input.
    PlayerPrefs::SetString("cf_list_adcanvas", piece(0));
    PlayerPrefs::SetString("cf_adcanvas_video", piece(1));
    PlayerPrefs::SetString("adcanvas_v1_6x5", piece(2));
    setIntOrHash("adcanvas_6x5_idx", piece(3));
    setIntOrHash("cf_adcanvas_alshow", piece(4));
    setIntOrHash("cf_adcanvas_enable", piece(5));
    setIntOrHash("cf_adcanvas_click", piece(6));

    const auto hubScene = davazi::sdk::buildBillboardHub(davazi::sdk::loadBillboardTemplates());
    auto* rig = platform::GameObject::Create("CameraRig");
    host::Engine::step();
    AdCanvasHelper* hub = hubScene.hub;
    AdCanvasHelper::InitClick(true, 100, piece(7));
    for (int i = 0; i < 40; ++i) {
        // The piece's first byte picks one of six sizes, and an empty piece picks 0. The unsigned
        // cast keeps the remainder non-negative: byte 0xFF gives 255 % 6 = 3, where a signed char
        // would give -1.
        const auto sizeNo = static_cast<int>(static_cast<unsigned char>(piece(8 + i).empty() ? 0 : piece(8 + i)[0]) % 6);
        auto* ad = AdCanvasHelper::GenAd(static_cast<AdCanvasSize>(sizeNo), "battle", platform::Vector3{}, i % 2 == 0,
                                         platform::Vector3{}, &rig->transform(), i % 3, i % 4 == 0, (i % 5) - 1);
        // Only every third request is returned at once; the other ads stay out while later
        // requests and list changes run.
        if (ad && i % 3 == 0) AdCanvasHelper::FreeAd(ad);
        // At i = 9, 19, 29 and 39 the lists are parsed again in the middle of the run, with ads
        // possibly still out, and a frame follows.
        if (i % 10 == 9) {
            hub->initListAdcanvas(piece(i));
            hub->initListVideo(piece(i + 1));
            hub->configDefault();
            hub->getTTDefault(nullptr, AdCanvasSize::Size6x5, nullptr);
            host::Engine::step();
        }
    }
    // Returns what the loop left out, then runs one more frame to exercise the hub after the mass
    // return.
    AdCanvasHelper::FreeAll();
    host::Engine::step();

    // The path only names the source, as the text itself is passed in. DataError is the one
    // accepted failure; another exception type would escape and end the run.
    try {
        davazi::sdk::readBillboardTemplates(std::string(reinterpret_cast<const char*>(data), size),
                                            "assets/game/billboards.json");
    } catch (const Tovu::data::DataError&) {
        // A bad file is reported by name and field.
    }
    host::Engine::shutdown();
    return 0;
}
