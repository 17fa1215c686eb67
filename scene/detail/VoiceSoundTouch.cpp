/*
 * Builds mono SoundTouch objects with fixed time-stretch settings; the short overload fills in the
 * raised voice's values.
 */
#include "scene/detail/VoiceSoundTouch.h"

std::unique_ptr<VoiceSoundTouch> CreateVoiceSoundTouch(int sampleRate, double tempoChange, double pitchSemitones,
                                                       double rateChange) {
    auto st = std::make_unique<VoiceSoundTouch>();
    st->setSampleRate(unsigned(sampleRate));
    st->setChannels(1);
    st->setTempoChange(tempoChange);
    st->setPitchSemiTones(pitchSemitones);
    st->setRateChange(rateChange);
    st->setSetting(SETTING_USE_QUICKSEEK, 0);
    st->setSetting(SETTING_USE_AA_FILTER, 0);
    st->setSetting(SETTING_SEQUENCE_MS, 40);
    st->setSetting(SETTING_SEEKWINDOW_MS, 15);
    st->setSetting(SETTING_OVERLAP_MS, 8);
    return st;
}

std::unique_ptr<VoiceSoundTouch> CreateVoiceSoundTouch(int sampleRate) {
    // Pitch shifting keeps the duration, so the effective speed comes from the rate change alone:
    // +15 % gives 1.15, and 1150 ms of input becomes about 1000 ms.
    return CreateVoiceSoundTouch(sampleRate, 0, kVoicePitchSemitones, kVoiceRateChange);
}
