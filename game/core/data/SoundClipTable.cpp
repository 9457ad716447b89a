/*
 * Reads the sound table from JSON text and refuses it unless each clip the game asks for by name
 * is present in the right list. Both lists are filled first, and the required names are then
 * looked up through the same find functions the finished table offers its callers.
 */
#include "game/core/data/SoundClipTable.h"

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace {
// Exact, case-sensitive match from the front. The pointer refers into the vector, so it is good
// only while that vector lives and isn't changed.
const SoundClipInfo* findIn(const std::vector<SoundClipInfo>& clips, const std::string& name) {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}
}  // namespace

const SoundClipInfo* SoundClipTable::findMusic(const std::string& name) const { return findIn(musics, name); }
const SoundClipInfo* SoundClipTable::findEffect(const std::string& name) const { return findIn(soundsFX, name); }

const std::vector<RequiredClip>& requiredSoundClips() {
    // Built once, on the first call, so the returned reference stays usable between calls.
    static const std::vector<RequiredClip> clips = {
        {"music_menu", true},     {"music_battle", true},    {"running", true},        {"Ready", false},
        {"Fight", false},         {"WinBattle", false},      {"LoseBattle", false},    {"collect_chess", false},
        {"upgrade_chess", false}, {"unlock_new_chess", false}, {"button_click", false}, {"coin_add", false},
        {"collect_coin", false},  {"collect_item_14", false}, {"TickSpin", false},     {"OpenChest", false},
        {"ConnectAllies", false}, {"death", false},          {"chess_level_up", false}, {"jump", false},
        {"explosion", false},     {"TrapSound", false},      {"ButtonTrigger", false}, {"impact", false},
    };
    return clips;
}

namespace Tovu {

using data::DataNode;

SoundClipTable readSoundClipTable(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    SoundClipTable out;
    auto readList = [&](const char* member, std::vector<SoundClipInfo>& into) {
        const auto items = root.items(member);
        // Names are unique within one list only: a music track and an effect may share a name.
        data::requireUnique(items, "name", [](const DataNode& n) { return n.nonEmptyString("name"); });
        for (const DataNode& n : items) into.push_back({n.nonEmptyString("name"), n.positiveUpTo("length", 3600)});
    };
    readList("musics", out.musics);
    readList("soundsFX", out.soundsFX);
    for (const RequiredClip& clip : requiredSoundClips()) {
        // A clip in the wrong list counts as missing: "music_menu" found only under soundsFX still
        // fails at "musics".
        const bool found = clip.music ? out.findMusic(clip.name) != nullptr : out.findEffect(clip.name) != nullptr;
        if (!found)
            root.failAt(clip.music ? "musics" : "soundsFX", fmt::format("missing the clip \"{}\"", clip.name));
    }
    return out;
}

}  // namespace Tovu
