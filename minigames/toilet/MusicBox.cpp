/*
 * Plays a looping tune by having each step schedule the next on the main run loop. A step loads
 * the sounds if needed, plays its note, records the time and moves the index on. At most one step
 * is pending, because scheduling first cancels by the same key. Clearing the play flag leaves the
 * pending step in place, but that step then returns without scheduling another, which ends the
 * chain.
 */
#include "minigames/toilet/MusicBox.h"

#include "scene/animation/SoundAnimation.h"

#include "platform/audio/SoundEffects.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>

namespace {

constexpr const char* kStepKey = "musicBoxStep";

} // namespace

const std::array<const char*, 8>& MusicBox::noteNames() {
    static const std::array<const char*, 8> names{"a3", "c2", "c3", "d4", "e3g3", "f2", "f3", "g3"};
    return names;
}

const std::array<int, MusicBox::kLength>& MusicBox::tune() {
    static const auto steps = [] {
        // Each bar: note A, four rests, note B, two rests.
        static constexpr int kBars[16][2] = {{1, 2}, {4, 2}, {5, 6}, {0, 3}, {1, 2}, {4, 2}, {5, 6}, {0, 7},
                                             {1, 2}, {4, 2}, {5, 6}, {0, 7}, {1, 2}, {4, 2}, {5, 7}, {0, 3}};
        // Sixteen bars of eight steps fill the 128 entries exactly; bar 1, {4, 2}, puts note 4 at
        // step 8 and note 2 at step 13.
        std::array<int, kLength> t{};
        for (int bar = 0; bar < 16; ++bar) {
            const int a = kBars[bar][0], b = kBars[bar][1];
            const int bars[8] = {a, kRest, kRest, kRest, kRest, b, kRest, kRest};
            std::copy(std::begin(bars), std::end(bars), t.begin() + bar * 8);
        }
        return t;
    }();
    return steps;
}

std::shared_ptr<MusicBox> MusicBox::create() {
    auto box = std::make_shared<MusicBox>();
    box->preloadEffects();
    return box;
}

void MusicBox::preloadEffects() {
    // Loaded tones mean the tune is under way, so the interval and index are left alone; only
    // after an unload are both put back to their start values.
    if (!tones_.empty())
        return;
    auto engine = platform::SoundEffects::shared();
    for (const char* name : noteNames()) {
        const auto path = SoundAnimation::getSoundPath(name);
        engine->preload(path);
        tones_.push_back(path);
    }
    sleepInterval_ = kStartInterval;
    index_ = 0;
}

void MusicBox::unloadSoundEffects() {
    auto engine = platform::SoundEffects::shared();
    for (const auto& path : tones_)
        engine->unload(path);
    tones_.clear();
}

void MusicBox::playTune(int note) {
    // kRest is 8, one past the last of the eight tones, so a rest is caught by the range check.
    if (note < 0 || note >= static_cast<int>(tones_.size()))
        return; // a rest
    // The shared engine is made again after a shut-down, and loads what it lacks.
    platform::SoundEffects::shared()->play(tones_[static_cast<std::size_t>(note)]);
}

void MusicBox::playMusixBox() {
    if (!playMusic_)
        return;
    preloadEffects();
    playTune(tune()[static_cast<std::size_t>(index_)]);
    lastPlayTime_ = platform::Clock::shared().now();
    index_ = (index_ + 1) % kLength;
    scheduleStep(sleepInterval_);
}

void MusicBox::scheduleStep(double delay) {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kStepKey);
    std::weak_ptr<Object> weak = shared_from_this();
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), delay,
        [weak] {
            if (auto self = weak.lock())
                static_cast<MusicBox&>(*self).playMusixBox();
        },
        kStepKey);
}

void MusicBox::setSleepInterval(float seconds) {
    sleepInterval_ = seconds;
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kStepKey);
    if (playMusic_) {
        const double waited = platform::Clock::shared().now() - lastPlayTime_;
        // With the last step 0.2 s ago, a new interval of 0.3 s leaves 0.1 s to wait; one of 0.1 s
        // has already passed, so the step is due at once.
        scheduleStep(std::max(0.0, seconds - waited));
    }
}

void MusicBox::stopMusixBox() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kStepKey);
    platform::SoundEffects::shared()->stopAll();
    // With the tones gone, the next step reloads them and also resets the interval.
    unloadSoundEffects();
    index_ = 0;
}
