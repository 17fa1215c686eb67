#pragma once

// The recorder tests' fixture: the manual clock, a temporary home, the default device, the
// engine's upsample factor 1 and a fresh shared recorder; everything put back afterwards.

#include "scene/audio/AudioEngineSettings.h"
#include "scene/SceneGlobals.h"
#include "scene/animation/SoundAnimation.h"
#include "sharing/recording/AnimRecording.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecorderTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        home_.emplace();
        AnimRecording::installAsSceneRecorder();
        AnimRecording::resetForTesting();
        SoundAnimation::setAnimationStartImagePath("rest.png");
    }
    void TearDown() override {
        platform::FileSystem::resetFaults();
        AnimRecording::resetForTesting();
        SetUpsampleFactor(1);
        SceneGlobals::resetForTesting();
        platform::DeviceProfile::resetCurrent();
        home_.reset();
        ManualClockTest::TearDown();
    }
    std::shared_ptr<AnimRecording> recorder() { return AnimRecording::sharedRecording(); }
    // The base image of every output frame ("" for none).
    static std::vector<std::string> baseImages(const AnimRecording& r) {
        std::vector<std::string> out;
        for (const auto& frame : r.imagePaths())
            out.push_back(frame.baseImagePath().value_or(""));
        return out;
    }

    std::optional<platform::testing::TemporaryHome> home_;
};
