#pragma once
// Broken copies of the shipped game data: one file of the set edited with a
// JSON patch (or replaced by raw text), every other file as shipped.
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/data/GameData.h"
#include "platform/Resources.h"

namespace testsupport {

struct DataEdit {
    std::string path;   // resource path of the edited file ("game/fighters")
    nlohmann::json patch;  // RFC 6902 operations
    std::string expected;  // the whole error message
};

// The shipped texts, read once per test through the platform's resources.
inline std::map<std::string, std::string> shippedGameData() {
    std::map<std::string, std::string> texts;
    for (const std::string& path : Tovu::GameData::Files())
        if (auto text = platform::Resources::LoadText(path)) texts[path] = *text;
    return texts;
}

// Loads the data set with `path` replaced by `text`.
inline Tovu::GameDataResult loadWith(const std::string& path, std::optional<std::string> text) {
    auto texts = shippedGameData();
    return Tovu::GameData::Load([&](const std::string& p) -> std::optional<std::string> {
        if (p == path) return text;
        auto it = texts.find(p);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    });
}

inline Tovu::GameDataResult loadEdited(const DataEdit& edit) {
    const auto texts = shippedGameData();
    const nlohmann::json doc = nlohmann::json::parse(texts.at(edit.path)).patch(edit.patch);
    return loadWith(edit.path, doc.dump());
}

inline std::ostream& operator<<(std::ostream& os, const DataEdit& e) {
    return os << e.path << " " << e.patch.dump();
}

}  // namespace testsupport
