/*
 * Reads the screen list and holds it to a fixed table of panels: an entry must name a known panel,
 * once, with the screen name the table gives it. The file's order is kept, because the position of
 * the ENDGAME panels matters.
 */
#include "game/core/data/ScreenList.h"

#include <set>

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

namespace {

struct Panel {
    const char* name;
    ScreenName screenName;
};
// Two panels share ENDGAME, so an entry is identified by its panel name, not its screen name.
constexpr Panel kPanels[] = {{"MainMenu", ScreenName::MENU},
                             {"Ingame", ScreenName::INGAME},
                             {"BattlePanel", ScreenName::BATTLE},
                             {"EndGame", ScreenName::ENDGAME},
                             {"LoseUI", ScreenName::ENDGAME}};

}  // namespace

ScreenList readScreenList(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    ScreenList out;
    const auto items = root.items("screens");
    std::set<std::string> seen;
    for (const DataNode& node : items) {
        ScreenEntry e;
        e.panel = node.string("panel");
        const Panel* panel = nullptr;
        for (const Panel& p : kPanels)
            if (e.panel == p.name) panel = &p;
        if (!panel) node.failAt("panel", fmt::format("unknown panel \"{}\"", e.panel));
        if (!seen.insert(e.panel).second) node.failAt("panel", fmt::format("duplicate \"{}\"", e.panel));
        e.screenName = static_cast<ScreenName>(node.integerIn("screenName", 0, 3));
        if (e.screenName != panel->screenName)
            node.failAt("screenName", fmt::format("{} registers as {}", e.panel, static_cast<int>(panel->screenName)));
        out.screens.push_back(std::move(e));
    }
    // Unknown and duplicate panels were refused above, so after this loop the list holds exactly
    // the table's panels.
    for (const Panel& p : kPanels)
        if (!seen.count(p.name)) root.failAt("screens", fmt::format("missing panel \"{}\"", p.name));
    // ENDGAME is requested for the result screen: it must be the last of that name.
    for (std::size_t i = out.screens.size(); i-- > 0;) {
        // Scanning from the back, the first ENDGAME entry met is the last in the file. LoseUI
        // before EndGame passes; the reverse fails at LoseUI's entry, which items[i] finds because
        // both lists share one order.
        if (out.screens[i].screenName != ScreenName::ENDGAME) continue;
        if (out.screens[i].panel != "EndGame")
            items[i].fail("the result screen \"EndGame\" must come after every other ENDGAME panel");
        break;
    }
    return out;
}

}  // namespace Tovu
