#pragma once
// The remote configuration as the tests of its parsers set it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "host/Host.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Firebase.h"

namespace testsupport {

// Serves `values` as the remote configuration, then fetches and activates
// them; the fetch must succeed and both must answer within 5 s of the clock.
inline void activateRemoteValues(const std::map<std::string, std::string>& values) {
    namespace fb = platform::firebase;
    host::sim::Firebase::setRemoteValues(values);
    auto done = std::make_shared<bool>(false);
    fb::RemoteConfig::FetchAsync(0, [done](bool ok) {
        ASSERT_TRUE(ok);
        fb::RemoteConfig::ActivateAsync([done](bool) { *done = true; });
    });
    ASSERT_TRUE(host::Engine::runUntil([done] { return *done; }, 5.0));
}

}  // namespace testsupport
