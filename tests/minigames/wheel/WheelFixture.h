#pragma once

// The wheel screen's fixture: the mini-game screens' window, status and bundle, plus the analytics
// simulator writing the home's log, a short tone for each wheel sound, and a record of every
// sound effect played.

#include "../screens/ScreensFixture.h"

#include "minigames/wheel/QZWheelViewController.h"
#include "scene/animation/SoundAnimation.h"
#include "tests/minigames/WheelSpin.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundEffects.h"
#include "platform/core/SequenceRandom.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"

#include <filesystem>
#include <numbers>

namespace minigames_test {

class WheelRecorder : public QZWheelViewControllerDelegate {
public:
    void closeWheelScene() override {
        ++closes;
        if (onClose)
            onClose();
    }
    int closes = 0;
    std::function<void()> onClose;
};

class WheelFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        platform::Services::install<platform::AnalyticsService>(std::make_shared<platform::AnalyticsSimulator>());
        platform::SoundEffects::setListener([this](const platform::SoundEffects::Play& play) { plays_.push_back(play); });
        int n = 0;
        for (const char* name : {"wheel_click", "roulette_win", "roulette_megawin", "roulette_loosing", "wheel_good"}) {
            const auto path = SoundAnimation::getSoundPath(name);
            platform::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string());
            ASSERT_EQ(platform::testing::writeWav16(path, platform::testing::tone(300 + 50 * n++, 0.05, 44100, 8000),
                                                    44100),
                      platform::kAudioNoError);
        }
    }
    void TearDown() override {
        screen_.reset();
        platform::SoundEffects::resetForTesting();
        platform::AudioSystem::resetForTesting();
        ScreensFixture::TearDown();
    }

    // Pushes a wheel screen over the root and lets it appear.
    std::shared_ptr<QZWheelViewController> pushWheel(bool push = false) {
        screen_ = QZWheelViewController::initWithDelegate(recorder_, push, 0, {0, -18});
        navigation_->pushViewController(screen_, true);
        runFor(1);
        return screen_;
    }
    std::shared_ptr<QZWheelView> wheel() const { return screen_->wheel(); }
    // The wheel's centre in window coordinates.
    platform::Point centre() const { return minigames_testing::onWindow(*wheel(), wheel()->bounds().center()); }
    // A point at a radius and angle (radians, clockwise from the right) around the centre.
    platform::Point around(double radius, double angle) const {
        const platform::Point c = wheel()->bounds().center();
        return minigames_testing::onWindow(*wheel(), {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
    }
    void script(std::vector<std::uint64_t> draws) {
        platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::move(draws)));
    }
    void runSpinOut() {
        for (int i = 0; i < 600 && wheel()->isSpinning(); ++i)
            runFor(0.1);
    }

    // The values of the "WheelOfFortune" events in the analytics log, as "key value".
    std::vector<std::string> wheelLog() const {
        std::vector<std::string> values;
        for (const auto& event : platform::testing::loggedEvents(platform::Sandbox::home()))
            if (event.name == QZWheelView::kAnalyticsEvent)
                for (const char* key : {"dailyReward", "pushReward"})
                    if (const auto* value = event.args.find(key))
                        values.push_back(std::string(key) + " " + value->asString());
        return values;
    }
    std::vector<platform::SoundEffects::Play> playsOf(const std::string& name) const {
        std::vector<platform::SoundEffects::Play> found;
        for (const auto& play : plays_)
            if (std::filesystem::path(play.path).stem() == name)
                found.push_back(play);
        return found;
    }

    std::shared_ptr<WheelRecorder> recorder_ = std::make_shared<WheelRecorder>();
    std::shared_ptr<QZWheelViewController> screen_;
    std::vector<platform::SoundEffects::Play> plays_;
};

// The slot a marker at the top shows for a container turned by theta (independent of the
// wheel's own ranges): slot i is centred on -i * 30 degrees.
inline int slotForAngle(double theta) {
    const double step = std::numbers::pi / 6;
    const long k = std::lround(-theta / step);
    return static_cast<int>(((k % 12) + 12) % 12);
}

} // namespace minigames_test
