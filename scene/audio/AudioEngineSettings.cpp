/*
 * Keeps no state of its own: getters and setters go straight to SceneGlobals, and the mixer reads
 * the clip setting afresh for each pair of samples.
 */
#include "scene/audio/AudioEngineSettings.h"

#include <algorithm>

int RecordSampleRate() { return SceneGlobals::shared().audio.recordSampleRate; }

void SetRecordSampleRate(int rate) {
    if (rate > 0)
        SceneGlobals::shared().audio.recordSampleRate = rate;
}

int UpsampleFactor() { return SceneGlobals::shared().audio.upsampleFactor; }

void SetUpsampleFactor(int factor) {
    if (factor >= 1)
        SceneGlobals::shared().audio.upsampleFactor = factor;
}

bool MixClipping() { return SceneGlobals::shared().audio.clipMixing; }

void SetMixClipping(bool on) { SceneGlobals::shared().audio.clipMixing = on; }

std::int16_t MixSamples(std::int16_t a, std::int16_t b) {
    if (MixClipping())
        return std::int16_t(std::clamp(int(a) + int(b), -32768, 32767));
    // For example, 16,384 and 16,384 become 0.5 each, so m is 0.75 and the result 24,576; with
    // clipping the same pair gives 32,767.
    const float x = float(a) / 32768.0f;
    const float y = float(b) / 32768.0f;
    float m = x + y - x * y;
    if (m > 1.0f)
        m = 1.0f;
    if (m < -1.0f)
        return -32768;
    return std::int16_t(std::min(int(m * 32768.0f), 32767));
}
