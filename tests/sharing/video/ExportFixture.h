#pragma once

// The export tests' fixture: the manual clock, a temporary home, a device of the test's choice,
// a synthetic recording (tests/tools/common) and its conversion on a thread while the main run
// loop is pumped. Progress heard by the delegate (with the thread it came on) and as
// notifications is kept.

#include "tests/sharing/video/VideoProbe.h"
#include "tests/tools/common/SyntheticRecording.h"

#include "scene/SceneGlobals.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/recording/AnimRecordingDelegate.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ProgressDelegate : public AnimRecordingDelegate {
public:
    bool updateConvertProgress(float progress) override {
        values.push_back(progress);
        onMainThread = onMainThread && platform::RunLoop::isMainThread();
        if (cancelAt && values.size() == *cancelAt)
            if (auto r = recording.lock())
                r->setCancelVideoConversion(true);
        return true;
    }
    std::vector<float> values; // main thread only
    bool onMainThread = true;
    std::optional<std::size_t> cancelAt; // cancels at this report
    std::weak_ptr<AnimRecording> recording;
};

class ExportTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        home_.emplace();
        AnimRecording::resetForTesting();
        observer_ = platform::NotificationCenter::defaultCenter().addObserver(
            "", nullptr, [this](const platform::Notification& n) {
                if (n.name == AnimRecording::kConvertVideoStart)
                    ++starts;
                if (n.name == AnimRecording::kConvertVideoProgress)
                    if (auto v = n.userInfo.find(AnimRecording::kConvertVideoProgressVal))
                        notified.push_back(float(v->asDouble()));
            });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(observer_);
        platform::FileSystem::resetFaults();
        AnimRecording::resetForTesting();
        SceneGlobals::resetForTesting();
        platform::DeviceProfile::resetCurrent();
        home_.reset();
        ManualClockTest::TearDown();
    }

    // The device, then a recording of `seconds` on it.
    std::shared_ptr<AnimRecording> record(platform::DeviceProfile::Kind kind, bool h264, double seconds,
                                          tools::SyntheticOptions options = {}) {
        platform::DeviceProfile device(kind);
        device.setOffers(platform::DeviceProfile::kH264Encoding, h264);
        platform::DeviceProfile::setCurrent(device);
        recording = AnimRecording::sharedRecording();
        options.seconds = seconds;
        made = tools::buildSyntheticRecording(*recording, clock(), platform::Sandbox::home() + "/tmp", options);
        EXPECT_FALSE(made.folder.empty());
        return recording;
    }
    void convert(const std::shared_ptr<AnimRecordingDelegate>& delegate = nullptr) {
        ASSERT_TRUE(tools::runConversion(recording, delegate, 120));
    }
    std::string videoPath() const { return recording->videoRecordingPath(); }
    std::vector<std::string> convertFolder() const {
        return platform::FileSystem::contentsOfDirectory(AnimRecording::documentsPathAR());
    }
    // The base colour index each output frame of the recording shows.
    std::vector<int> expectedBases() const {
        std::vector<int> out;
        for (const auto& frame : recording->imagePaths())
            out.push_back(tools::baseIndexOf(frame.baseImagePath().value_or("")) % tools::kBaseColorCount);
        return out;
    }
    static int centreBase(const video_test::RgbFrame& frame) {
        const auto* p = frame.at(frame.width / 2, frame.height * 3 / 4);
        return tools::nearestBaseColor(p[0], p[1], p[2]);
    }
    static bool isRed(const std::uint8_t* p) { return p[0] > 180 && p[1] < 90 && p[2] < 90; }
    // Where each frame's red square is expected, in output pixels (none when hidden).
    std::vector<std::optional<platform::Point>> expectedSquares(platform::Size output) const {
        const auto points = platform::DeviceProfile::current().screenSize();
        std::vector<std::optional<platform::Point>> out;
        for (const auto& frame : recording->imagePaths()) {
            std::optional<platform::Point> at;
            for (const auto& overlay : frame.layeredImages())
                if (!overlay.isNullImage())
                    at = platform::Point{(overlay.position.x + 20) * output.width / points.width,
                                         (overlay.position.y + 20) * output.height / points.height};
            out.push_back(at);
        }
        return out;
    }

    // The conversion ended done, with the video in place.
    void expectProcessed() const {
        EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertDone);
        EXPECT_TRUE(recording->isVideoProcessed());
        EXPECT_EQ(recording->processedVideoPath(), videoPath());
    }
    // The decoded frames of the recording show their base image, and the red square where its
    // entries put it, gone once the nil entry came. Answers how often it disappeared.
    int expectRecordedFrames(const std::vector<video_test::RgbFrame>& frames, platform::Size output) const {
        const auto bases = expectedBases();
        const auto squares = expectedSquares(output);
        EXPECT_GE(frames.size(), bases.size());
        int hidden = 0;
        for (std::size_t i = 0; i < bases.size() && i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i].width, int(output.width));
            EXPECT_EQ(frames[i].height, int(output.height));
            EXPECT_EQ(centreBase(frames[i]), bases[i]);
            if (squares[i]) {
                EXPECT_TRUE(isRed(frames[i].at(int(squares[i]->x), int(squares[i]->y))));
            } else if (i > 0 && squares[i - 1]) {
                ++hidden;
                EXPECT_FALSE(isRed(frames[i].at(int(squares[i - 1]->x), int(squares[i - 1]->y))));
            }
        }
        return hidden;
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<AnimRecording> recording;
    tools::SyntheticRecording made;
    int starts = 0;                 // main thread only
    std::vector<float> notified;    // main thread only
    platform::NotificationCenter::Token observer_{};
};
