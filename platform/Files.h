#pragma once
// Whole-file operations. Failures throw std::runtime_error with the path.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Files {
    static std::vector<std::uint8_t> readBytes(const std::string& path);
    static std::string readText(const std::string& path);
    // Creates or truncates the file (the folder must exist).
    static void writeBytes(const std::string& path, const std::vector<std::uint8_t>& data);
    // Replaces the file atomically: <path>.tmp is written and fsynced, renamed over
    // `path`, then the folder is fsynced. On failure the old file is left as it was.
    static void writeAtomic(const std::string& path, const std::string& data);
    // Appends `data` to the file (created when missing) with one write, so a
    // process killed mid-way leaves at most a torn last line. Not forced to the
    // disk: it survives the end of the process, not a power cut.
    static void append(const std::string& path, const std::string& data);
    // False for a missing path and for one that cannot be examined.
    static bool exists(const std::string& path);
    // Removes a file or an empty folder; a missing path is not an error.
    static void remove(const std::string& path);
    // Renames (replacing a file at `to`).
    static void rename(const std::string& from, const std::string& to);
    static void createDirectories(const std::string& path);
};

}  // namespace platform
