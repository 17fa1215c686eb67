/*
 * Checks how a list of audio levels becomes mouth frames on a view. The level mapping is tested as
 * a plain function. The other tests build an animation, hand it levels through setAudioChunks and
 * mostly start it with play, step time with runFor and read back the frames the view received. The
 * level list can be replaced from another thread while the timer reads it, so that writer holds
 * talkLock.
 */
#include "scene/voice/TalkAnimation.h"

#include "AnimationTestSupport.h"
#include "platform/ui/views/ImageView.h"

#include <atomic>
#include <thread>

using namespace animation_test;

namespace {

class TalkAnimationTest : public AnimationTest {
protected:
    // Sixteen frames, 0 to 15, match the range of the level mapping, and they are made before the
    // animation that shows them.
    std::shared_ptr<TalkAnimation> makeTalk() {
        makeFrames("talk", 16);
        auto talk = TalkAnimation::initWithImagesType(1);
        talk->setDelegate(owner);
        return talk;
    }
};

} // namespace

TEST(TalkLevelTest, LevelsMapToMouthFrames) {
    // The sign is dropped, levels below 900 give frame 0, and from there each step of 1720 opens
    // the next frame, up to 15. For 5000: 4100 / 1720 is 2, plus 1 gives frame 3. INT32_MIN has no
    // positive counterpart in an int, so it covers the overflow case.
    struct Case {
        int level;
        int frame;
    } cases[] = {{0, 0},       {899, 0},      {-899, 0},     {900, 1},  {2619, 1},
                 {2620, 2},    {24979, 14},   {24980, 15},   {31744, 15}, {-5000, 3},
                 {5000, 3},    {INT32_MIN, 15}, {INT32_MAX, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(TalkAnimation::getTalkAnimIndexFromAudioVal(c.level), c.frame);
    }
    // The voice processor's bins are multiples of 1024.
    const int frames[] = {0, 1, 1, 2, 2, 3};
    for (int bin = 0; bin < 6; ++bin)
        EXPECT_EQ(TalkAnimation::getTalkAnimIndexFromAudioVal(bin * 1024), frames[bin]) << "bin " << bin;
}

TEST_F(TalkAnimationTest, ChunkFeedingRepeatsTheTail) {
    auto talk = makeTalk();
    const int values[] = {100, 200, 300};
    // The repeat count appends that many chunks from the end, held between 0 and the chunk count:
    // 2 adds 200 and 300 again, 5 adds all three, -1 adds none.
    struct Case {
        int repeat;
        std::vector<int> chunks;
    } cases[] = {{0, {100, 200, 300}}, {2, {100, 200, 300, 200, 300}}, {5, {100, 200, 300, 100, 200, 300}},
                 {-1, {100, 200, 300}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        talk->setAudioChunks(values, 3, c.repeat);
        EXPECT_EQ(talk->audioChunks(), c.chunks);
    }
    talk->setAudioChunks(values, 0, 0); // a count below 1 is taken as 1
    EXPECT_EQ(talk->audioChunks(), std::vector<int>{100});
}

TEST_F(TalkAnimationTest, MouthFollowsTheChunksThenStaysClosedAndPlayRestarts) {
    auto talk = makeTalk();
    EXPECT_EQ(talk->repeatCount(), 0);
    EXPECT_TRUE(talk->loadPngImages());
    EXPECT_EQ(talk->imagesFolderName(), "talk");
    const int levels[] = {900, 24980, 5000};
    talk->setAudioChunks(levels, 3, 0);
    talk->play(view);
    // The first frame appears at once and another every 0.1 s, so 0.45 s gives five and ends
    // between two ticks. The two closed frames after the levels run out do not count in
    // totalFramesPlayed.
    runFor(0.45);
    EXPECT_EQ(view->shown, (std::vector<int>{1, 15, 3, 0, 0}));
    EXPECT_TRUE(talk->isTalkAnimationOutOfSoundBins());
    EXPECT_EQ(talk->totalFramesPlayed(), 3);

    talk->setAnimationPaused(true);
    runFor(0.1);
    talk->play(view);
    EXPECT_EQ(view->shown.back(), 1);
    EXPECT_FALSE(talk->isTalkAnimationOutOfSoundBins());
    // The closed mouth on the view of the last run, after its player stopped.
    talk->setAnimationPaused(true);
    runFor(0.1);
    talk->resetAnimation();
    EXPECT_EQ(view->shown.back(), 0);
}

TEST_F(TalkAnimationTest, ChunksReplacedOnAnotherThreadWhileTheTimerReadsThem) {
    auto talk = makeTalk();
    talk->play(view);
    std::atomic<bool> done{false};
    std::thread recorder([&] {
        std::vector<int> take(50);
        for (int round = 0; round < 400; ++round) {
            for (int i = 0; i < 50; ++i)
                take[static_cast<std::size_t>(i)] = (round * 50 + i) * 97 % 32000;
            std::lock_guard lock(talk->talkLock()); // as the recorder holds it around processing
            talk->setAudioChunks(take.data(), 50, round % 3);
        }
        done = true;
    });
    int ticks = 0;
    while (!done && ticks < 100'000) {
        runFor(0.1);
        ++ticks;
    }
    recorder.join();
    // The last round is 399 and 399 % 3 is 0, so 50 chunks without a repeated tail remain.
    EXPECT_EQ(talk->audioChunks().size(), 50u + 399 % 3);
    for (int frame : view->shown)
        EXPECT_TRUE(frame >= 0 && frame <= 15);
}

TEST_F(TalkAnimationTest, PlaysOnAnImageViewWithoutKeepingItAlive) {
    auto talk = makeTalk();
    const int levels[] = {2620, 5000};
    talk->setAudioChunks(levels, 2, 0);
    auto imageView = platform::ImageView::create(platform::Rect::make(10, 20, 50, 50));
    talk->play(imageView);
    EXPECT_EQ(frameIndexOfImage(imageView->image().get()), 2);
    runFor(0.1);
    EXPECT_EQ(frameIndexOfImage(imageView->image().get()), 3);
    talk->setAnimationPaused(true);
    runFor(0.1);
    talk->resetAnimation(); // the mouth closes on the view of the last run
    EXPECT_EQ(frameIndexOfImage(imageView->image().get()), 0);

    // An overlay is recorded at the view's origin.
    AnimRecording::sharedRecording()->startRecording();
    talk->setLayerIndex(1);
    setDevice(platform::DeviceProfile::Kind::RetinaPad);
    talk->play(imageView);
    EXPECT_EQ(AnimRecording::sharedRecording()->timeline(1).at(0).position, (platform::Point{10, 20}));

    // The animation was just started on this view, yet the test's pointer must be its last owner.
    std::weak_ptr<platform::ImageView> weak = imageView;
    imageView.reset();
    EXPECT_TRUE(weak.expired());
    runFor(0.3); // frames for a view that is gone go nowhere
    talk->resetAnimation();
}
