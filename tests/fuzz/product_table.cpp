// Feeds arbitrary text to the product-table parser (as a downloaded table the
// purchase component reads at creation), then to the grant strings of every
// product it kept, the price memory reader and the day-pack check. Nothing may
// crash, and nothing but a std::exception may leave the parser.
//
// The input is cut at 0x1F: the first piece is the table, the next ones grant
// strings, a price file and a server time.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzSupport.h"
#include "commerce/InappHelper.h"
#include "commerce/InappUtil.h"
#include "foundation/TextUtil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "sdk_hub/SdkPrefabs.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "sdk_hub/SDKManager.h"

namespace {

namespace fs = std::filesystem;
using davazi::sdk::InappHelper;

const fs::path& dataDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tandrel-fuzz-table-" + std::to_string(::getpid()));
        fs::create_directories(d / "files");
        return d;
    }();
    return dir;
}

void write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzsupport::Pieces piece(data, size);

    // The parser alone, as the download check runs it.
    try {
        davazi::sdk::InappCountries all;
        davazi::sdk::InappUtil::parserDataSkus(piece(0), all);
    } catch (const std::exception&) {
    }

    host::Settings s;
    s.dataDir = dataDir().string();
    host::Engine::reset(s);
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    write(dataDir() / "files" / "cf_ina_ga.txt", piece(0));
    write(dataDir() / "files" / "mem_iap_price.txt", piece(2));
    davazi::sdk::registerSdkPrefabs();
    auto* sdk = platform::GameObject::Create("SDKManager")->AddComponent<davazi::sdk::SDKManager>();
    auto* inapp = platform::GameObject::Create("InappHelper")->AddComponent<InappHelper>();
    host::Engine::step();

    if (const auto& table = inapp->listCurr()) {
        for (const auto& p : table->products) {
            p->rcv.money = piece(1);
            p->rcv.items = piece(1);
            p->rcv.equipments = piece(1);
            inapp->getMoneyRcv(p->id, piece(1));
            inapp->getItemRcv(p->id, piece(1));
            inapp->getEquipmentRcv(p->id, piece(1));
            p->rcv.countAllItemRcv();
        }
    }
    inapp->getMemPrice();
    inapp->savePrice();
    if (const auto t = davazi::sdk::text::parseInteger<std::int32_t>(piece(3))) sdk->timeOnline = *t;
    inapp->checkFakeSub();
    host::Engine::shutdown();
    host::LogCapture::clear();
    return 0;
}
