#pragma once
// The SDK's pass-through to the engine's key-value store: no cache, no
// conversion; every read goes to the store and every write reaches it at once.
// Main thread only.
#include <memory>
#include <string>

namespace davazi::sdk {

class PlayerPrefsBase {
public:
    // The single object, created on the first call.
    static PlayerPrefsBase& Instance();
    // Whether the single object has been created yet.
    static bool Exists();

    int getInt(const std::string& key, int valdef);
    void setInt(const std::string& key, int val);
    float getFloat(const std::string& key, float valdef);
    void setFloat(const std::string& key, float val);
    std::string getString(const std::string& key, const std::string& valdef);
    void setString(const std::string& key, const std::string& val);
    bool HasKey(const std::string& key);
    // Keys are used as passed.
    std::string getKey(const std::string& key) { return key; }

private:
    friend struct PlayerPrefsBaseState;
    static std::unique_ptr<PlayerPrefsBase> _instance;
};

}  // namespace davazi::sdk
