#pragma once

// The audio engine tests' fixture: the manual clock, a temporary home (for the settings), the
// engine's settings of this product (22,050 Hz, factor 2), and a virtual audio device whose
// speaker is written to a scratch file, installed as the current device.

#include "scene/audio/AQPlayerSource.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/SceneGlobals.h"
#include "scene/voice/TalkChunkSink.h"

#include "sharing/recording/AnimRecording.h"
#include "shell/ShellGlobals.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class EngineTest : public platform::ManualClockTest {
protected:
    static constexpr int kRecordRate = 22050;

    void SetUp() override {
        ManualClockTest::SetUp();
        home_.emplace();
        AnimRecording::installAsSceneRecorder();
        platform::AudioSystem::resetForTesting();
        SetRecordSampleRate(kRecordRate);
        SetUpsampleFactor(2);
    }
    void TearDown() override {
        closeDevice();
        platform::AudioSystem::resetForTesting();
        AnimRecording::resetForTesting();
        SceneGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        home_.reset();
        ManualClockTest::TearDown();
    }

    // Opens the device; the microphone plays micPath (silence when empty).
    void openDevice(const std::string& micPath = {}, bool hasInput = true) {
        platform::VirtualAudioDevice::Options options;
        options.micPath = micPath;
        options.speakerPath = dir_.file("speaker.wav");
        options.hasInput = hasInput;
        ASSERT_EQ(platform::VirtualAudioDevice::open(options, device_), platform::kAudioNoError);
        platform::AudioSystem::setDevice(device_);
    }
    void closeDevice() {
        if (device_)
            device_->close();
    }
    // The speaker's samples up to now (the device is closed).
    std::vector<std::int16_t> speakerSamples() {
        closeDevice();
        platform::testing::MonoSound sound;
        EXPECT_EQ(platform::testing::readMono16(dir_.file("speaker.wav"), sound), platform::kAudioNoError);
        return sound.samples;
    }

    // A 22,050 Hz WAV in the scratch folder.
    std::string writeWav(const std::string& name, const std::vector<std::int16_t>& samples,
                         int rate = kRecordRate) {
        const std::string path = dir_.file(name);
        EXPECT_EQ(platform::testing::writeWav16(path, samples, rate), platform::kAudioNoError);
        return path;
    }

    // Everything the player handed to the performance recorder since its last start.
    static std::vector<std::int16_t> playedSinceStart() {
        auto recording = AnimRecording::sharedRecording();
        std::vector<std::int16_t> out(std::size_t(recording->audioFrameCount()));
        out.resize(std::size_t(recording->readAudioFromBuffer(out.data(), 0, int(out.size()))));
        return out;
    }

    double hostSeconds() { return double(clock().hostTime()) / 1e9; }

    platform::testing::ScratchFolder dir_;
    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<platform::VirtualAudioDevice> device_;
};

// Counts a notice, on whatever thread it is posted.
class NoticeCounter {
public:
    explicit NoticeCounter(std::string name) {
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            std::move(name), nullptr, [this](const platform::Notification& n) {
                std::lock_guard lock(mutex_);
                objects_.push_back(n.object);
            });
    }
    ~NoticeCounter() { platform::NotificationCenter::defaultCenter().removeObserver(token_); }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }
    std::shared_ptr<platform::Object> lastObject() const {
        std::lock_guard lock(mutex_);
        return objects_.empty() ? nullptr : objects_.back();
    }

private:
    platform::NotificationCenter::Token token_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<platform::Object>> objects_;
};

// A talk animation stand-in for the recorder's lock.
class TestTalkSink : public TalkChunkSink {
public:
    std::recursive_mutex& talkLock() override { return lock_; }
    void setAudioChunks(const int*, int count, int) override { deliveries += count >= 0 ? 1 : 0; }
    std::atomic<int> deliveries{0};

private:
    std::recursive_mutex lock_;
};

// A source of a constant sample for a given number of buffers; then it answers 0 without being
// done until it is refilled, as a source that has nothing at the moment.
class ConstantSource : public AQPlayerSource {
public:
    ConstantSource(std::int16_t value, int buffers) : value_(value), buffers_(buffers) {}
    int readSamples(std::int16_t* buffer, int packetsToRead) override {
        if (isDone() || buffers_ <= 0)
            return 0;
        --buffers_;
        std::fill_n(buffer, packetsToRead, value_);
        return packetsToRead;
    }
    void closeFile() override { setDone(true); }
    void refill(int buffers) { buffers_ = buffers; }

private:
    std::int16_t value_;
    std::atomic<int> buffers_;
};
