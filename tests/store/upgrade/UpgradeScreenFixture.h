#pragma once

// The upgrade screen over the purchase fixture: an owner that counts what the screen tells it,
// the generated bundle's pictures, and a small test kitten (three frames of 1, 2 and 3 pixels'
// width, so a shown picture tells its frame) for the screen's animated view.

#include "../purchase/PurchaseFixture.h"

#include "scene/SceneGlobals.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/gestures/UpgradeSoundAnimation.h"
#include "store/upgrade/Upgrade.h"
#include "store/upgrade/UpgradeViewController.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"

#include <atomic>

class RecordingOwner : public UpgradeDelegate {
public:
    void upgradeVannicCharacterClose(const std::shared_ptr<Upgrade>&) override { ++closes; }
    bool upgradeUserInterface() override {
        ++noAdsSwitches;
        return true;
    }
    bool convertCompressedSoundsToWAVE() override {
        conversionOffMain = !platform::RunLoop::isMainThread();
        ++conversions;
        return true;
    }
    int closes = 0;
    int noAdsSwitches = 0;
    std::atomic<int> conversions{0};
    std::atomic<bool> conversionOffMain{false};
};

class UpgradeScreenTest : public PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        screen_ = Upgrade::initWithDelegate(owner_);
    }
    void TearDown() override {
        screen_.reset();
        runUntilIdle();
        platform::Executor::resetShared();
        SceneGlobals::resetForTesting();
        PurchaseFixture::TearDown();
    }
    // The kitten's frames under a test animations folder, and a controller looping them.
    std::shared_ptr<UpgradeViewController> makeKitten() {
        SoundAnimation::setAnimationsBasePathOverride(outside_.file("animations"));
        const std::string folder = SoundAnimation::getAnimationsFolderFullPath() + "kitten/";
        platform::FileSystem::createDirectories(folder);
        std::vector<std::string> frames;
        for (int k = 0; k < 3; ++k) {
            frames.push_back("kitten/" + std::to_string(k) + ".png");
            EXPECT_TRUE(platform::FileSystem::writeFileAtomically(
                folder + std::to_string(k) + ".png", platform::Image::filled(k + 1, 1, platform::Color::white())->encodePng()));
        }
        auto kitten = SimpleAnimationViewController::create<UpgradeViewController>();
        kitten->setCartoonAnimation(UpgradeSoundAnimation::animationWithFrames(frames, {}));
        return kitten;
    }
    // A screen with a kitten, shown as the window's root (the key window).
    std::shared_ptr<Upgrade> showWithKitten() {
        auto screen = Upgrade::initWithDelegate(owner_);
        screen->setUpgradeAnimationView(makeKitten());
        window()->setRootViewController(screen);
        runFor(0.01);
        return screen;
    }
    std::vector<std::int64_t> alertTags() const {
        std::vector<std::int64_t> tags;
        for (const auto& alert : alerts())
            tags.push_back(alert->tag());
        return tags;
    }

    std::shared_ptr<RecordingOwner> owner_ = std::make_shared<RecordingOwner>();
    std::shared_ptr<Upgrade> screen_;
};

