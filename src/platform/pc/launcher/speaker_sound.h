// The PC speaker made audible: a square wave at the frequency the programs set, on the host's
// sound output when one opens (silent without).
#pragma once

#include "platform/pc/machine/machine_image.h"

namespace launcher {

// Plays the image's speaker state until speaker_sound_stop; does nothing when no sound output
// opens or the build has none.
void speaker_sound_start(pc::Image& image);
void speaker_sound_stop();

}  // namespace launcher
