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
//
// Writes leave the main thread: at the end of a frame in which the store
// changed, a snapshot of its text goes to the port's writer thread, which
// replaces the file and syncs it; a snapshot not yet written gives way to a
// newer one. Save, pause and quit write at once and wait, after any write in
// flight, so the file always ends with the newest snapshot.
#include <cstdint>
#include <string>

namespace host {

struct Store {
    // Clears the store and, with a non-empty folder, loads <dir>/prefs.json and
    // persists there from then on. Empty: memory only.
    static void open(const std::string& dataDir);
    // Whether the store holds changes that are neither on the disk nor handed to
    // the writer thread (a failed write in the background counts as such).
    static bool dirty();
    // Writes the file at once (pause, quit) when the store is dirty or a snapshot
    // handed off is not written yet; a write in flight finishes first. A failed
    // write is logged and the store stays dirty, so the next flush retries it.
    static void flushIfDirty();
    // The end of a frame: when the store is dirty, hands a snapshot of it to the
    // writer thread and returns without waiting. A write that fails there is
    // logged (once while failing) and the next hand-off retries it.
    static void handOffIfDirty();
    // Waits until every snapshot handed off was written (or its write failed).
    // Anything that reads the file after a frame waits here first.
    static void waitUntilWritten();
    // Files written since open: by the writer thread, and at once by Save and flushIfDirty.
    struct Writes {
        std::uint64_t background = 0;
        std::uint64_t immediate = 0;
    };
    static Writes writes();
    // Tests: while held, the writer thread starts no further write (the one in
    // progress finishes); false releases it. open releases it too.
    static void holdWriter(bool held);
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
