#pragma once
// What the fuzz targets of the SDK's documents share: the input cut into
// pieces, the SDK's scene, and remote values served and activated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/TextUtil.h"
#include "host/Host.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Firebase.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Scene.h"
#include "sdk_hub/SDKManager.h"
#include "sdk_hub/SdkPrefabs.h"

namespace fuzzsupport {

// The input cut at each 0x1F; piece i is taken cyclically, so any index reads one.
class Pieces {
public:
    Pieces(const std::uint8_t* data, std::size_t size)
        : pieces_(davazi::sdk::text::splitCopy(std::string(reinterpret_cast<const char*>(data), size), '\x1f')) {}
    const std::string& operator()(std::size_t i) const { return pieces_[i % pieces_.size()]; }

private:
    std::vector<std::string> pieces_;
};

// A fresh engine with only exceptions logged, Firebase unavailable with fetches
// answered at once, the main-thread dispatcher, the SDK's prefabs and its
// manager. The caller adds its components and runs the first frame.
inline void startSdkScene() {
    host::Engine::reset();
    // After the reset, which turns the full log back on.
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    host::sim::Firebase::setDependencyStatus(platform::firebase::DependencyStatus::UnavailableOther, 0);
    host::sim::Firebase::setFetchDelayMs(0);
    using platform::GameObject;
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    davazi::sdk::registerSdkPrefabs();
    GameObject::Create("SDKManager")->AddComponent<davazi::sdk::SDKManager>();
}

// Serves `values` as the remote configuration and fetches and activates them;
// a fetch that does not answer within 5 s of the clock ends the run.
inline void activate(std::map<std::string, std::string> values) {
    namespace fb = platform::firebase;
    host::sim::Firebase::setRemoteValues(std::move(values));
    auto done = std::make_shared<bool>(false);
    fb::RemoteConfig::FetchAsync(0, [done](bool) { fb::RemoteConfig::ActivateAsync([done](bool) { *done = true; }); });
    if (!host::Engine::runUntil([done] { return *done; }, 5.0)) std::abort();
}

}  // namespace fuzzsupport
