/*
 * Forwards typed reads and writes to the platform's key-value store through one shared object made
 * on first use. The object holds no data of its own, so the default passed to a getter goes
 * straight to the store.
 */
#include "foundation/PlayerPrefsBase.h"

#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

std::unique_ptr<PlayerPrefsBase> PlayerPrefsBase::_instance;

struct PlayerPrefsBaseState {
    static void reset() { PlayerPrefsBase::_instance.reset(); }
};

PlayerPrefsBase& PlayerPrefsBase::Instance() {
    if (!_instance) _instance.reset(new PlayerPrefsBase());
    return *_instance;
}

// Asks without creating the object, unlike Instance.
bool PlayerPrefsBase::Exists() { return _instance != nullptr; }

int PlayerPrefsBase::getInt(const std::string& key, int valdef) { return platform::PlayerPrefs::GetInt(key, valdef); }
void PlayerPrefsBase::setInt(const std::string& key, int val) { platform::PlayerPrefs::SetInt(key, val); }
float PlayerPrefsBase::getFloat(const std::string& key, float valdef) {
    return platform::PlayerPrefs::GetFloat(key, valdef);
}
void PlayerPrefsBase::setFloat(const std::string& key, float val) { platform::PlayerPrefs::SetFloat(key, val); }
std::string PlayerPrefsBase::getString(const std::string& key, const std::string& valdef) {
    return platform::PlayerPrefs::GetString(key, valdef);
}
void PlayerPrefsBase::setString(const std::string& key, const std::string& val) {
    platform::PlayerPrefs::SetString(key, val);
}
bool PlayerPrefsBase::HasKey(const std::string& key) { return platform::PlayerPrefs::HasKey(key); }

// Drops only the shared object. Stored values are untouched, and the next Instance call makes a
// new one; references from before the reset must not be used.
TANDREL_PROCESS_RESET(resetPlayerPrefsBase) { PlayerPrefsBaseState::reset(); }

}  // namespace davazi::sdk
