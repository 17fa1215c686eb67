// The toilet game screen played through the window's touches on the manual clock: pulls, the
// result (analytics log, score file, popup, sounds), closing and the application's activity.

#include "../screens/ScreensFixture.h"

#include "minigames/toilet/MusicBox.h"
#include "minigames/toilet/QZToiletCounter.h"
#include "minigames/toilet/QZTuftinScores.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundEffects.h"
#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/input/Touch.h"

#include <cmath>

namespace minigames_test {
namespace {

// Records the screen's calls to its delegate by name and in order. In the beep methods the comma
// expression first adds the entry and then answers true.
class Beeps : public TuftinToiletViewControllerDelegate {
public:
    void closeToiletScene() override { events.emplace_back("close"); }
    bool toiletStartAndRestartBeep() override { return events.emplace_back("start"), true; }
    bool toiletSuccessBeep() override { return events.emplace_back("success"), true; }
    bool toiletFailureBeep() override { return events.emplace_back("failure"), true; }
    std::vector<std::string> events;
};

// Opens the toilet screen with an analytics log, short tones as its sounds and a listener that
// keeps the plays. A test acts through touches or the screen's methods, moves the clock, and reads
// the effects from plays_, the log and the events of beeps_.
class ToiletScreenTest : public ScreensFixture {
protected:
    // The order matters. The device is chosen first because layout and pictures depend on it; the
    // listener, the sound files and the kitten's frames are in place before the screen that uses
    // them is made. The last second covers the animated push and the first start, which is why the
    // recorded events begin with "start".
    void SetUp() override {
        ScreensFixture::SetUp();
        chooseDevice();
        platform::Services::install<platform::AnalyticsService>(std::make_shared<platform::AnalyticsSimulator>());
        platform::SoundEffects::setListener([this](const platform::SoundEffects::Play& play) { plays_.push_back(play); });
        // Each sound a short tone of its own pitch.
        int n = 0;
        std::vector<std::string> names = {"wheel_good", "fart01", "fart02", "fart03", "paper_sad_3_sync"};
        for (const char* note : MusicBox::noteNames())
            names.emplace_back(note);
        for (const auto& name : names) {
            const auto path = SoundAnimation::getSoundPath(name);
            platform::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string());
            ASSERT_EQ(platform::testing::writeWav16(path, platform::testing::tone(300 + 50 * n++, 0.05, 44100, 8000),
                                                    44100),
                      platform::kAudioNoError);
        }
        extractToiletKitten();
        toilet_ = TuftinToiletViewController::initWithDelegate(beeps_);
        navigation_->pushViewController(toilet_, true);
        runFor(1);
    }
    // Called by SetUp before the screen is built. A derived fixture picks its device here, while
    // the base keeps the one it was given.
    virtual void chooseDevice() {}
    // The screen is released before the base class takes down what it was opened in.
    void TearDown() override {
        platform::SoundEffects::resetForTesting();
        platform::AudioSystem::resetForTesting();
        toilet_.reset();
        ScreensFixture::TearDown();
    }

    // The "ToiletGame" values in the analytics log, in order.
    std::vector<std::string> gameLog() const {
        std::vector<std::string> values;
        // Events of other names are passed over. An entry joins the key and its value, so a game
        // closed before a pull reads "regular close".
        for (const auto& event : platform::testing::loggedEvents(platform::Sandbox::home()))
            if (event.name == TuftinToiletViewController::kAnalyticsEvent)
                for (const char* key : {"regular", "child"})
                    if (const auto* value = event.args.find(key))
                        values.push_back(std::string(key) + " " + value->asString());
        return values;
    }
    // Counts the plays whose file name without its extension matches, from the time since onwards,
    // that moment included. With the default of 0 the whole test counts.
    int playsOf(const std::string& name, double since = 0) const {
        int count = 0;
        for (const auto& play : plays_)
            if (play.time >= since && std::filesystem::path(play.path).stem() == name)
                ++count;
        return count;
    }
    // Fingers in one window event: (id, phase, point).
    void touches(std::vector<platform::TouchInput> inputs) { window()->handleTouches(inputs); }

    std::shared_ptr<Beeps> beeps_ = std::make_shared<Beeps>();
    std::shared_ptr<TuftinToiletViewController> toilet_;
    std::vector<platform::SoundEffects::Play> plays_;
};

using Strings = std::vector<std::string>;

TEST_F(ToiletScreenTest, AWonGameIsScoredLoggedAndShownThenClosesByItself) {
    ASSERT_TRUE(winToilet(toilet_));
    // Read straight after the win, before the clock moves on. A game starts with 30 s, so what is
    // missing from that is the time taken.
    const float left = toilet_->glView()->counterTimeLeft();
    const float elapsed = 30.0f - left;
    runFor(0.5);

    // The score is in tenths, cut off and not rounded: 12.38 s is stored as 123 and shown as
    // 12.3s, although formatting the elapsed time itself would give 12.4s. The log takes whole
    // seconds, 12 in this example.
    const int score = static_cast<int>(elapsed * 10);
    EXPECT_EQ(gameLog(), Strings{"regular " + std::to_string(static_cast<int>(elapsed))});
    // The stored list, read back from the file.
    MinigamesGlobals::resetForTesting();
    // The shared lists were dropped just before, so this load has to read the file.
    EXPECT_EQ(QZTuftinScores::loadScores()->scores(), std::vector<int>{score});

    auto popup = toilet_->scoreView();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->timeText(), platform::format("Time: %.1fs", score / 10.0));
    EXPECT_EQ(popup->placeText(), "Place: #1");
    EXPECT_EQ(popup->diffText(), "") << "the first game is its own best";
    EXPECT_TRUE(toilet_->counter()->isHidden());
    const auto& views = toilet_->view()->subviews();
    EXPECT_EQ(views.back().get(), toilet_->closeButton().get()) << "the popup lies below the close button";

    // The cheer at 0.6 and the long fart of first place.
    ASSERT_EQ(playsOf("wheel_good"), 1);
    for (const auto& play : plays_)
        if (std::filesystem::path(play.path).stem() == "wheel_good") {
            EXPECT_FLOAT_EQ(play.gain, 0.6f);
        }
    // First place earns grade 3, which picks the sound fart03 and the animation fart3 together.
    EXPECT_EQ(playsOf("fart03"), 1);
    EXPECT_EQ(toilet_->currentAnimation(), "fart3");
    EXPECT_FALSE(toilet_->musicBox()->playMusic());

    // The close comes 5 s after the result (which came within the last fling's 0.95 s).
    runFor(3.5);
    // At most 0.95 + 0.5 + 3.5 = 4.95 s have passed since the result, so the screen must still be
    // there. After 1.5 s more it is at least 5.5 s, and the close must have happened.
    EXPECT_EQ(top(), toilet_);
    runFor(1.5);
    EXPECT_EQ(beeps_->events, (Strings{"start", "success", "close"}));
    EXPECT_EQ(top(), root_);
    EXPECT_EQ(gameLog().size(), 1u) << "a close after a result logs nothing";
}

// The kitten's frames come from the generated bundle and stand where their coordinates say:
// the retina phone's pixel coordinates halved, 55 of them lower on a 4-inch screen.
TEST_F(ToiletScreenTest, TheKittenIsDrawnAtItsCoordinatesAndFollowsThePull) {
    // The expected frame follows the device in use. The shift of 55 pixels is 27.5 points at scale
    // 2 and 55 points at scale 1, and a screen of another height has none.
    const bool tall = platform::DeviceProfile::current().screenSize().height == 568;
    const bool retina = platform::DeviceProfile::current().scale() >= 2;
    auto kitten = toilet_->animatedView();
    ASSERT_TRUE(kitten->image()) << "follow frame 0 is shown after the reset";
    const platform::Rect frame = kitten->frame();
    const double shift = tall ? (retina ? 27.5 : 55) : 0;
    EXPECT_EQ(frame, platform::Rect::make(198, 200 + shift, 120, 158));
    EXPECT_EQ(kitten->image()->size().width, 120);
    // Inside the zone the screen treats as the kitten, right of the paper line.
    EXPECT_TRUE(toilet_->isTouchOnTuftin({frame.origin.x + 60, frame.origin.y + 80}));
    EXPECT_FALSE(toilet_->isValidPaperTouch({frame.origin.x, frame.origin.y}));

    // A pull: the kitten follows it with changing frames.
    fling();
    runFor(0.15);
    EXPECT_EQ(toilet_->currentAnimation(), "follow");
    // The image is kept to be compared by pointer: 0.3 s later the follow animation has to show a
    // different frame.
    auto first = kitten->image();
    runFor(0.3);
    EXPECT_NE(kitten->image(), first);
    // Following the pull changes the picture only; the view stays where it was.
    EXPECT_EQ(kitten->frame(), frame);
}

// The tablet layout names its own pictures ("…_ipad", "…Ipad"): each is found, and the kitten
// stands at the tablet's point coordinates as they are.
class ToiletTabletTest : public ToiletScreenTest {
protected:
    // Runs inside the base SetUp, so the screen is laid out for the tablet from the start.
    void chooseDevice() override {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::Pad));
    }
    // The base goes first, so the screen is let go under the profile it was built with, and only
    // then is the profile reset.
    void TearDown() override {
        ToiletScreenTest::TearDown();
        platform::DeviceProfile::resetCurrent();
    }
};

TEST_F(ToiletTabletTest, EveryPictureOfTheTabletLayoutIsFoundAndTheKittenStandsInPoints) {
    // Pictures are looked up by name, so the checks ask for the image and not just for the view
    // that should hold it. The background is the first subview, behind the rest.
    const auto& views = toilet_->view()->subviews();
    ASSERT_FALSE(views.empty());
    auto back = std::dynamic_pointer_cast<platform::ImageView>(views.front());
    ASSERT_TRUE(back && back->image()) << "toiletScene_ipad.jpg";
    EXPECT_EQ(back->image()->size().width, 768);
    EXPECT_TRUE(toilet_->restartButton()->imageForState(platform::ControlState::normal)) << "ButtonRefreshOneArrow0Ipad.png";
    EXPECT_EQ(toilet_->restartButton()->frame().size.width, 80);
    EXPECT_TRUE(toilet_->closeButton()->backgroundImageForState(platform::ControlState::normal)) << "ButtonCloseIpad.png";
    EXPECT_EQ(toilet_->counter()->frame().size.width, 400) << "tolilet_bg_ipad.png";
    int handles = 0;
    // The handle is recognised by its place among the subviews. A view adds 1 if it has an image
    // and stands at (70, 344), otherwise 0, so a missing picture gives 0 in total and a second
    // handle 2.
    for (const auto& view : views)
        if (auto image = std::dynamic_pointer_cast<platform::ImageView>(view))
            handles += image->image() && image->frame().origin.x == 70 && image->frame().origin.y == 344;
    EXPECT_EQ(handles, 1) << "handle_ipad.png at (70, 344)";
    // These coordinates are points already: neither the halving for the retina phone nor the shift
    // for a tall screen is applied.
    EXPECT_EQ(toilet_->animatedView()->frame(), platform::Rect::make(478, 440, 270, 356));
}

TEST_F(ToiletScreenTest, ALostGameLogsTimeoutAndPlaysTheSadSound) {
    ASSERT_TRUE(loseToilet(toilet_));
    // A lost game logs the word timeout where a won one logs its seconds.
    EXPECT_EQ(gameLog(), Strings{"regular timeout"});
    EXPECT_EQ(playsOf("paper_sad_3_sync"), 1);
    EXPECT_EQ(toilet_->currentAnimation(), "sad");
    EXPECT_TRUE(toilet_->restartButton()->imageView()->isAnimating());
    EXPECT_EQ(playsOf("fart01") + playsOf("fart02") + playsOf("fart03"), 0);
    // A loss stores no time, so when the first game is lost there is no score file at all.
    EXPECT_FALSE(platform::FileSystem::exists(QZTuftinScores::filePath()));

    // A restart before the auto-close: a fresh game that stays.
    toilet_->restart();
    EXPECT_FALSE(toilet_->restartButton()->imageView()->isAnimating());
    runFor(6);
    // The 6 s are longer than the 5 s after which a won game closes, so the restart has to cancel
    // the pending close; otherwise the root would be on top here.
    EXPECT_EQ(top(), toilet_);
    // No close is recorded, and the restart reports a start just as the opening did.
    EXPECT_EQ(beeps_->events, (Strings{"start", "failure", "start"}));
}

// The velocity is the largest downward step divided by the time: 40 points in 0.05 s give 800, and
// the other finger's 20 are not added. Steps up or sideways give nothing. In the kitten row both
// fingers start further left but end too far right, so the end point counts as well. In the last
// row the 40 points at x 200 are ignored and the 10 at x 190 give 200.
TEST_F(ToiletScreenTest, OnlyTheLargestDownwardStepOfAnEventPulls) {
    // Window points; the screen's view starts 44 points lower, under the navigation bar.
    const struct {
        const char* name;
        platform::Point a0, a1, b0, b1;
        float velocity; // points per second over the 0.05 s between the events
    } cases[] = {
        {"two fingers: the larger step", {100, 100}, {100, 120}, {150, 100}, {150, 140}, 800},
        {"up and sideways", {100, 300}, {100, 200}, {100, 300}, {180, 300}, 0},
        {"onto the kitten", {150, 200}, {250, 240}, {180, 200}, {260, 300}, 0},
        {"right of the paper line", {200, 500}, {200, 540}, {190, 500}, {190, 510}, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game for each row, so that the velocity and touches of the row before have no
        // part in it.
        toilet_->restart();
        using P = platform::TouchPhase;
        // Both fingers arrive in one event, so the screen has to choose between their steps
        // instead of seeing them one after the other.
        touches({{1, P::began, c.a0}, {2, P::began, c.b0}});
        runFor(0.05);
        touches({{1, P::moved, c.a1}, {2, P::moved, c.b1}});
        EXPECT_FLOAT_EQ(toilet_->glView()->velocity(), c.velocity);
        // A second move at the same time: dt 0, no pull.
        toilet_->glView()->setVelocity(0);
        // The clock has not moved since the last event, so a velocity would mean dividing by zero.
        // It was set to 0 just before, so a pull that got through would show.
        touches({{1, P::moved, {c.a1.x, c.a1.y + 30}}, {2, P::moved, c.b1}});
        EXPECT_FLOAT_EQ(toilet_->glView()->velocity(), 0);
        // Lifts both fingers, so that ids 1 and 2 can begin again in the next row.
        touches({{1, P::ended, c.a1}, {2, P::ended, c.b1}});
        runFor(0.1);
    }
}

// What a close logs depends on whether the game had begun: "close" without a pull, "cancel" after
// one. The second check finds both entries because the two screens write to the same log.
TEST_F(ToiletScreenTest, ClosingLogsCloseBeforeAPullAndCancelDuringAGame) {
    toilet_->close();
    runFor(1);
    EXPECT_EQ(gameLog(), Strings{"regular close"});

    // The first screen has been popped by now, so the other case needs one of its own.
    auto second = TuftinToiletViewController::initWithDelegate(beeps_);
    navigation_->pushViewController(second, true);
    runFor(1);
    fling();
    runFor(2);
    second->close();
    runFor(1);
    EXPECT_EQ(gameLog(), (Strings{"regular close", "regular cancel"}));
    EXPECT_EQ(top(), root_);
}

// The 7 s run from the touch-down and not from the moment the paper stops: 3 s of rolling and 5 s
// of rest make 8 s, enough for one pointer. In the second half 6.5 s are too few and 7.5 s are
// enough.
TEST_F(ToiletScreenTest, ThePointerComesBackAfterSevenIdleSecondsOnlyWhileThePaperStands) {
    fling();
    runFor(3);
    ASSERT_LT(std::abs(toilet_->glView()->velocity()), 0.2f) << "the paper has stopped";
    // Taken once the paper has stopped, so pointers shown earlier do not count towards the one
    // expected.
    const int before = toilet_->pointerAnimationsPlayed();
    runFor(5); // 8 s since the touch-down
    EXPECT_EQ(toilet_->pointerAnimationsPlayed(), before + 1);
    EXPECT_EQ(toilet_->currentAnimation(), "point");

    // Not before 7 s since the last touch-down.
    toilet_->restart();
    fling();
    // Counted afresh after the restart and the fling, so only a pointer that comes later makes a
    // difference.
    const int later = toilet_->pointerAnimationsPlayed();
    runFor(6.5);
    EXPECT_EQ(toilet_->pointerAnimationsPlayed(), later);
    runFor(1);
    EXPECT_EQ(toilet_->pointerAnimationsPlayed(), later + 1);
}

TEST_F(ToiletScreenTest, ResigningActiveStopsTheGameAndBecomingActiveStartsAFreshOne) {
    fling();
    runFor(0.3);
    ASSERT_TRUE(toilet_->musicBox()->playMusic());
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(platform::kApplicationWillResignActiveNotification);
    // Checked before the clock moves: the game has to stop inside the notification, not at the
    // next frame.
    EXPECT_FALSE(toilet_->glView()->renderScene());
    EXPECT_FALSE(toilet_->glView()->startRolling());
    // Marks the moment, so that notes played before it are left out of the sum below. At the music
    // box's first interval of 0.5 s, the 2 s that follow would hold four steps of the tune.
    const double resignedAt = clock().now();
    runFor(2);
    EXPECT_EQ(playsOf("a3", resignedAt) + playsOf("c2", resignedAt) + playsOf("c3", resignedAt) +
                  playsOf("d4", resignedAt) + playsOf("e3g3", resignedAt) + playsOf("f2", resignedAt) +
                  playsOf("f3", resignedAt) + playsOf("g3", resignedAt),
              0);

    center.post(platform::kApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(toilet_->glView()->renderScene());
    // The interrupted game is not taken up again: a second start is reported, as for a new one.
    EXPECT_EQ(beeps_->events, (Strings{"start", "start"}));
    const double activeAt = clock().now();
    fling();
    // Step 0 of the tune is a note and plays as soon as the music box starts, so 1 s after the
    // pull is enough to hear one.
    runFor(1);
    int notes = 0;
    for (const char* note : MusicBox::noteNames())
        notes += playsOf(note, activeAt);
    EXPECT_GT(notes, 0) << "the music box plays again after the engine was shut down";
}

} // namespace
} // namespace minigames_test
