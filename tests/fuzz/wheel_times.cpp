// Feeds arbitrary text to the lucky wheel as its stored wait for the next free
// spin, and runs its timer. A text that reads gives an instant that is written
// back in the one stored form and reads again as the same instant; the timer
// shows either the ready text or a countdown. Nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/core/data/GameData.h"
#include "game/core/screens/LuckySpin.h"
#include "host/Host.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto t = LuckySpin::parseTime(text)) {
        const auto again = LuckySpin::parseTime(LuckySpin::formatTime(*t));
        if (!again || *again != *t) std::abort();
    }
    host::Engine::reset();
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    LuckySpin* wheel = BuildLuckySpin(nullptr, {});
    host::Engine::step();
    platform::PlayerPrefs::SetString("next_time_spin", text);
    host::Engine::step();
    const std::string& shown = wheel->timeText->text;
    if (shown != "SPIN" && shown.rfind("FREE IN ", 0) != 0) std::abort();
    return 0;
}
