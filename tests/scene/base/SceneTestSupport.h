#pragma once

// The base scene's fixture: a window on the manual clock, a temporary home, the generated bundle
// for the popup's art and texts, and an animations folder made here with "listen" and "talk"
// frames (frame k is a (k + 1) x 1 pixel picture, so a shown image tells which frame it was).
// TestScene records every hook the base scene sends.

#include "marketing/MarketingState.h"
#include "scene/SceneGlobals.h"
#include "scene/SceneHost.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/voice/TalkAnimation.h"
#include "scene/gestures/TouchS.h"
#include "scene/controller/VessioViewController.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/RecordingAnimation.h"
#include "shell/ShellConstants.h"
#include "shell/ShellState.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/media/TestFrames.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scene_test {

inline int frameIndexOfImage(const platform::Image* image) {
    return platform::testing::numberedFrameIndex(image);
}

// The base scene with its character hooks recorded.
class TestScene : public VessioViewController {
public:
    struct Tap {
        platform::Point point;
        bool withRecord = false;
        friend bool operator==(const Tap&, const Tap&) = default;
    };

    void loadCharacterAnimations() override {
        ++loadCharacterAnimationsCalls;
        talkAnimation_ = TalkAnimation::initWithImagesType(1, "talk");
        listeningAnim_ = SoundAnimation::initWithFolder("listen", std::nullopt, true);
        listeningAnim_->setRepeatCount(0);
        listeningAnim_->setCanListen(true);
        animations_.push_back(listeningAnim_);
        animations_.push_back(talkAnimation_);
    }
    bool willInitViewsAndStartAnimations() override { return willInit; }
    // Premium-ad positions: "idle" shows a floater.
    bool isRichMediaFloaterAdPos(const std::string& position) override { return position == "idle"; }
    std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries() override {
        return std::vector<std::string>{"idle", "pos"};
    }
    void initCharacterViewsFinished() override { ++initCharacterViewsFinishedCalls; }
    void processCharacterTouchWithPoint(platform::Point point,
                                        const std::shared_ptr<TouchS>& record) override {
        tapsWithRecord.push_back({point, record != nullptr});
    }
    void processCharacterTouchWithPoint(platform::Point point) override { taps.push_back(point); }
    void touchesInCharacterMoved(const std::shared_ptr<platform::Touch>&, const std::shared_ptr<TouchS>&,
                                 platform::Point point) override {
        moves.push_back(point);
    }
    void touchesInCharacterEndedAfterMoved(const std::shared_ptr<platform::Touch>&,
                                           const std::shared_ptr<TouchS>&, platform::Point point) override {
        movesEnded.push_back(point);
    }
    void playCharacterRandomAnimation(bool elapsed) override { randomCalls.push_back({clockNow(), elapsed}); }
    bool characterTalkDidFinish() override { return talkDidFinish; }
    bool canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>& animation) override {
        played.push_back(animation->imagesFolderName());
        return refusedFolder != animation->imagesFolderName();
    }
    bool characterWillStartListening() override {
        ++willStartListeningCalls;
        return willStartListening;
    }

    static double clockNow() { return platform::Clock::shared().now(); }

    bool willInit = true;
    bool talkDidFinish = true;
    // The character refuses animations of this folder; NO keeps it from listening when speech starts.
    std::string refusedFolder;
    bool willStartListening = true;
    int willStartListeningCalls = 0;
    int loadCharacterAnimationsCalls = 0;
    int initCharacterViewsFinishedCalls = 0;
    std::vector<platform::Point> taps;
    std::vector<Tap> tapsWithRecord;
    std::vector<platform::Point> moves;
    std::vector<platform::Point> movesEnded;
    std::vector<std::pair<double, bool>> randomCalls;
    std::vector<std::string> played;
};

class SceneTest : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        home_.emplace();
        AnimRecording::installAsSceneRecorder();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        useFixedTextMeasurer();
        platform::AudioSystem::resetForTesting();
        animations_ = scratch_.file("animations");
        SoundAnimation::setAnimationsBasePathOverride(animations_);
        makeFrames("listen", 6);
        makeFrames("talk", 16);
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(11));
        // The first-start child-mode question was answered before: it pauses the scene and is
        // the subject of the controls' own tests.
        platform::UserDefaults::standard().setBool(VessioViewController::kDidAskForChildModeKey, true);
        // The user's toys are known: the scene listens from its start instead of first recording
        // the toys' answers (the toy chat's tests switch this off).
        platform::UserDefaults::standard().setBool(kSettingGlendorToys, true);
    }
    void TearDown() override {
        scene.reset();
        platform::RunLoop::main().runUntilIdle();
        SceneGlobals::resetForTesting();
        AnimRecording::resetForTesting();
        SceneHost::resetForTesting();
        platform::AudioSystem::resetForTesting();
        resetShellStateForTesting();
        resetMarketingStateForTesting();
        platform::NotificationCenter::resetDefault();
        platform::Random::resetShared();
        platform::Bundle::resetMain();
        home_.reset();
        UiTest::TearDown();
    }

    // Frames of <animations>/<device folder><name>.
    void makeFrames(const std::string& name, int count) {
        ASSERT_TRUE(platform::testing::writeNumberedFrames(
            SoundAnimation::getAnimationsFolderFullPath() + name, count));
    }

    // No first-start prompt: the microphone question was answered before.
    static void seedAnsweredPrompt() {
        platform::UserDefaults::standard().setBool(VessioViewController::kRecPermPromptKey, true);
    }

    // The scene as the window's root; its view loads (and builds, unless something holds it).
    std::shared_ptr<TestScene> showScene(bool willInit = true) {
        scene = std::make_shared<TestScene>();
        scene->willInit = willInit;
        // create() runs setUp after construction; the fixture needs the hooks' settings first.
        scene = rebuildThroughCreate(scene);
        window()->setRootViewController(scene);
        runFor(0.05);
        return scene;
    }

    std::shared_ptr<TestScene> rebuildThroughCreate(const std::shared_ptr<TestScene>& configured) {
        auto made = VessioViewController::create<TestScene>();
        made->willInit = configured->willInit;
        made->talkDidFinish = configured->talkDidFinish;
        return made;
    }

    // Runs until the predicate holds, in 0.05 s steps; false when it did not by `limit`.
    bool runUntilTrue(const std::function<bool()>& predicate, double limit) {
        for (double t = 0; t < limit; t += 0.05) {
            if (predicate())
                return true;
            runFor(0.05);
        }
        return predicate();
    }

    int shownFrame() const {
        auto view = scene ? scene->myAnimatedView() : nullptr;
        return view ? frameIndexOfImage(view->image().get()) : -2;
    }

    std::optional<platform::testing::TemporaryHome> home_;
    platform::testing::ScratchFolder scratch_;
    std::string animations_;
    std::shared_ptr<TestScene> scene;
};

} // namespace scene_test
