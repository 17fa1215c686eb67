// The movie player: the length and still read from a real MP4, its pictures shown as their times
// come, the finish notice when the length has passed on the clock (not before, not twice),
// pausing, repeating, and files that cannot be played finishing at once with an error.

#include "OverlayFixture.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/views/ImageView.h"

namespace {

using platform::MovieFinishReason;
using platform::MoviePlaybackState;
using platform::MoviePlayerController;

class MoviePlayerTest : public OverlayFixture {
protected:
    // The -1 is the fallback handed to asInt, so a notice without a usable reason does not pass
    // for a real one.
    static std::int64_t reason(const FinishRecorder::Finish& finish) {
        return finish.userInfo.get(platform::kMoviePlayerPlaybackDidFinishReasonUserInfoKey).asInt(-1);
    }
    // Holds the unplayable files, apart from the bundle.
    platform::testing::ScratchFolder scratch_;
};

} // namespace

TEST_F(MoviePlayerTest, PreparingReadsTheMoviesLengthAndFirstFrame) {
    struct Case {
        const char* name;
        platform::Size size;
    };
    for (const Case c :
         {Case{"puzzle_instructions", {204, 268}}, Case{"puzzle_instructions_ipad", {432, 564}}}) {
        SCOPED_TRACE(c.name);
        auto player = MoviePlayerController::create(tutorialPath(c.name));
        // Creating a player does not read the length yet; it is 0 until the movie is prepared.
        EXPECT_EQ(player->duration(), 0);
        player->prepareToPlay();
        EXPECT_TRUE(player->isPreparedToPlay());
        EXPECT_FALSE(player->error());
        EXPECT_NEAR(player->duration(), 5.0, 0.01); // 50 frames at 10 a second
        const auto still = player->still();
        ASSERT_TRUE(still);
        EXPECT_EQ(still->size(), c.size);
        // Opaque, and a picture rather than one flat colour.
        EXPECT_EQ(still->pixelAt(3, 3) >> 24, 0xFFu);
        // Samples every seventh pixel both ways against the top left one, and both loops stop at
        // the first that differs.
        bool varied = false;
        for (int y = 0; y < still->pixelHeight() && !varied; y += 7)
            for (int x = 0; x < still->pixelWidth() && !varied; x += 7)
                varied = still->pixelAt(x, y) != still->pixelAt(0, 0);
        EXPECT_TRUE(varied);
    }
}

TEST_F(MoviePlayerTest, PlayingFinishesOnceWhenTheLengthHasPassed) {
    // The recorder hears only what is posted during its life, so it is made before the movie
    // starts.
    FinishRecorder recorder;
    auto player = MoviePlayerController::create(tutorialPath());
    player->play();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::playing);
    EXPECT_EQ(std::static_pointer_cast<platform::ImageView>(player->view())->image(), player->still());
    // Read after play(), because before the file is prepared the length is still 0 and the times
    // below would be wrong.
    const double length = player->duration();
    // Stops a millisecond short, at about 4.999 seconds. The next step of two milliseconds crosses
    // the end, so the notice is pinned between the two.
    runFor(length - 0.001);
    EXPECT_TRUE(recorder.finishes.empty());
    EXPECT_NEAR(player->currentPlaybackTime(), length - 0.001, 1e-6);
    runFor(0.002);
    ASSERT_EQ(recorder.finishes.size(), 1u);
    EXPECT_EQ(recorder.finishes[0].player, player);
    EXPECT_EQ(reason(recorder.finishes[0]), int(MovieFinishReason::playbackEnded));
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::stopped);
    // Four more lengths of the movie pass, enough to show a second notice if the end were still
    // being watched.
    runFor(20);
    EXPECT_EQ(recorder.finishes.size(), 1u);

    // Played again from the end, it starts from the beginning.
    player->play();
    EXPECT_EQ(player->currentPlaybackTime(), 0);
    runFor(length + 0.001);
    EXPECT_EQ(recorder.finishes.size(), 2u);
}

TEST_F(MoviePlayerTest, PlayingShowsEachPictureAsItsTimeComesPausingHoldsItAndTheLastStays) {
    auto player = MoviePlayerController::create(tutorialPath());
    auto view = std::static_pointer_cast<platform::ImageView>(player->view());
    // Counts differing pixels on a grid of every fourth one. The bounds come from the first
    // picture only, so both must have the same size.
    const auto differ = [](const std::shared_ptr<platform::Image>& a,
                           const std::shared_ptr<platform::Image>& b) {
        int count = 0;
        for (int y = 0; y < a->pixelHeight(); y += 4)
            for (int x = 0; x < a->pixelWidth(); x += 4)
                count += a->pixelAt(x, y) != b->pixelAt(x, y);
        return count;
    };
    player->play();
    const auto first = view->image();
    ASSERT_TRUE(first);
    runFor(1.5);
    const auto later = view->image();
    ASSERT_TRUE(later);
    // Another image object could still hold the same picture, so the pixels are compared and not
    // the pointers.
    EXPECT_GT(differ(first, later), 50) << "a second and a half in, another picture";
    player->pause();
    runFor(1.0);
    // Here pointer equality is the stricter test: the view has not been given any new image at
    // all.
    EXPECT_EQ(view->image(), later) << "a paused movie holds its picture";
    player->play();
    // At ten pictures a second this is six pictures on, from 1.5 to 2.1 seconds of movie time. The
    // paused second does not count.
    runFor(0.6);
    EXPECT_NE(view->image(), later);
    // A whole length from 2.1 seconds is sure to pass the end.
    runFor(player->duration());
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::stopped);
    const auto last = view->image();
    EXPECT_GT(differ(first, last), 50);
    runFor(2);
    EXPECT_EQ(view->image(), last) << "the last picture stays";
    // From the end, it starts again from its first picture.
    player->play();
    // Pixels again, since the first picture may come back as a new object.
    EXPECT_EQ(differ(first, view->image()), 0);
}

TEST_F(MoviePlayerTest, PausingHoldsThePlaybackTimeAndStoppingPostsNothing) {
    FinishRecorder recorder;
    auto player = MoviePlayerController::create(tutorialPath());
    player->play();
    runFor(2);
    player->pause();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::paused);
    // Far longer than the movie, so a finish still timed from the first play() would show up here.
    runFor(30);
    EXPECT_TRUE(recorder.finishes.empty());
    EXPECT_NEAR(player->currentPlaybackTime(), 2, 1e-9);
    player->play();
    // Two seconds were played before the pause, so about 2.999 remain up to a millisecond before
    // the end. The 30 paused seconds must not shorten that.
    runFor(player->duration() - 2 - 0.001);
    EXPECT_TRUE(recorder.finishes.empty());
    runFor(0.002);
    EXPECT_EQ(recorder.finishes.size(), 1u);

    // The movie has finished, so this starts a new run. Stopping it after a second rewinds to 0
    // and must not count as an end, so the recorder stays at one notice.
    player->play();
    runFor(1);
    player->stop();
    EXPECT_EQ(player->currentPlaybackTime(), 0);
    runFor(30);
    EXPECT_EQ(recorder.finishes.size(), 1u);
}

TEST_F(MoviePlayerTest, RepeatingNeverFinishesAndAReleasedPlayerPostsNothing) {
    FinishRecorder recorder;
    auto repeating = MoviePlayerController::create(tutorialPath());
    repeating->setRepeatMode(platform::MovieRepeatMode::one);
    repeating->play();
    // With a length of 5 seconds this is two full rounds and 2 seconds into the third, which is
    // the playback time expected below.
    runFor(12);
    EXPECT_TRUE(recorder.finishes.empty());
    EXPECT_EQ(repeating->playbackState(), MoviePlaybackState::playing);
    EXPECT_NEAR(repeating->currentPlaybackTime(), 2, 1e-6);

    auto released = MoviePlayerController::create(tutorialPath());
    released->play();
    // Dropped while playing: whatever was waiting for its end must neither keep it alive nor post
    // for it.
    released.reset();
    repeating.reset();
    runFor(10);
    EXPECT_TRUE(recorder.finishes.empty());
}

TEST_F(MoviePlayerTest, AFileThatCannotBePlayedFinishesAtOnceWithAnError) {
    // This file exists and has the right extension but is no movie, so it must give the unreadable
    // code and not the not-found one.
    const std::string text = scratch_.file("notes.mp4");
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(text, "not a movie at all"));
    struct Case {
        std::string path;
        std::int64_t code;
    };
    const Case cases[] = {
        {scratch_.file("missing.mp4"), platform::kMoviePlayerErrorFileNotFound},
        {scratch_.path().string(), platform::kMoviePlayerErrorFileNotFound}, // a folder
        {text, platform::kMoviePlayerErrorUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new recorder for each case starts empty, so exactly one notice can be asked for every
        // time.
        FinishRecorder recorder;
        auto player = MoviePlayerController::create(c.path);
        const double before = clock().monotonic();
        player->play();
        // Not from inside play(): the caller is still setting up.
        EXPECT_TRUE(recorder.finishes.empty());
        // Runs the waiting work without moving the manual clock, which is why the notice's time
        // can be compared exactly with the one taken before play().
        runUntilIdle();
        ASSERT_EQ(recorder.finishes.size(), 1u);
        const auto& finish = recorder.finishes[0];
        EXPECT_EQ(finish.at, before);
        EXPECT_EQ(reason(finish), int(MovieFinishReason::playbackError));
        const auto* error = finish.userInfo.get(platform::kMoviePlayerErrorUserInfoKey).dictionary();
        // The pointer is used on the next lines, so a missing dictionary has to end the test here.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->get("code").asInt(), c.code);
        EXPECT_EQ(error->get("domain"), platform::Value(platform::kMoviePlayerErrorDomain));
        ASSERT_TRUE(player->error());
        EXPECT_EQ(player->duration(), 0);
        EXPECT_EQ(player->playbackState(), MoviePlaybackState::stopped);
    }
}
