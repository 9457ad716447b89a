#pragma once
// The one listener of the world's sound. While it is paused no audio source
// moves on (what plays stays where it is, and still counts as playing); new
// plays start paused with the rest.
namespace platform {

struct AudioListener {
    static bool pause();
    static void setPause(bool paused);
};

}  // namespace platform
