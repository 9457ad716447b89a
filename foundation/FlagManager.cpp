/*
 * Holds the list of supported country codes in one lazily created instance and loads flag pictures
 * by code. The list serves hasFlag and the random draw, while the picture loaders go straight to
 * the resources, so a picture can load for a code that hasFlag rejects.
 */
#include "foundation/FlagManager.h"

#include <algorithm>

#include "platform/Device.h"
#include "platform/ProcessState.h"
#include "platform/Resources.h"

namespace davazi::sdk {

std::mutex FlagManager::obSynch;
std::unique_ptr<FlagManager> FlagManager::_instance;

struct FlagManagerAccess {
    static void reset() {
        // The same mutex as in Instance(), so a reset cannot overlap a creation. References handed
        // out earlier dangle after it.
        std::lock_guard<std::mutex> lock(FlagManager::obSynch);
        FlagManager::_instance.reset();
    }
};

TANDREL_PROCESS_RESET(resetFlagManagerStatics) { FlagManagerAccess::reset(); }

namespace {
constexpr const char* kFlagsFolder = "Flags/";
}  // namespace

FlagManager& FlagManager::Instance() {
    std::lock_guard<std::mutex> lock(obSynch);
    if (!_instance) {
        // The list is filled before the instance is published; if an allocation throws, _instance
        // stays null and the next call tries again.
        auto made = std::make_unique<FlagManager>();
        made->listFlagSuport.clear();
        made->listFlagSuport.push_back("us");
        _instance = std::move(made);
    }
    return *_instance;
}

bool FlagManager::hasFlag(const std::string& contrycode) const {
    if (contrycode.empty()) return false;
    return std::find(listFlagSuport.begin(), listFlagSuport.end(), contrycode) != listFlagSuport.end();
}

std::string FlagManager::getRanDomFlagSuport() const {
    if (listFlagSuport.empty()) return {};
    // The size is passed as the upper bound, so the lookup below relies on Range excluding it:
    // with one entry the index must be 0.
    const int index = platform::Random::Range(0, int(listFlagSuport.size()));
    return listFlagSuport[std::size_t(index)];
}

std::shared_ptr<platform::Texture2D> FlagManager::getFlagTexture(const std::string& countryCode,
                                                                 const std::string& defaultcode) const {
    if (auto tex = platform::Resources::LoadTexture(kFlagsFolder + countryCode)) return tex;
    return platform::Resources::LoadTexture(kFlagsFolder + defaultcode);
}

std::shared_ptr<platform::Sprite> FlagManager::getFlagSprite(const std::string& countryCode,
                                                             const std::string& defaultcode) const {
    if (auto sp = platform::Resources::LoadSprite(kFlagsFolder + countryCode)) return sp;
    return platform::Resources::LoadSprite(kFlagsFolder + defaultcode);
}

}  // namespace davazi::sdk
