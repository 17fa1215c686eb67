// What the frame animation hands to the performance recorder, and the class-wide lookups.

#include "AnimationTestSupport.h"

#include "scene/animation/MemImageCache.h"
#include "platform/core/SequenceRandom.h"

#include <cmath>
#include <set>

using namespace animation_test;
using platform::DeviceProfile;

namespace {

// Checks what a playing animation passes to the recorder besides its view: the path, time, layer,
// position and opacity of each frame. The rest covers the lookups shared by the whole class: frame
// folders per device, the frame cache, image scale, sound paths and the choice of sounds.
// Recording starts in SetUp, so recorded times count from there and not from play. Several lookups
// keep state between calls, which is why tests that change the device also reset that state, and
// in the right order.
class AnimationRecordingHookTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        // Comes after the base SetUp, which installs the recorder and the manual clock setup this
        // recording relies on.
        AnimRecording::sharedRecording()->startRecording();
    }
};

} // namespace

TEST_F(AnimationRecordingHookTest, ListenFramesAndDoNotRecordNeverReachTheRecorder) {
    // No flag is set on this one: the folder name "listen" is enough to keep it out of the
    // recording.
    auto listen = makeAnimation("listen", 3);
    listen->play(view);
    runFor(0.4);
    auto quiet = makeAnimation("quiet", 3);
    quiet->setDoNotRecord(true);
    quiet->play(view);
    runFor(0.4);
    EXPECT_TRUE(AnimRecording::sharedRecording()->timelines().empty());
    // Three frames from each animation, which shows that both really played and were just not
    // recorded.
    EXPECT_EQ(view->shown.size(), 6u);
}

// Only the recorded y depends on the device, and x stays 40. For a view at y 100 the recorded y is
// 68 on RetinaPhone4Inch, 132 on RetinaPhone and 100 on the two others.
TEST_F(AnimationRecordingHookTest, OverlayLayersAreRecordedWhereTheVideoPlacesThem) {
    struct Case {
        DeviceProfile::Kind kind;
        double recordedY;
    } cases[] = {
        {DeviceProfile::Kind::RetinaPhone4Inch, 100 - 32},
        {DeviceProfile::Kind::RetinaPhone, 100 + 32},
        {DeviceProfile::Kind::Phone, 100},
        {DeviceProfile::Kind::RetinaPad, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        setDevice(c.kind);
        // Starting again empties the timeline, so the single entry expected below belongs to this
        // device alone.
        AnimRecording::sharedRecording()->startRecording();
        // Made after setDevice, because the frame files go into the folder of the current device.
        auto overlay = makeAnimation("bubble", 2);
        overlay->setLayerIndex(2);
        // Has to be set before play, which records the first frame at once with the view's origin
        // of that moment.
        view->origin = {40, 100};
        overlay->play(view);
        const auto timeline = AnimRecording::sharedRecording()->timeline(2);
        ASSERT_EQ(timeline.size(), 1u);
        EXPECT_EQ(timeline[0].position, (platform::Point{40, c.recordedY}));
        EXPECT_EQ(timeline[0].layer, 2);
        EXPECT_EQ(timeline[0].opacity, 1.0);
        overlay->setAnimationPaused(true);
        runFor(0.1);
    }
}

TEST_F(AnimationRecordingHookTest, PunctualStepsAreRecordedAtTheirTimes) {
    auto animation = makeAnimation("wave", 5);
    runFor(1.0); // the recording has run a second before the animation starts
    animation->play(view);
    // Play gives frame 0 and the four ticks give 1 to 4, so the times run from 1.0 to 1.4.
    runFor(0.45);
    const auto timeline = AnimRecording::sharedRecording()->timeline(0);
    ASSERT_EQ(timeline.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frameIndexOfPath(*timeline[static_cast<std::size_t>(i)].path), i);
        EXPECT_NEAR(timeline[static_cast<std::size_t>(i)].time, 1.0 + 0.1 * i, 1e-9);
    }
}

TEST_F(AnimationRecordingHookTest, CachedFramesAreKeyedByFolderAndFileName) {
    // The key is the last folder and the file name joined without a separator. What lies before
    // them in the path plays no part, so equal folder and file names mean the same cache entry.
    EXPECT_EQ(SoundAnimation::cacheKeyForPath("/b/AnimationsTuftin/wave/0007.png"), "wave0007.png");
    auto animation = makeAnimation("wave", 3);
    animation->setIsCachedAnimation(true);
    animation->play(view);
    // Shows frames 0, 1 and 2 and puts them in the cache, so the image at index 3 is frame 0 of
    // the second run.
    runFor(0.25);
    animation->play(view); // the second run is served from the cache
    const auto cache = SoundAnimation::sharedFrameCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->count(), 3u);
    // Compares the pointers: the second run must get the very same image object, not an equal one
    // decoded again.
    EXPECT_EQ(view->images[0], view->images[3]);
}

TEST_F(AnimationRecordingHookTest, AnUnreadableFrameShowsNoImageAndStillReachesTheRecorder) {
    const std::string folder = makeFrames("broken", 3);
    // The file still exists and is listed as a frame, but it cannot be decoded. The view then gets
    // a null image, kept as -1, while the recorder gets the path and so still reports index 1.
    writeText(folder + "/0001.png", "not a picture");
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached);
        view->shown.clear();
        AnimRecording::sharedRecording()->startRecording();
        auto animation = SoundAnimation::initWithFolder("broken", std::nullopt, true);
        animation->setIsCachedAnimation(cached);
        animation->play(view);
        runFor(0.25);
        EXPECT_EQ(view->shown, (std::vector<int>{0, -1, 2}));
        EXPECT_EQ(recordedIndices(), (std::vector<int>{0, 1, 2}));
    }
    EXPECT_EQ(SoundAnimation::sharedFrameCache()->count(), 2u); // nothing kept for the broken frame
}

// The budgets are 100 * 1024 * 1024 bytes for the pads and 35 * 1024 * 1024 for the phones.
// RetinaPad shares the folder of Pad and does not count as retina graphics here.
TEST_F(AnimationRecordingHookTest, DeviceFoldersAndFrameCacheBudgets) {
    struct Case {
        DeviceProfile::Kind kind;
        const char* folder;
        bool retina;
        std::int64_t budget;
    } cases[] = {
        {DeviceProfile::Kind::Pad, "AnimationsTuftinIpad/", false, 104'857'600},
        {DeviceProfile::Kind::RetinaPad, "AnimationsTuftinIpad/", false, 104'857'600},
        {DeviceProfile::Kind::RetinaPhone4Inch, "AnimationsTuftin/", true, 36'700'160},
        {DeviceProfile::Kind::RetinaPhone, "AnimationsTuftin/", true, 36'700'160},
        {DeviceProfile::Kind::Phone, "AnimationsTuftinLow/", false, 36'700'160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        SceneGlobals::resetForTesting();
        // Set again after the reset, so that the folders below are looked up in the test's bundle.
        SoundAnimation::setAnimationsBasePathOverride(bundle_);
        setDevice(c.kind);
        EXPECT_EQ(SoundAnimation::getAnimationsFolder(), c.folder);
        EXPECT_EQ(SoundAnimation::getAnimationsFolderFullPath(), bundle_ + "/" + c.folder);
        // Read after the folder lookups above, because finding the folder is what sets this flag.
        EXPECT_EQ(SoundAnimation::isRetinaAnimationGraphics(), c.retina);
        const std::string folder = makeFrames("wave", 1);
        // The cache comes into being with the first load, so its limit can be read only after this
        // call.
        SoundAnimation::loadCachedImageWithPath(folder + "/0000.png");
        EXPECT_EQ(SoundAnimation::sharedFrameCache()->maxBytesLimit(), c.budget);
        // Drops the cache itself and not just its images, so the next device gets a new one with
        // its own limit.
        SoundAnimation::clearStaticContent();
        EXPECT_FALSE(SoundAnimation::sharedFrameCache());
    }
}

TEST_F(AnimationRecordingHookTest, RetinaGraphicsLoadFramesAtScaleTwo) {
    const std::string folder = makeFrames("wave", 2);
    SceneGlobals::resetForTesting(); // finding the folder set the retina flag: start without it
    EXPECT_EQ(SoundAnimation::loadImageFromPathRetina(folder + "/0001.png")->scale(), 1);
    // Called for its side effect only; the returned folder is not needed.
    SoundAnimation::getAnimationsFolder(); // a retina phone: sets the flag
    const auto image = SoundAnimation::loadImageFromPathRetina(folder + "/0001.png");
    EXPECT_EQ(image->scale(), 2);
    // Frame 1 is two pixels wide, and it stays so: scale 2 changes how the pixels are counted in
    // points, not the pixels.
    EXPECT_EQ(image->pixelWidth(), 2);
    SoundAnimation::setAnimationStartImagePath(folder + "/0000.png");
    EXPECT_EQ(SoundAnimation::animationStartImagePath(), folder + "/0000.png");
    EXPECT_EQ(SoundAnimation::animationStartImage()->scale(), 2);
    SoundAnimation::enableImageCache(false);
    // With caching off, the load does not create the cache.
    SoundAnimation::loadCachedImageWithPath(folder + "/0000.png");
    EXPECT_FALSE(SoundAnimation::sharedFrameCache());
}

TEST_F(AnimationRecordingHookTest, FrameListsFollowTheImageTypeInFileNameOrder) {
    makeFrames("mixed", 3, "jpg");
    // Goes into the same folder as the jpg files above, so the lists below must pick by type: jpg
    // by default, png when the third argument is true.
    const std::string folder = makeFrames("mixed", 2, "png");
    EXPECT_EQ(SoundAnimation::initWithFolder("mixed", std::nullopt)->images(),
              (std::vector<std::string>{folder + "/0000.jpg", folder + "/0001.jpg", folder + "/0002.jpg"}));
    EXPECT_EQ(SoundAnimation::initWithFolder("mixed", std::nullopt, true)->images(),
              (std::vector<std::string>{folder + "/0000.png", folder + "/0001.png"}));
    EXPECT_TRUE(SoundAnimation::getImagesFromFolderAndImageType("missing", "png").empty());
    // With false as the fourth argument the list stays empty, although the png files are there.
    EXPECT_TRUE(SoundAnimation::initWithFolder("mixed", std::nullopt, true, false)->images().empty());
    // JPEG frames play as well.
    auto animation = SoundAnimation::initWithFolder("mixed", std::nullopt);
    animation->play(view);
    runFor(0.25);
    EXPECT_EQ(view->shown, (std::vector<int>{0, 1, 2}));
}

TEST_F(AnimationRecordingHookTest, SoundPathsLiveInTheStorageFolder) {
    const std::string documents = platform::Sandbox::documentsPath();
    EXPECT_EQ(SoundAnimation::getPathForUncompressedSound("meow"), documents + "/SoundsTuftin/meow.wav");
    // Without a name the result is the folder itself, with no trailing slash and no extension.
    EXPECT_EQ(SoundAnimation::getPathForUncompressedSound(std::nullopt), documents + "/SoundsTuftin");
    EXPECT_EQ(SoundAnimation::getSoundPath("pop4"), documents + "/SoundsTuftin/pop4.wav");
    EXPECT_EQ(SoundAnimation::getSoundPathInDocuments("x"), documents + "/x.wav");
    // An entry without a name keeps its place in the list, so the positions still match the names
    // passed in.
    EXPECT_EQ(SoundAnimation::getSoundPathsFromNames(SoundList{{"a", std::nullopt}}),
              (SoundList{{documents + "/SoundsTuftin/a.wav", std::nullopt}}));
    EXPECT_FALSE(SoundAnimation::getSoundPathsFromNames(std::nullopt));

    DeviceProfile noBackupFlag;
    noBackupFlag.setOffers(DeviceProfile::kExcludedFromBackupKey, false);
    DeviceProfile::setCurrent(noBackupFlag);
    resetShellStateForTesting(); // the storage choice is made once per run
    EXPECT_EQ(SoundAnimation::getSoundPath("meow"), platform::Sandbox::cachesPath() + "/SoundsTuftin/meow.wav");
    // The same profile with version 5.0.1 moves the sounds from the caches folder back to the
    // documents folder.
    noBackupFlag.setSystemVersion("5.0.1");
    DeviceProfile::setCurrent(noBackupFlag);
    resetShellStateForTesting();
    EXPECT_EQ(SoundAnimation::getSoundPath("meow"), documents + "/SoundsTuftin/meow.wav");
}

TEST_F(AnimationRecordingHookTest, ClassFactoriesMakeExactlyTheirClass) {
    makeFrames("wave", 3);
    EXPECT_EQ(SoundAnimation::animationWithFolder("wave", std::nullopt)->className(), "SoundAnimation");
    EXPECT_EQ(SoundAnimation::animationWithFolderAndSound("wave", "a")->soundIDs().size(), 1u);
    EXPECT_FALSE(SoundAnimation::animationWithFolderAndSound("wave", std::nullopt)->soundFilenames());
    // Keeps the last folder and the file name; a path without a folder comes back unchanged.
    EXPECT_EQ(SoundAnimation::getShortPath("/a/b/c.png"), "b/c.png");
    EXPECT_EQ(SoundAnimation::getShortPath("c.png"), "c.png");
    SoundAnimation::setDefaultAppID(std::nullopt);
    EXPECT_EQ(SoundAnimation::defaultAppID(), "");
}

TEST_F(AnimationRecordingHookTest, SoundsAtRandomOrInAShuffledCycle) {
    auto animation = makeAnimation("wave", 2, SoundList{{"a", "b", "c"}});
    animation->setRepeatCount(0);
    animation->setUsePermutationForSounds(true);
    animation->play(view);
    // With two frames, frame 0 is shown at 0, 0.2 and 0.4 seconds. The shuffled order must use
    // each of the three names once before one comes back.
    runFor(0.5); // a sound at every pass over frame 0: three passes
    ASSERT_EQ(owner->sounds.size(), 3u);
    EXPECT_EQ((std::set<std::string>(owner->sounds.begin(), owner->sounds.end())).size(), 3u);
    ASSERT_TRUE(animation->permutationForSounds());
    EXPECT_EQ(animation->permutationForSounds()->count(), 3);
    // The repeat count of 0 makes this animation go on without end, so it has to stop before the
    // sounds are cleared, or its later passes would mix with those of the next one.
    animation->setAnimationPaused(true);
    runFor(0.1);
    owner->sounds.clear();

    // Without the permutation each play draws its own index: 2 picks "c" and 0 picks "a". A
    // further draw from the shared source between the two plays would shift the sequence.
    platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{2, 0}));
    auto random = makeAnimation("wave", 2, SoundList{{"a", "b", "c"}});
    random->play(view);
    runFor(0.2);
    random->play(view);
    EXPECT_EQ(owner->sounds, (std::vector<std::string>{"c", "a"}));
}
