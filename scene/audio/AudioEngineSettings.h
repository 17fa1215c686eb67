#pragma once

// Access to the audio engine's three settings (held in SceneGlobals) and the sample mixing rule
// that the player and the file sources share.

#include "scene/SceneGlobals.h"

#include <cstdint>

// Record sample rate in Hz (22,050).
int RecordSampleRate();
void SetRecordSampleRate(int rate);

// Output samples per recorded sample; starts at 1. A value below 1 is ignored.
int UpsampleFactor();
void SetUpsampleFactor(int factor);

// Clip mixing starts off; the scene turns it on when it loads its animations.
bool MixClipping();
void SetMixClipping(bool on);

// Mixes two signed 16-bit samples. Clip mixing on: the sum, limited to the 16-bit range. Off:
// with x and y scaled to -1..1, x + y - x * y, at most 1.0; below -1.0 it gives -32,768, else it
// is scaled back, truncated toward zero and limited to 32,767.
std::int16_t MixSamples(std::int16_t a, std::int16_t b);
