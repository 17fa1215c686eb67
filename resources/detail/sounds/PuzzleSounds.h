#pragma once

// The puzzle pages' sounds: a soft chime for parts revealed and a rising fanfare for a completed
// picture.

#include "resources/detail/sounds/SoundBuffer.h"

namespace resgen::synth {

void puzzlePart(SoundBuffer& out);
void puzzleComplete(SoundBuffer& out);

} // namespace resgen::synth
