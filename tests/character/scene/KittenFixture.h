#pragma once

// The kitten's scene on the generated bundle: the start-up preparation runs once per device
// family (the prepare_home tool, into a folder kept for the whole test program), and every test
// gets a temporary home that links the prepared animations and sounds, a fresh character status
// behind an application delegate, the manual clock, a virtual audio device (silent microphone,
// the speaker written to a WAV when asked), the analytics simulator and a seeded Random.
// TestKitten records what the scene asks of the ads and the toy chat, and every frame step; its
// premium ads answer as told unless they go to the real ad networks.

#include "app/hosts/TuftinSceneHost.h"
#include "character/MirrowViewController.h"
#include "character/QZButtonWithLight.h"
#include "character/QZTuftinMeterProgressBar.h"
#include "character/QZTuftinWorkProgressBar.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "minigames/MinigamesGlobals.h"
#include "minigames/puzzles/QZPuzzleButton.h"
#include "minigames/QZPuzzleManager.h"
#include "scene/gestures/FaceStretchAnimation.h"
#include "scene/animation/InfiniteRepeatedAnimation.h"
#include "scene/gestures/PettingAnimation.h"
#include "scene/SceneGlobals.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/voice/TalkAnimation.h"
#include "scene/gestures/ToothbrushAnimation.h"
#include "scene/gestures/TouchS.h"
#include "sharing/recording/AnimRecording.h"
#include "app/convert/QZConvertOnStartViewController.h"
#include "shell/foundation/QZStorageUtil.h"
#include "shell/ShellGlobals.h"
#include "app/AppState.h"
#include "app/TuftinAppDelegate.h"
#include "store/StoreGlobals.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kitten_test {

using platform::DeviceProfile;
using platform::Point;

// One frame step of an animation: its folder and the frame about to be shown.
struct Step {
    std::string folder;
    int frame = 0;
};

class TestKitten : public MirrowViewController {
public:
    bool showPremiumAd(const std::string& position) override {
        premiumAds.push_back(position);
        return realPremiumAds ? MirrowViewController::showPremiumAd(position) : premiumAdShows;
    }
    bool showFloaterAd(const std::string& position) override {
        floaterAds.push_back(position);
        return realFloaterAds && MirrowViewController::showFloaterAd(position);
    }
    void showAds(bool show) override { adsShown.push_back(show); }
    void playVorlixSoundWithNumber(int code) override { toyCodes.push_back(code); }
    void playVorlixWithAVPlayer(int code) override { toyCodes.push_back(1000 + code); }
    void playVorlixInitSoundWithAVPlayer(int code) override { initCodes.push_back(code); }
    void purchaseToothpaste(bool removeAdsMode) override {
        purchases.push_back(removeAdsMode);
        if (opensStore)
            MirrowViewController::purchaseToothpaste(removeAdsMode);
    }
    bool animationWillPlayNextFrame(const std::shared_ptr<SoundAnimation>& animation) override {
        steps.push_back({animation->imagesFolderName(), animation->currentFrame()});
        return MirrowViewController::animationWillPlayNextFrame(animation);
    }

    // The folders that started, in order (a step at frame 0, or the first step of a run).
    std::vector<std::string> started() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].frame == 0 || i == 0 || steps[i - 1].folder != steps[i].folder)
                names.push_back(steps[i].folder);
        }
        return names;
    }
    std::string currentFolder() const {
        auto current = currAnimation();
        return current && !current->animationPaused() ? current->imagesFolderName() : std::string();
    }

    bool premiumAdShows = false;
    // Full premium ads, and floaters, go through the real manager to the installed ad networks.
    bool realPremiumAds = false;
    bool realFloaterAds = false;
    std::vector<std::string> premiumAds;
    std::vector<std::string> floaterAds;
    std::vector<bool> adsShown;
    std::vector<int> toyCodes; // playVorlixWithAVPlayer codes are recorded as 1000 + code
    std::vector<int> initCodes;
    std::vector<bool> purchases;
    // The store's checks run (else the requests are only recorded).
    bool opensStore = false;
    std::vector<Step> steps;
};

// The prepared resources of a device family, made once per test program.
inline std::string preparedHome(DeviceProfile::Kind kind) {
    // Removed when the test program ends: every test runs as a program of its own.
    static platform::testing::ScratchFolder folder;
    static std::map<std::string, std::string> prepared;
    const std::string device = kind == DeviceProfile::Kind::Pad || kind == DeviceProfile::Kind::RetinaPad
                                   ? "ipad"
                                   : "iphone --retina";
    auto found = prepared.find(device);
    if (found != prepared.end())
        return found->second;
    const std::string home = folder.file(device == "ipad" ? "ipad" : "iphone");
    std::filesystem::create_directories(home);
    const std::string command =
        std::string("'") + PREPARE_HOME + "' --home '" + home + "' --device " + device + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    prepared[device] = home;
    return home;
}

class KittenTest : public platform::UiTest {
protected:
    DeviceProfile::Kind deviceKind() const override { return kind_; }

    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        TuftinSceneHost::install();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        useFixedTextMeasurer();
        platform::AudioSystem::resetForTesting();
        linkPreparedResources();
        analytics_ = std::make_shared<platform::AnalyticsSimulator>();
        platform::Services::install<platform::AnalyticsService>(analytics_);
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(7));
        // The microphone and child-mode questions were answered at an earlier start.
        platform::UserDefaults::standard().setBool(VessioViewController::kRecPermPromptKey, true);
        platform::UserDefaults::standard().setBool(VessioViewController::kDidAskForChildModeKey, true);
        clock().setNow(415706400); // 2014-03-05 10:00:00 UTC
    }

    void TearDown() override {
        if (scene)
            scene->pauseAnimations();
        runUntilIdle();
        scene.reset();
        runUntilIdle();
        if (device_)
            device_->close();
        platform::AudioSystem::setDevice(nullptr);
        if (auto app = platform::Application::sharedPtr())
            app->setDelegate(nullptr);
        status.reset();
        SceneGlobals::resetForTesting();
        SceneHost::resetForTesting();
        AnimRecording::resetForTesting();
        platform::AudioSystem::resetForTesting();
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        resetAppStateForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        platform::NotificationCenter::resetDefault();
        platform::Random::resetShared();
        platform::Bundle::resetMain();
        home_.reset();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    void useKind(DeviceProfile::Kind kind) { kind_ = kind; }

    // The home's storage folders point at the prepared ones; the preparation then plans nothing.
    void linkPreparedResources() {
        const std::string prepared = preparedHome(kind_) + "/Documents/";
        for (const char* name : {"Animations", "SoundsTuftin"}) {
            const std::string here = QZStorageUtil::storegePath(name);
            std::filesystem::create_directories(std::filesystem::path(here).parent_path());
            std::filesystem::create_directory_symlink(prepared + name, here);
        }
        auto check = QZConvertOnStartViewController::create();
        EXPECT_FALSE(check->hasTasksToDo()) << "the prepared home is incomplete";
    }

    // A status file holding the given fur mode, as an earlier run left it.
    void seedStatusFile(int mode) {
        auto earlier = TuftinCharacterStatus::loadStatus();
        earlier->setTuftinMode(mode);
        earlier->saveNewStatusNow();
    }

    // The virtual audio device, a status behind an application delegate and the scene, not yet
    // shown.
    void makeScene(const std::string& speaker = {}) {
        platform::VirtualAudioDevice::Options options;
        options.speakerPath = speaker;
        ASSERT_EQ(platform::VirtualAudioDevice::open(options, device_), 0);
        platform::AudioSystem::setDevice(device_);
        status = TuftinCharacterStatus::loadStatus();
        delegate_ = TuftinAppDelegate::create();
        delegate_->setCharacterStatus(status);
        platform::Application::shared().setDelegate(delegate_);
        scene = VessioViewController::create<TestKitten>();
        scene->setAppRecordSampleRate();
    }

    // The scene as the window's root, with a status behind an application delegate.
    void showScene(const std::string& speaker = {}) {
        makeScene(speaker);
        if (!scene)
            return;
        window()->setRootViewController(scene);
        runFor(0.05);
        ASSERT_NE(scene->audioController(), nullptr);
    }

    // Runs until nothing plays, the idle loop's next pick aside.
    void settle(double limit = 10) {
        for (double t = 0; t < limit; t += 0.1) {
            if (scene->currentFolder().empty())
                return;
            runFor(0.1);
        }
    }

public: // fingers, for the gestures of test tables
    void down(std::int64_t id, Point p) { window()->handleTouches({{id, platform::TouchPhase::began, p}}); }
    void move(std::int64_t id, Point p) { window()->handleTouches({{id, platform::TouchPhase::moved, p}}); }
    void up(std::int64_t id, Point p) { window()->handleTouches({{id, platform::TouchPhase::ended, p}}); }
    void tap(Point p) {
        down(1, p);
        runFor(0.25);
        up(1, p);
    }
    template <class V> static Point centre(const std::shared_ptr<V>& v) {
        const auto f = v->frame();
        return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
    }

protected:
    std::vector<std::string> eventValues(const std::string& name) const {
        std::vector<std::string> values;
        for (const auto& event : analytics_->events()) {
            if (event.name == name && event.parameters.contains("time"))
                values.push_back(event.parameters.find("time")->asString());
        }
        return values;
    }

    std::shared_ptr<TestKitten> scene;
    std::shared_ptr<TuftinCharacterStatus> status;
    std::shared_ptr<platform::AnalyticsSimulator> analytics_;
    std::shared_ptr<platform::VirtualAudioDevice> device_;
    std::shared_ptr<TuftinAppDelegate> delegate_;
    std::optional<platform::testing::TemporaryHome> home_;
    DeviceProfile::Kind kind_ = DeviceProfile::Kind::RetinaPhone;
};

} // namespace kitten_test
