// Feeds arbitrary text to the attribution service's report converter and to the
// attribution helper's conversion handler: nothing may crash, and a text the
// converter refuses changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/AppsFlyer.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/AppsFlyerHelperScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::Engine::reset();
    // After the reset, which turns the full log back on.
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool readable = platform::appsflyer::AppsFlyer::CallbackStringToDictionary(text).has_value();
    auto* helper = platform::GameObject::Create("AppsFlyerObject")->AddComponent<davazi::sdk::AppsFlyerHelperScript>();
    helper->isLogCon = 0;  // the event-log server is not part of this target
    helper->onConversionDataSuccess(text);
    if (!readable && platform::PlayerPrefs::HasKey("mem_mediatype")) std::abort();
    host::LogCapture::clear();
    return 0;
}
