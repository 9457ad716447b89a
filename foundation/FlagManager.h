#pragma once
// Country flag pictures, loaded from the app's resources "Flags/<country code>".
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace davazi::sdk {

class FlagManager {
public:
    // The shared instance, created under obSynch on the first call.
    static FlagManager& Instance();

    // Whether `contrycode` is one of listFlagSuport (exact comparison); false when empty.
    bool hasFlag(const std::string& contrycode) const;
    // A supported code drawn uniformly with the engine's random numbers; empty when
    // the list is empty.
    std::string getRanDomFlagSuport() const;
    // The flag of `countryCode`, else that of `defaultcode`, else none.
    std::shared_ptr<platform::Texture2D> getFlagTexture(const std::string& countryCode,
                                                        const std::string& defaultcode) const;
    std::shared_ptr<platform::Sprite> getFlagSprite(const std::string& countryCode,
                                                    const std::string& defaultcode) const;

    // The country codes that have a flag picture.
    std::vector<std::string> listFlagSuport;

private:
    friend struct FlagManagerAccess;
    static std::mutex obSynch;
    static std::unique_ptr<FlagManager> _instance;
};

}  // namespace davazi::sdk
