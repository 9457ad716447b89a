/*
 * Reads the plugin's millisecond clock and turns a thrown failure into a logged 0, so callers test
 * for 0 instead of catching.
 */
#include "commerce/DeviceClock.h"

#include <exception>
#include <string>

#include "foundation/GameHelper.h"
#include "platform/Log.h"

namespace davazi::sdk::DeviceClock {

std::int64_t localMillis() {
    try {
        return GameHelper::CurrentTimeMilisReal();
    } catch (const std::exception& e) {
        platform::Debug::LogError(std::string("mysdk: device clock unread: ") + e.what());
        return 0;
    }
}

}  // namespace davazi::sdk::DeviceClock
