/*
 * Loads the piece catalogues from JSON and looks pieces up by level and kind. Each named catalogue
 * is first collected into a map, its entries checked on the way. The four role members of the root
 * are then resolved against that map, so a role can only name a catalogue the document defines.
 */
#include "game/core/data/ChessContainerSO.h"

#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

// The pointer refers into `container`, so it holds only until that vector changes or is destroyed.
const ChessInfo* ChessContainerSO::GetChess(int level, ChessType chessType) const {
    for (const auto& info : container)
        if (info.level == level && info.type == chessType) return &info;
    return nullptr;
}

// With levels 1, 2 and 4 present the loop stops at the missing 3 and the result is 2.
int ChessContainerSO::topLevel(ChessType chessType) const {
    int level = 0;
    while (GetChess(level + 1, chessType)) ++level;
    return level;
}

ChessCatalogues readChessCatalogues(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    const DataNode containers = root.at("containers");
    if (!containers.json().is_object()) containers.fail("expected an object of named catalogues");
    std::map<std::string, ChessContainerSO> byName;
    for (const auto& [name, value] : containers.json().items()) {
        const DataNode node = *containers.find(name);
        ChessContainerSO c;
        c.name = name;
        std::set<std::pair<int, int>> seen;
        for (const DataNode& e : node.items()) {
            ChessInfo info;
            info.level = e.integerAtLeast("level", 1);
            info.type = static_cast<ChessType>(e.integerIn("type", 0, 1));
            info.chessObject = e.nonEmptyString("chessObject");
            // A second entry of one level and kind would never be used.
            if (!seen.insert({info.level, static_cast<int>(info.type)}).second)
                e.fail(fmt::format("duplicate entry for level {} of type {}", info.level, static_cast<int>(info.type)));
            c.container.push_back(std::move(info));
        }
        byName.emplace(name, std::move(c));
    }
    // The catalogue is returned as a copy, so two roles that name the same one get independent
    // copies and the map may end with this function.
    auto named = [&](const char* member) {
        const std::string name = root.nonEmptyString(member);
        auto it = byName.find(name);
        if (it == byName.end()) root.failAt(member, fmt::format("unknown catalogue \"{}\"", name));
        return it->second;
    };
    ChessCatalogues out;
    out.allyContainer = named("allyContainer");
    out.enemyContainer = named("enemyContainer");
    out.specialContainer = named("specialContainer");
    out.chessContainer = named("chessContainer");
    return out;
}

}  // namespace Tovu
