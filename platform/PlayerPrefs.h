#pragma once
// The engine's key-value store: integer (32-bit), float (32-bit) and string per
// key. A key holds one kind; a write of another kind replaces it; a read of an
// absent key or of another kind yields the caller's default. Main thread only.
// The host persists it (the frame loop flushes it when it changed).
#include <cstdint>
#include <string>

namespace platform {

struct PlayerPrefs {
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static void SetInt(const std::string& key, std::int32_t value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to its backing file now.
    static void Save();
};

}  // namespace platform
