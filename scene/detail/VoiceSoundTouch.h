#pragma once

// The SoundTouch set-up of the raised voice, private to the scene library.

#include <SoundTouch.h>

#include <memory>

// A SoundTouch object that also answers its effective speed: effective rate times effective
// tempo, the factor by which processed audio runs faster than its input.
class VoiceSoundTouch : public soundtouch::SoundTouch {
public:
    double effectiveSpeed() const { return rate * tempo; }
};

// Record rate, 1 channel, the given tempo change (%), pitch (semitones) and rate change (%);
// quick seek and anti-alias filter off; sequence 40 ms, seek window 15 ms, overlap 8 ms.
std::unique_ptr<VoiceSoundTouch> CreateVoiceSoundTouch(int sampleRate, double tempoChange, double pitchSemitones,
                                                       double rateChange);

// The raised voice: tempo change 0 %, pitch +7 semitones, rate change +15 %.
std::unique_ptr<VoiceSoundTouch> CreateVoiceSoundTouch(int sampleRate);

constexpr double kVoicePitchSemitones = 7;
constexpr double kVoiceRateChange = 15;
constexpr double kSlowVoiceTempoChange = -30;
