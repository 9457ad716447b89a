/*
 * Writes a roster of merge pieces as compact JSON and reads it back with checks. Reading has two
 * degrees of strictness: text, lists or highest levels of the wrong shape refuse the whole roster,
 * while a bad entry is logged and left out and the others are kept. The small readers report
 * failure by their return value, and fromJson turns that into log lines that name the stored key.
 */
#include "game/core/save/ChessManager.h"

#include <cstddef>
#include <limits>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/data/ChessContainerSO.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace Tovu {

namespace {

nlohmann::ordered_json statsJson(const ChessStats& s) {
    // The kind is stored as its number, so the enum's values must keep their meaning for rosters
    // already saved.
    return {{"type", static_cast<int>(s.type)}, {"level", s.level}, {"index", s.index}};
}

bool readInt(const nlohmann::json& v, std::int32_t& out) {
    // A number written with a fraction, even 3.0, is refused as well; out is left untouched on
    // failure.
    if (!v.is_number_integer()) return false;
    const std::int64_t n = v.get<std::int64_t>();
    // An unsigned value is checked as it stands, because the signed copy can wrap:
    // 18446744073709551615 would read as -1 and pass the range test below.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        return false;
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(n);
    return true;
}

// One entry; a missing member keeps its default. Empty text when the entry is sound.
std::string readStats(const nlohmann::json& v, ChessStats& out) {
    // After a failure out may already hold the fields read before it, so the caller must discard
    // it.
    if (!v.is_object()) return "not an object";
    if (auto it = v.find("type"); it != v.end()) {
        std::int32_t t = 0;
        if (!readInt(*it, t) || (t != 0 && t != 1)) return "unknown kind " + it->dump();
        out.type = static_cast<ChessType>(t);
    }
    if (auto it = v.find("level"); it != v.end() && !readInt(*it, out.level)) return "level " + it->dump();
    if (auto it = v.find("index"); it != v.end() && !readInt(*it, out.index)) return "index " + it->dump();
    return {};
}

}  // namespace

std::string ChessManager::toJson() const {
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const auto& s : chessPieces) pieces.push_back(statsJson(s));
    nlohmann::ordered_json reinf = nlohmann::ordered_json::array();
    for (const auto& s : reinforcement) reinf.push_back(statsJson(s));
    nlohmann::ordered_json doc;
    doc["chessPieces"] = std::move(pieces);
    doc["reinforcement"] = std::move(reinf);
    doc["highestMeleeLevel"] = highestMeleeLevel;
    doc["highestRangerLevel"] = highestRangerLevel;
    return doc.dump();
}

std::optional<ChessManager> ChessManager::fromJson(const std::string& text, const std::string& what,
                                                   const ChessContainerSO* catalogue, int tileCount,
                                                   bool tilesSharedByKinds) {
    const nlohmann::json doc = platform::parseJsonOrDiscarded(text);
    if (doc.is_discarded() || !doc.is_object()) {
        platform::Debug::LogError(fmt::format("ChessManager: the stored roster \"{}\" is not a roster", what));
        return std::nullopt;
    }
    ChessManager out;
    for (const char* list : {"chessPieces", "reinforcement"}) {
        auto it = doc.find(list);
        // A missing or null list counts as empty; another value that is not a list refuses the
        // roster.
        if (it != doc.end() && !it->is_array() && !it->is_null()) {
            platform::Debug::LogError(
                fmt::format("ChessManager: the stored roster \"{}\" has no list in {}", what, list));
            return std::nullopt;
        }
    }
    for (const char* field : {"highestMeleeLevel", "highestRangerLevel"}) {
        auto it = doc.find(field);
        if (it == doc.end()) continue;
        std::int32_t& target = std::string(field) == "highestMeleeLevel" ? out.highestMeleeLevel : out.highestRangerLevel;
        if (!readInt(*it, target)) {
            platform::Debug::LogError(
                fmt::format("ChessManager: the stored roster \"{}\" has a bad {} ({})", what, field, it->dump()));
            return std::nullopt;
        }
        if (target < 1) target = 1;
    }

    // A battle uses at most a grid's worth of pieces from either list (two on a
    // tile shared by kinds): what lies beyond is dropped unread, with one log line.
    const std::size_t cap = tileCount > 0 ? std::size_t(tileCount) * (tilesSharedByKinds ? 2 : 1) : 0;
    auto readList = [&](const char* list, std::vector<ChessStats>& into, bool onGrid) {
        auto it = doc.find(list);
        if (it == doc.end() || !it->is_array()) return;
        std::set<std::pair<int, int>> taken;  // (kind or 0, tile)
        int n = 0;
        for (const auto& entry : *it) {
            // The cap counts kept entries, while n counts those read, bad ones included: with 18
            // entries, a cap of 15 and one bad entry early on, reading stops at n = 16 and 2 are
            // reported as dropped. A cap of 0 means no limit.
            if (cap > 0 && into.size() == cap) {
                platform::Debug::LogWarning(
                    fmt::format("ChessManager: the stored roster \"{}\" lists {} entries in {}; a battle uses at most "
                                "{}: the last {} are dropped",
                                what, it->size(), list, cap, it->size() - std::size_t(n)));
                break;
            }
            ChessStats s;
            std::string problem = readStats(entry, s);
            // The first problem found skips the later checks, so the catalogue is not asked for a
            // level below 1.
            if (problem.empty() && s.level < 1) problem = fmt::format("level {}", s.level);
            if (problem.empty() && catalogue && !catalogue->GetChess(s.level, s.type))
                problem = fmt::format("level {} of kind {} is not in the catalogue", s.level, int(s.type));
            if (problem.empty() && onGrid && tileCount > 0 && (s.index < 0 || s.index >= tileCount))
                problem = fmt::format("tile {} is outside the grid", s.index);
            // Claiming the tile is the last check, so an entry refused earlier does not block it
            // for a sound one. With shared tiles, pieces of kinds 0 and 1 on tile 4 have the keys
            // (0, 4) and (1, 4) and both stay; otherwise both have (0, 4) and the second is
            // dropped.
            if (problem.empty() && onGrid && !taken.insert({tilesSharedByKinds ? int(s.type) : 0, s.index}).second)
                problem = fmt::format("tile {} is taken twice", s.index);
            if (!problem.empty()) {
                platform::Debug::LogWarning(fmt::format(
                    "ChessManager: dropped entry {} of {} in the stored roster \"{}\": {}", n, list, what, problem));
            } else {
                into.push_back(s);
            }
            ++n;
        }
    };
    readList("chessPieces", out.chessPieces, true);
    // A reinforcement does not stand on the grid yet, so its tile is neither range-checked nor
    // claimed.
    readList("reinforcement", out.reinforcement, false);
    return out;
}

}  // namespace Tovu
