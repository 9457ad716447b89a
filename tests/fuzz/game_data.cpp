// Feeds arbitrary text to the game data readers. The first byte picks the file
// the rest stands for: its reader must either accept it or throw the data
// error that names the file (nothing else may leave it, nothing may crash),
// and the whole set, loaded with that file replaced, must answer with data or
// with that error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "game/core/data/GameData.h"
#include "host/LogCapture.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

using namespace Tovu;

const std::map<std::string, std::string>& shipped() {
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> t;
        for (const std::string& path : GameData::Files())
            if (auto text = platform::Resources::LoadText(path)) t[path] = *text;
        return t;
    }();
    return texts;
}

void readOne(std::size_t which, const std::string& text, const std::string& file) {
    switch (which) {
        case 0: (void)readBattleArena(text, file); break;
        case 1: (void)readAnimatorControllers(text, file); break;
        case 2: (void)readFighterTemplates(text, file); break;
        case 3: (void)readChessCatalogues(text, file); break;
        case 4: (void)readLevelData(text, file); break;
        case 5: (void)readScreenList(text, file); break;
        case 6: (void)readSoundClipTable(text, file); break;
        case 7: (void)readWheelSlices(text, file); break;
        case 8: (void)readChestRoomData(text, file); break;
        case 9: (void)readCourseModules(text, file); break;
        case 10: (void)readEnvironmentThemes(text, file); break;
        case 11: (void)readBackwardWaves(text, file); break;
        case 12: (void)FindTreasure::readTreasureData(text, file); break;
        default: std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    const auto& files = GameData::Files();
    const std::size_t which = data[0] % files.size();
    const std::string& path = files[which];
    const std::string file = data::fileNameOf(path);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    try {
        readOne(which, text, file);
    } catch (const data::DataError& e) {
        if (e.file() != file) std::abort();
    }

    const GameDataResult result = GameData::Load([&](const std::string& p) -> std::optional<std::string> {
        if (p == path) return text;
        auto it = shipped().find(p);
        if (it == shipped().end()) return std::nullopt;
        return it->second;
    });
    if (result.data.has_value() == !result.error.empty()) std::abort();
    if (!result && result.error.rfind("assets/game/", 0) != 0) std::abort();
    host::LogCapture::clear();
    return 0;
}
