#pragma once
// Whole-file operations. Failures throw std::runtime_error with the path.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Files {
    static std::vector<std::uint8_t> readBytes(const std::string& path);
    static std::string readText(const std::string& path);
    static void writeBytes(const std::string& path, const std::vector<std::uint8_t>& data);
    // Replaces the file atomically: temporary file, fsync, rename, fsync of the folder.
    static void writeAtomic(const std::string& path, const std::string& data);
    static bool exists(const std::string& path);
    static void remove(const std::string& path);
    static void createDirectories(const std::string& path);
};

}  // namespace platform
