#pragma once

// The sound synthesisers: formant voices for giggles and laughs, filtered noise for water, air
// and scrubbing, motor hum, bell and music-box tones. Looped sounds are built as an intro, a
// loop body that repeats exactly with the loop's period (so the seam stays clean), and a tail.

#include "resources/detail/sounds/SoundBuffer.h"

namespace resgen::synth {

// Loop points in file samples (start, end), where the scene's player loops these sounds.
struct LoopPoints {
    int start, end;
};
constexpr LoopPoints kToothbrushLoop{0, 8820};
constexpr LoopPoints kBlowdryLoop{22050, 35278};
constexpr LoopPoints kShowerLoop{12859, 23883};
constexpr LoopPoints kTimerLoop{0, 1411199}; // 64 s of music box with a tick each second

void haha1(SoundBuffer& out);
void haha6(SoundBuffer& out);
void hihi3(SoundBuffer& out);
void hihi7(SoundBuffer& out);
void hihi10(SoundBuffer& out);
void hihi13(SoundBuffer& out);
void lol(SoundBuffer& out);
void poke6(SoundBuffer& out);
void poke9(SoundBuffer& out);
void poke16(SoundBuffer& out);
void swipeLoop(SoundBuffer& out);
void stretch(SoundBuffer& out);
void slap(SoundBuffer& out);
void spit(SoundBuffer& out);
void spitShine(SoundBuffer& out);
void tingTing(SoundBuffer& out);
void toothbrushLoop(SoundBuffer& out);
void timerLoop(SoundBuffer& out);
void showerLoop(SoundBuffer& out);
void blowdryLoop(SoundBuffer& out);
void puzzleFinished(SoundBuffer& out);
void pushMusic(SoundBuffer& out);

} // namespace resgen::synth
