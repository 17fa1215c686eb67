#pragma once

// The wheel of fortune's sounds: the peg click, the win and big-win jingles, the losing slide
// and the cheer ("wheel_good"), which the toilet game's result plays too.

#include "resources/detail/sounds/SoundBuffer.h"

namespace resgen::synth {

void wheelClick(SoundBuffer& out);
void rouletteWin(SoundBuffer& out);
void rouletteMegaWin(SoundBuffer& out);
void rouletteLoosing(SoundBuffer& out);
void wheelGood(SoundBuffer& out);

} // namespace resgen::synth
