#pragma once
// Whole-file operations. Failures of the file system reach the caller.
#include <cstdint>
#include <string>
#include <vector>

namespace davazi::sdk {

class FileHandler {
public:
    // The whole file; a missing or unreadable file throws.
    static std::vector<std::uint8_t> readBytes(const std::string& path);
    // Creates or replaces the file with `data`.
    static void writeBytes(const std::string& path, const std::vector<std::uint8_t>& data);
    static bool isExist(const std::string& path);
    // Deletes the file (`delete` is a C++ keyword).
    static void Delete(const std::string& path);
};

}  // namespace davazi::sdk
