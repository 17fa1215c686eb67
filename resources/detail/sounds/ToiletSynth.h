#pragma once

// The toilet game's sounds: three farts of growing length, the kitten's sad sigh, and the music
// box's notes (bell tones; "e3g3" is a two-note chord).

#include "resources/detail/sounds/SoundBuffer.h"

namespace resgen::synth {

void fartShort(SoundBuffer& out);
void fartMedium(SoundBuffer& out);
void fartLong(SoundBuffer& out);
void paperSad(SoundBuffer& out);

// Note names as the music box calls them; the octave numbers sit two below the sounding pitch.
template <int Note> void musicBoxNote(SoundBuffer& out);

} // namespace resgen::synth
