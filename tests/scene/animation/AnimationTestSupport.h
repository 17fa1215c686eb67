#pragma once

// The animation tests' fixture: a manual clock, a temporary home and a temporary animations
// bundle whose frame files are made here. Frame k of a folder is a (k + 1) x 1 pixel picture, so
// a shown image tells which frame it was.

#include "marketing/analytics/QZAnalitics.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "scene/animation/AnimationImageTarget.h"
#include "scene/SceneGlobals.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/animation/SoundAnimationDelegate.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/ShellState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace animation_test {

// The frame index a frame file or image stands for.
inline int frameIndexOfImage(const platform::Image* image) {
    return image ? image->pixelWidth() - 1 : -1;
}

inline int frameIndexOfPath(const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    return std::stoi(stem);
}

// The sound name of a sound path (<storage>/SoundsTuftin/<name>.wav).
inline std::string soundNameOfPath(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// A view that keeps what it was given.
class FrameView : public platform::Object, public AnimationImageTarget {
public:
    void setAnimationImage(std::shared_ptr<platform::Image> image) override {
        shown.push_back(frameIndexOfImage(image.get()));
        images.push_back(std::move(image));
    }
    platform::Point animationFrameOrigin() const override { return origin; }

    std::vector<int> shown;
    std::vector<std::shared_ptr<platform::Image>> images;
    platform::Point origin;
};

// An owner that plays sounds (by keeping their names) and logs the messages it gets.
class Owner : public platform::Object, public SoundAnimationDelegate {
public:
    bool animationPlaySound(const std::string& path) override {
        sounds.push_back(soundNameOfPath(path));
        log.push_back("sound " + sounds.back());
        return true;
    }
    bool animationWillPlayFrame(const std::shared_ptr<SoundAnimation>&) override {
        log.push_back("willPlayFrame");
        return true;
    }
    bool animationDidFinish(const std::shared_ptr<SoundAnimation>&) override {
        ++finished;
        log.push_back("didFinish");
        return true;
    }
    std::optional<bool> animationIsAudioPlaying() override { return audioPlaying; }
    bool updateFrame(const std::optional<RectCoord>& rect) override {
        rects.push_back(rect);
        return true;
    }

    std::vector<std::string> sounds;
    std::vector<std::string> log;
    std::vector<std::optional<RectCoord>> rects;
    int finished = 0;
    std::optional<bool> audioPlaying; // not implemented until a test sets it
};

class AnimationTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        AnimRecording::installAsSceneRecorder();
        previousHome_ = platform::Sandbox::home();
        platform::Sandbox::setHome(scratch_.file("home"));
        bundle_ = scratch_.file("bundle");
        platform::FileSystem::createDirectories(bundle_);
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(7));
        SoundAnimation::setAnimationsBasePathOverride(bundle_);
        view = std::make_shared<FrameView>();
        owner = std::make_shared<Owner>();
    }
    void TearDown() override {
        SceneGlobals::resetForTesting();
        AnimRecording::resetForTesting();
        QZAnalitics::resetForTesting();
        platform::DeviceProfile::resetCurrent();
        resetShellStateForTesting();
        platform::Random::resetShared();
        platform::Services::reset();
        platform::Sandbox::setHome(previousHome_);
        ManualClockTest::TearDown();
    }

public: // helpers that tables of cases call through the fixture
    void setDevice(platform::DeviceProfile::Kind kind) {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
    }

    // <bundle>/<device folder><name>, made with `count` frames of the type.
    std::string makeFrames(const std::string& name, int count, const std::string& type = "png") {
        const std::string folder = SoundAnimation::getAnimationsFolderFullPath() + name;
        platform::FileSystem::createDirectories(folder);
        for (int k = 0; k < count; ++k) {
            auto image = platform::Image::filled(k + 1, 1, platform::Color{0.2, 0.4, 0.6, 1});
            char file[32];
            std::snprintf(file, sizeof file, "%04d.%s", k, type.c_str());
            writeBytes(folder + "/" + file, type == "png" ? image->encodePng() : image->encodeJpeg(0.9));
        }
        return folder;
    }

    // Plain writes: test files need no atomic, synced save.
    static void writeBytes(const std::string& path, const platform::Data& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    static void writeText(const std::string& path, const std::string& text) {
        writeBytes(path, platform::Data(text.begin(), text.end()));
    }

    // A png animation of `count` frames, owned by `owner`.
    std::shared_ptr<SoundAnimation> makeAnimation(const std::string& name, int count, const SoundList& sounds = {}) {
        makeFrames(name, count);
        auto animation = SoundAnimation::initWithFolder(name, sounds, true);
        animation->setDelegate(owner);
        return animation;
    }

    // The frame indices of a layer's recorded timeline.
    static std::vector<int> recordedIndices(int layer = AnimRecording::kBaseLayer) {
        std::vector<int> indices;
        for (const auto& entry : AnimRecording::sharedRecording()->timeline(layer))
            indices.push_back(entry.path ? frameIndexOfPath(*entry.path) : -1);
        return indices;
    }

    static std::vector<int> range(int from, int to) {
        std::vector<int> r;
        for (int i = from; i <= to; ++i)
            r.push_back(i);
        return r;
    }

    platform::testing::ScratchFolder scratch_;
    std::string previousHome_;
    std::string bundle_;
    std::shared_ptr<FrameView> view;
    std::shared_ptr<Owner> owner;
};

} // namespace animation_test
