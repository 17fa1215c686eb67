#pragma once

// MusicBox: the toilet game's 128-step tune of eight note sounds played through the sound-effect
// engine, one step every sleepInterval seconds while playMusic is set. The screen speeds it up
// and slows it down with the pull; a new interval counts the time already waited since the last
// step. Stopping unloads the notes; the next step loads them again and starts at step 0.
//
// Main thread only; steps are delayed performs on the main run loop.

#include "platform/core/Object.h"

#include <array>
#include <atomic>
#include <string>
#include <vector>

class MusicBox final : public platform::Object {
public:
    static constexpr int kLength = 128;
    static constexpr int kRest = 8;
    static constexpr float kStartInterval = 0.5f;
    static const std::array<const char*, 8>& noteNames();
    // The tune: note indexes, kRest for silence.
    static const std::array<int, kLength>& tune();

    static std::shared_ptr<MusicBox> create();
    std::string className() const override { return "MusicBox"; }

    void preloadEffects();
    void unloadSoundEffects();
    void playTune(int note);
    // One step: plays the tune's note at the index and schedules the next.
    void playMusixBox();
    void setSleepInterval(float seconds);
    float sleepInterval() const { return sleepInterval_; }
    void stopMusixBox();
    bool playMusic() const { return playMusic_; }
    void setPlayMusic(bool play) { playMusic_ = play; }

    int index() const { return index_; }
    const std::vector<std::string>& tones() const { return tones_; }

private:
    void scheduleStep(double delay);

    std::vector<std::string> tones_;
    int index_ = 0;
    float sleepInterval_ = kStartInterval;
    std::atomic<bool> playMusic_{false};
    double lastPlayTime_ = 0;
};
