#pragma once
// The key-value store's persistence: prefs.json in the data folder,
//   {"ints":{...},"floats":{...},"strings":{...}}
// replaced atomically. A missing file is a fresh install; an unreadable one is
// renamed prefs.json.corrupt-<ms>, logged, and the store starts empty; a single
// bad entry is dropped with a log line.
#include <string>

namespace host {

struct Store {
    // Clears the store and, with a non-empty folder, loads <dir>/prefs.json and
    // persists there from then on. Empty: memory only.
    static void open(const std::string& dataDir);
    // Whether the store changed since the last flush.
    static bool dirty();
    // Writes the file when the store changed (end of frame, pause, quit).
    static void flushIfDirty();
    // Parses a prefs.json text into the store; false when the text is unreadable
    // as a whole (the store is then left empty). Used by open and the fuzz target.
    static bool loadFromText(const std::string& text);
    static std::string toText();
    static std::string filePath();
};

}  // namespace host
