/*
 * Resets the engine around each test with the settings its fixture overrides, and searches the
 * journal of recorded lines.
 */
#include "support/Fixture.h"

void EngineTest::SetUp() { host::Engine::reset(settings()); }

void EngineTest::TearDown() { host::Engine::shutdown(); }

namespace testsupport {

std::vector<std::string> Journal::with(std::string_view part) const {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

// Needs the whole line, whereas with("Update") also returns "a.LateUpdate".
int Journal::indexOf(std::string_view line) const {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return int(i);
    return -1;
}

}  // namespace testsupport
