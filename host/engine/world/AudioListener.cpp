/*
 * Holds one pause flag for the whole process; AudioSource::advance checks it, and a process reset
 * clears it.
 */
#include "platform/world/AudioListener.h"

#include "platform/ProcessState.h"

namespace platform {
namespace {
bool g_paused = false;
}  // namespace

bool AudioListener::pause() { return g_paused; }
void AudioListener::setPause(bool paused) { g_paused = paused; }

TANDREL_PROCESS_RESET(resetAudioListener) { g_paused = false; }

}  // namespace platform
