// The tutorial overlay: its layout, and closing exactly once, at the movie's end, when the
// application resigns active, or on a touch when asked: the movie stops, the block runs once and
// nothing later runs it again.

#include "OverlayFixture.h"

#include "shell/overlays/QZVideoInstructionsControl.h"

#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Window.h"

namespace {

using platform::MoviePlaybackState;
using platform::Rect;

class VideoInstructionsTest : public OverlayFixture {
protected:
    // The tests drive the application's active state, so it is launched before any of them begins.
    void SetUp() override {
        OverlayFixture::SetUp();
        platform::Application::shared().launch();
    }
    // A tutorial in the window whose close block counts and, like the scene's, removes it.
    std::shared_ptr<QZVideoInstructionsControl> showTutorial(const std::string& path, bool closeOnTouch) {
        auto overlay = QZVideoInstructionsControl::initWithMoviePath(path, closeOnTouch);
        // The overlay owns this block, so the block holds the overlay weakly to avoid a cycle.
        // Removing the overlay is the block's job; the overlay does not leave the window by
        // itself.
        overlay->setOnCloseBlock([this, weak = std::weak_ptr(overlay)] {
            ++closes_;
            if (auto self = weak.lock())
                self->removeFromSuperview();
        });
        window()->addSubview(overlay);
        return overlay;
    }
    int closes_ = 0;
};

} // namespace

TEST_F(VideoInstructionsTest, TheMoviePlaysCentredOverADimmedScreen) {
    struct Case {
        Kind kind;
        Rect overlay, movie;
    };
    // The movie is centred: (320 - 204) / 2 = 58 and (568 - 268) / 2 = 150. Halves are kept, so on
    // the pad (1024 - 565) / 2 stays 229.5, unlike the gate's cut origin.
    const Case cases[] = {
        {Kind::RetinaPhone4Inch, Rect::make(0, 0, 320, 568), Rect::make(58, 150, 204, 268)},
        {Kind::Phone, Rect::make(0, 0, 320, 480), Rect::make(58, 106, 204, 268)},
        {Kind::RetinaPad, Rect::make(0, 0, 768, 1024), Rect::make(168, 229.5, 432, 565)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        useDevice(c.kind);
        // The same phone movie is used on every device, so the 432 by 565 expected on the pad
        // comes from the device and not from the file's picture size.
        auto overlay = QZVideoInstructionsControl::initWithMoviePath(tutorialPath(), false);
        EXPECT_EQ(overlay->frame(), c.overlay);
        EXPECT_EQ(overlay->backgroundColor(), platform::Color::black().withAlpha(0.75));
        const auto player = overlay->moviePlayerController();
        ASSERT_TRUE(player);
        EXPECT_EQ(player->view()->frame(), c.movie);
        EXPECT_EQ(player->view()->superview(), overlay);
        EXPECT_EQ(player->view()->backgroundColor(), platform::Color::clear());
        EXPECT_EQ(player->playbackState(), MoviePlaybackState::playing);
        EXPECT_FALSE(player->isFullscreen());
        EXPECT_EQ(player->controlStyle(), platform::MovieControlStyle::none);
        EXPECT_EQ(player->repeatMode(), platform::MovieRepeatMode::none);
        EXPECT_FALSE(overlay->closeButton());
    }
    auto touchable = QZVideoInstructionsControl::initWithMoviePath(tutorialPath(), true);
    ASSERT_TRUE(touchable->closeButton());
    // The last subview lies on top, so the button takes touches over the movie as well as beside
    // it.
    EXPECT_EQ(touchable->subviews().back(), touchable->closeButton());
    EXPECT_EQ(touchable->closeButton()->frame(), touchable->bounds());
}

TEST_F(VideoInstructionsTest, TheTutorialClosesOnceWhicheverComesFirst) {
    enum class Trigger { movieEnd, resignActive, touch, closeCall };
    for (Trigger trigger : {Trigger::movieEnd, Trigger::resignActive, Trigger::touch, Trigger::closeCall}) {
        SCOPED_TRACE(int(trigger));
        // The four triggers share one fixture, so the count starts over for each.
        closes_ = 0;
        platform::Application::shared().becomeActive();
        auto overlay = showTutorial(tutorialPath(), true);
        // Held weakly on purpose: a strong pointer here would keep the player alive and the expiry
        // check below would fail.
        std::weak_ptr<platform::MoviePlayerController> player = overlay->moviePlayerController();
        runFor(1);
        switch (trigger) {
        case Trigger::movieEnd:
            // With the second already played this makes 5.001, just past the movie's 5 seconds.
            runFor(4.001);
            break;
        case Trigger::resignActive:
            platform::Application::shared().resignActive();
            break;
        case Trigger::touch:
            // On the phone layouts this point is inside the movie, so the touch has to reach the
            // button lying over it.
            platform::tapAt(window(), {160, 300});
            break;
        case Trigger::closeCall:
            overlay->close();
            break;
        }
        EXPECT_EQ(closes_, 1);
        EXPECT_FALSE(overlay->moviePlayerController());
        EXPECT_TRUE(player.expired()); // stopped and released
        // The block is dropped once it has run, so no later trigger has anything left to call.
        EXPECT_FALSE(overlay->onCloseBlock());
        EXPECT_FALSE(overlay->superview());

        // Nothing afterwards closes it again.
        window()->addSubview(overlay);
        // The overlay is back in the window, so the tap can reach its button again. All four
        // triggers are tried, with 10 seconds to outlast the movie.
        platform::Application::shared().resignActive();
        platform::Application::shared().becomeActive();
        platform::tapAt(window(), {160, 300});
        overlay->close();
        runFor(10);
        EXPECT_EQ(closes_, 1);
        // The test put it back itself, and the spent block will not remove it, so it must go
        // before the next pass.
        overlay->removeFromSuperview();
    }
}

TEST_F(VideoInstructionsTest, ATouchClosesOnlyWhenAskedFor) {
    auto overlay = showTutorial(tutorialPath(), false);
    // The same point as in the test above, but without the close button the movie plays on to its
    // own end at 5 seconds.
    platform::tapAt(window(), {160, 300});
    runFor(1);
    EXPECT_EQ(closes_, 0);
    EXPECT_EQ(overlay->moviePlayerController()->playbackState(), MoviePlaybackState::playing);
    runFor(4.001);
    EXPECT_EQ(closes_, 1);
}

TEST_F(VideoInstructionsTest, AMissingMovieClosesAtOnceAfterTheOwnerHasSetUp) {
    // The owner sets its block after creating the overlay: the failed movie still reaches it.
    auto overlay = showTutorial(tutorialPath() + ".gone", false);
    // The failure waits for the main loop. Told during creation, it would have found no block and
    // the overlay would have stayed.
    EXPECT_EQ(closes_, 0);
    runUntilIdle();
    EXPECT_EQ(closes_, 1);
    EXPECT_FALSE(overlay->superview());
}

TEST_F(VideoInstructionsTest, WithoutABlockClosingOnlyStopsTheMovie) {
    auto overlay = QZVideoInstructionsControl::initWithMoviePath(tutorialPath(), true);
    window()->addSubview(overlay);
    std::weak_ptr<platform::MoviePlayerController> player = overlay->moviePlayerController();
    platform::Application::shared().resignActive();
    // Closing releases the player even with no block to call, but the overlay stays in the window,
    // because only a block would take it out.
    EXPECT_TRUE(player.expired());
    EXPECT_EQ(overlay->superview(), window());
}

TEST_F(VideoInstructionsTest, ADestroyedOverlayStopsListening) {
    // A baseline, because other parts may already be observing; only the two observers the overlay
    // adds matter.
    const std::size_t before = platform::NotificationCenter::defaultCenter().observerCount();
    auto overlay = QZVideoInstructionsControl::initWithMoviePath(tutorialPath(), false);
    overlay->setOnCloseBlock([this] { ++closes_; });
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), before + 2);
    // Kept strongly this time, so the player outlives the overlay. The overlay must therefore stop
    // it and take its view out itself, and cannot leave that to the player's release.
    auto player = overlay->moviePlayerController();
    overlay.reset();
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), before);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::stopped);
    EXPECT_FALSE(player->view()->superview());
    // The block captured the fixture, so an observer left behind would show up as a count here or
    // while the clock runs on.
    platform::Application::shared().resignActive();
    runFor(10);
    EXPECT_EQ(closes_, 0);
}
