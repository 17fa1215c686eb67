#pragma once

// A fixture for the toy player and recorder: the manual clock, the virtual audio device with a
// microphone file and a speaker file in a scratch folder, and the scene's process-wide state put
// back after each test.

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "scene/SceneGlobals.h"
#include "scene/toys/ToyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace toytest {

using Samples = std::vector<std::int16_t>;

inline Samples codeSound(int n) {
    Samples out(std::size_t(ToyCodeLength(kToyCodeRate)));
    out.resize(std::size_t(SynthesizeToyCode(n, out.data(), int(out.size()), kToyCodeRate)));
    return out;
}

inline bool allZero(const Samples& s, std::size_t from, std::size_t to) {
    to = std::min(to, s.size());
    return std::all_of(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(to),
                       [](std::int16_t v) { return v == 0; });
}

// Whether s holds `part` from `at` on.
inline bool holdsAt(const Samples& s, std::size_t at, const Samples& part) {
    return at + part.size() <= s.size() &&
           std::equal(part.begin(), part.end(), s.begin() + std::ptrdiff_t(at));
}

class ToyAudioTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        platform::ManualClockTest::SetUp();
        platform::AudioSystem::resetForTesting();
        SceneGlobals::resetForTesting();
    }
    void TearDown() override {
        SceneGlobals::resetForTesting();
        if (device_)
            device_->close();
        platform::AudioSystem::resetForTesting();
        platform::ManualClockTest::TearDown();
    }

    // Opens the device: the microphone plays `mic` (none: silence), the speaker is kept.
    void openDevice(const Samples* mic = nullptr, bool hasInput = true) {
        platform::VirtualAudioDevice::Options options;
        if (mic) {
            options.micPath = dir_.file("mic.wav");
            ASSERT_EQ(platform::testing::writeWav16(options.micPath, *mic, 44100), platform::kAudioNoError);
        }
        options.speakerPath = dir_.file("speaker.wav");
        options.hasInput = hasInput;
        ASSERT_EQ(platform::VirtualAudioDevice::open(options, device_), platform::kAudioNoError);
        platform::AudioSystem::setDevice(device_);
    }

    // Closes the device and answers what the speaker played, from the device's opening.
    Samples speaker() {
        device_->close();
        platform::testing::MonoSound sound;
        EXPECT_EQ(platform::testing::readMono16(dir_.file("speaker.wav"), sound), platform::kAudioNoError);
        return sound.samples;
    }

    platform::testing::ScratchFolder dir_;
    std::shared_ptr<platform::VirtualAudioDevice> device_;
};

} // namespace toytest
