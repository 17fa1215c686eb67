// The start behind the converter screen: with resources to prepare the launch waits for their
// success (and keeps its options until then); a failed preparation never launches.

#include "LaunchFixture.h"

#include "shell/foundation/QZStorageUtil.h"

#include "marketing/analytics/QZAnalitics.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/testing/MainLoopPump.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/Window.h"

namespace {

// The fixture's helpers choose the starting state on disk, which alone decides between a direct
// launch and one behind the converter. They must therefore run before didFinishLaunching().
class DeferredLaunchTest : public LaunchFixture {
protected:
    // The animations and the sound folder exist; only the update's sounds (none in this bundle)
    // are still to be added.
    static void prepareAllButTheUpdate() {
        // The animations folder is derived from this base path, so the override has to come before
        // the folder is created.
        SoundAnimation::setAnimationsBasePathOverride(QZStorageUtil::storegePath("Animations"));
        ASSERT_TRUE(platform::FileSystem::createDirectories(SoundAnimation::getAnimationsFolderFullPath()));
        ASSERT_TRUE(platform::FileSystem::createDirectories(QZStorageUtil::storegePath("SoundsTuftin")));
    }
    static void prepareEverything() {
        prepareAllButTheUpdate();
        // This file makes the difference between the two helpers: with it the app launches at
        // once, without it the converter is shown. Its content is not a playable sound; the launch
        // here only needs it to be there.
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
            QZStorageUtil::storegePath("SoundsTuftin") + "/puzzle_finished_short.wav", "RIFF"));
    }
    // Returns as soon as the delegate does. When there is something to prepare, the actual launch
    // still needs the main loop to run.
    bool didFinishLaunching(const platform::Dictionary& options = {}) {
        return delegate()->didFinishLaunchingWithOptions(platform::Application::shared(), options);
    }
    // Looks only at the window's direct subviews and returns the first alert, or null if none is
    // shown, which makes it usable as a wait condition.
    std::shared_ptr<platform::AlertView> shownAlert() const {
        for (const auto& view : window()->subviews())
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view))
                return alert;
        return nullptr;
    }
};

TEST_F(DeferredLaunchTest, NothingToPrepareLaunchesAtOnce) {
    prepareEverything();
    EXPECT_TRUE(didFinishLaunching());
    EXPECT_FALSE(delegate()->convertController());
    EXPECT_TRUE(delegate()->didLaunchTheAppAfterExtract());
    EXPECT_TRUE(showsMainScene());
    EXPECT_EQ(appLaunchedEvents().size(), 1u);
}

TEST_F(DeferredLaunchTest, TheConverterShowsFirstAndTheLaunchRunsWithTheKeptOptions) {
    prepareAllButTheUpdate();
    platform::Dictionary options;
    options.set(platform::kApplicationLaunchOptionsURLKey, platform::UrlString{"qztuftin://info/shop"});
    // True although the app has not launched yet; the result does not tell a deferred launch from
    // a finished one.
    EXPECT_TRUE(didFinishLaunching(options));

    const auto converter = delegate()->convertController();
    ASSERT_TRUE(converter);
    EXPECT_EQ(window()->rootViewController(), std::static_pointer_cast<platform::ViewController>(converter));
    EXPECT_FALSE(delegate()->didLaunchTheAppAfterExtract());
    // The event must wait with the launch, or it would be sent for a start that may still fail.
    EXPECT_TRUE(appLaunchedEvents().empty());

    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return delegate()->didLaunchTheAppAfterExtract(); }));
    EXPECT_TRUE(showsMainScene());
    ASSERT_EQ(appLaunchedEvents().size(), 1u);
    // "grid" comes from the URL in the options. Had they been lost while the converter was
    // working, the event would say "homescreen".
    EXPECT_EQ(appLaunchedEvents().front().get("launchedVia").asString(), "grid");
    EXPECT_EQ(delegate()->startUrl(), "qztuftin://info/shop");
}

// Once the preparation has failed, the converter stays the root controller with an alert above it,
// and nothing that belongs to a launched app may happen, not even at the end of the run.
TEST_F(DeferredLaunchTest, AFailedPreparationNeverLaunchesAndSavesNothing) {
    // This bundle has no animation archive, so the extraction fails.
    EXPECT_TRUE(didFinishLaunching());
    ASSERT_TRUE(delegate()->convertController());
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return shownAlert() != nullptr; }));
    // Runs on after the alert, so that a launch that still followed the failure would be seen by
    // the checks below.
    runFor(2);

    EXPECT_EQ(shownAlert()->title(), "Error");
    EXPECT_FALSE(delegate()->didLaunchTheAppAfterExtract());
    EXPECT_EQ(window()->rootViewController(),
              std::static_pointer_cast<platform::ViewController>(delegate()->convertController()));
    EXPECT_FALSE(delegate()->navController());
    EXPECT_EQ(silenced_, 0);

    // Ending the app is another occasion to save or to log, so the checks for events and files
    // come after it.
    platform::Application::shared().terminate();
    EXPECT_TRUE(analytics_->events().empty()) << "no AppLaunched, no other event";
    EXPECT_FALSE(platform::FileSystem::exists(documents("appSettings.plist")));
    EXPECT_EQ(QZAnalitics::sharedQZAnalitics()->appStatsLogCount(), 0);
}

} // namespace

namespace {

// A run killed in the middle of a save leaves its temporary copy: a whole video in the photo
// album's folder, a copy of every keychain item. They go at the next start, before anything is
// saved again; files that only look alike stay.
TEST_F(DeferredLaunchTest, TemporaryFilesOfKilledSavesGoAtStart) {
    // With nothing left to prepare, the launch runs directly and no converter delays the checks.
    prepareEverything();
    const std::string home = platform::Sandbox::home();
    const std::string keychain = platform::Keychain::directory();
    // The folders are created here because the files are written before the app has started.
    ASSERT_TRUE(platform::FileSystem::createDirectories(home + "/PhotoLibrary"));
    ASSERT_TRUE(platform::FileSystem::createDirectories(keychain));
    ASSERT_TRUE(platform::FileSystem::createDirectories(platform::Sandbox::documentsPath()));
    ASSERT_TRUE(platform::FileSystem::createDirectories(platform::Sandbox::preferencesPath()));
    // What marks a leftover is a leading dot, the file's name, ".tmp-" and six letters or digits.
    // In the keychain's folder the name has no leading dot.
    const std::vector<std::string> stale = {
        home + "/PhotoLibrary/.IMG_0001.mp4.tmp-a1B2c3",
        platform::Sandbox::documentsPath() + "/.characterStatus.plist.tmp-Zz9Yy8",
        platform::Sandbox::preferencesPath() + "/.tuftin.plist.tmp-000000",
        keychain + "/keychain.json.tmp-Qw3rTy",
    };
    // Each of these misses the pattern in one point: the first two have no ".tmp-" ending,
    // "notes.tmp-123456" lacks the leading dot, ".short.tmp-12345" ends in five characters instead
    // of six, and "toolong" has seven.
    const std::vector<std::string> kept = {
        home + "/PhotoLibrary/IMG_0001.mp4",
        home + "/PhotoLibrary/.hidden",
        platform::Sandbox::documentsPath() + "/notes.tmp-123456",
        platform::Sandbox::documentsPath() + "/.short.tmp-12345",
        keychain + "/keychain.json.tmp-toolong",
    };
    for (const auto& path : stale)
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, "left by a killed save")) << path;
    for (const auto& path : kept)
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, "kept")) << path;

    EXPECT_TRUE(didFinishLaunching());
    for (const auto& path : stale)
        EXPECT_FALSE(platform::FileSystem::exists(path)) << path;
    // Reads the text back, so a file that was emptied or replaced fails as well as one that was
    // removed.
    for (const auto& path : kept)
        EXPECT_EQ(platform::FileSystem::readText(path), "kept") << path;
}

} // namespace
