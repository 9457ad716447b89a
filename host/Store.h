#pragma once
// The key-value store's persistence: prefs.json in the data folder,
//   {"ints":{...},"floats":{...},"strings":{...}}
// replaced atomically. A missing file is a fresh install. A file whose text
// does not parse is renamed prefs.json.corrupt-<ms>[-<n>] (a name no earlier copy
// has; only the newest few copies are kept), logged, and the store starts empty.
// A file that cannot be read (permission, I/O) is not corruption: it is logged
// and kept, never overwritten; each flush reads it again first and, once it
// reads, lays this launch's changes over its entries. A single bad entry
// (a number out of range among them) is dropped with a log line.
#include <string>

namespace host {

struct Store {
    // Clears the store and, with a non-empty folder, loads <dir>/prefs.json and
    // persists there from then on. Empty: memory only.
    static void open(const std::string& dataDir);
    // Whether the store changed since the last flush.
    static bool dirty();
    // Writes the file when the store changed (end of frame, pause, quit). A failed
    // write is logged and the store stays dirty, so the next flush retries it.
    static void flushIfDirty();
    // Replaces the store's content with a prefs.json text (not dirty afterwards);
    // false when the text is unreadable as a whole (the store is then left empty).
    // Bad single entries are dropped with a log line. Used by open and the fuzz target.
    static bool loadFromText(const std::string& text);
    // The file's text: members sorted by key, floats in their shortest exact form.
    static std::string toText();
    // <dataDir>/prefs.json, or empty when the store is memory only.
    static std::string filePath();
};

}  // namespace host
