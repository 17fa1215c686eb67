#pragma once

// Whole-buffer voice conversion through SoundTouch, private to the scene library.

#include <atomic>
#include <cstdint>
#include <vector>

// Puts `n` samples through a SoundTouch set up like the voice processor's (at `sampleRate`, with
// the given tempo change %, pitch in semitones and rate change %) in blocks of 1,024, flushes it,
// and collects at most twice the input into `out`, scaled to a peak of 25,000. Answers false,
// leaving `out` untouched, when `stop` was set meanwhile.
bool convertVoice(const std::int16_t* in, int n, int sampleRate, double tempoChange, double pitchSemitones,
                  double rateChange, const std::atomic<bool>& stop, std::vector<std::int16_t>& out);

// Lowers the calling thread's scheduling priority (a background conversion must not take time
// from the audio threads). Never on the main thread, whose priority the app keeps.
void lowerBackgroundThreadPriority();
