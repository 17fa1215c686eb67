// The toilet game pulled with the mouse through the window front end: recorded streams of SDL
// mouse events, stamped as SDL stamps them, read by the front end as its 60 Hz loop reads SDL's
// queue (or all at once, as a stalled loop does), on the manual clock. The roll must see the
// speed of the events themselves, and a person's flings must win the game. What changes in the
// window reaches the screen in parts that add up to whole frames.

#include "../screens/ScreensFixture.h"

#include "app/frontends/WindowFrontEnd.h"
#include "minigames/toilet/QZTuftinScores.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/time/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

namespace minigames_test {
namespace {

// One recorded mouse event: milliseconds after the button went down, what happened, where (window
// pixels; the offscreen display holds the phone's 320 x 568 points at one pixel a point).
struct Recorded {
    std::uint32_t ms;
    Uint32 type;
    int x, y;
};

// A person's fling down the paper, as a 125 Hz mouse reports it: the hand speeds up over the first
// 30 ms, runs at about 3300 points a second and lets go at speed, 128 ms after pressing.
std::vector<Recorded> personsFling() {
    std::vector<Recorded> events{{0, SDL_MOUSEBUTTONDOWN, 100, 80}};
    int y = 80;
    std::uint32_t ms = 0;
    for (int step : {4, 10, 18, 24, 26, 26, 27, 26, 27, 26, 26, 27, 26, 26, 27}) {
        ms += 8;
        y += step;
        events.push_back({ms, SDL_MOUSEMOTION, 100, y});
    }
    events.push_back({ms + 8, SDL_MOUSEBUTTONUP, 100, y});
    return events;
}

class WindowFlingTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
            savedDriver_ = driver;
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        front_.emplace();
        std::string why;
        if (!front_->open(&why))
            GTEST_SKIP() << "no SDL window: " << why;
        platform::Services::install<platform::AnalyticsService>(
            std::make_shared<platform::AnalyticsSimulator>());
        toilet_ = TuftinToiletViewController::initWithDelegate({});
        navigation_->pushViewController(toilet_, true);
        loop(1);
    }
    void TearDown() override {
        toilet_.reset();
        front_.reset();
        if (savedDriver_)
            ::setenv("SDL_VIDEODRIVER", savedDriver_->c_str(), 1);
        else
            ::unsetenv("SDL_VIDEODRIVER");
        ScreensFixture::TearDown();
    }

    // SDL's clock: whole milliseconds, trailing the true time.
    static std::uint32_t ticks() {
        return static_cast<std::uint32_t>(std::floor(platform::Clock::shared().monotonic() * 1000));
    }
    // The front end's loop for `seconds`: every 1/60 s it reads what arrived since.
    void loop(double seconds, std::vector<SDL_Event>* arriving = nullptr) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            std::vector<SDL_Event> read;
            if (arriving) {
                const std::uint32_t now = ticks();
                while (!arriving->empty() && arriving->front().common.timestamp <= now) {
                    read.push_back(arriving->front());
                    arriving->erase(arriving->begin());
                }
            }
            ASSERT_TRUE(front_->handleEvents(*window(), read, ticks()));
            runFor(1.0 / 60);
        }
    }
    // The recorded events as SDL's queue holds them, stamped from now on.
    static std::vector<SDL_Event> queued(const std::vector<Recorded>& recorded) {
        const std::uint32_t start = ticks();
        std::vector<SDL_Event> events;
        for (const Recorded& r : recorded) {
            SDL_Event e{};
            e.type = r.type;
            if (r.type == SDL_MOUSEMOTION) {
                e.motion.timestamp = start + r.ms;
                e.motion.which = 0;
                e.motion.state = SDL_BUTTON_LMASK;
                e.motion.x = r.x;
                e.motion.y = r.y;
            } else {
                e.button.timestamp = start + r.ms;
                e.button.which = 0;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = r.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = r.x;
                e.button.y = r.y;
            }
            events.push_back(e);
        }
        return events;
    }

    std::optional<std::string> savedDriver_;
    std::optional<WindowFrontEnd> front_;
    std::shared_ptr<TuftinToiletViewController> toilet_;
};

TEST_F(WindowFlingTest, TheRollPullsAtTheSpeedOfTheMouseEventsHoweverOftenTheLoopReads) {
    const auto fling = personsFling();
    const auto& last = fling[fling.size() - 2];
    const auto& before = fling[fling.size() - 3];
    const double speed = (last.y - before.y) / ((last.ms - before.ms) / 1000.0);
    ASSERT_NEAR(speed, 3375, 1);

    struct Case {
        const char* name;
        bool stalled;
    };
    for (const Case c :
         {Case{"read every 1/60 s", false}, Case{"all read at once by a stalled loop", true}}) {
        SCOPED_TRACE(c.name);
        loop(1); // the paper stands still again
        auto events = queued(fling);
        auto moves = events;
        moves.pop_back(); // the fling up to its last move, before the button is let go
        if (c.stalled) {
            runFor(0.2);
            ASSERT_TRUE(front_->handleEvents(*window(), moves, ticks()));
        } else {
            while (!moves.empty())
                loop(1.0 / 60, &moves);
        }
        EXPECT_NEAR(toilet_->glView()->velocity(), speed, speed * 0.01)
            << "the last step's distance over the time between its events";
        ASSERT_TRUE(front_->handleEvents(*window(), {&events.back(), 1}, ticks()));
    }
}

TEST_F(WindowFlingTest, APersonsMouseFlingsWinTheGame) {
    int flings = 0;
    while (flings < 30 && !toilet_->glView()->paperUnrolledInTime() &&
           !toilet_->glView()->paperNotUnrolledInTime()) {
        auto events = queued(personsFling());
        loop(0.8, &events);
        ++flings;
    }
    loop(1);
    ASSERT_TRUE(toilet_->glView()->paperUnrolledInTime()) << "after " << flings << " flings";
    // What the user is left with: the game in the analytics log and the time in the score list.
    int games = 0;
    for (const auto& event : platform::testing::loggedEvents(platform::Sandbox::home()))
        if (event.name == TuftinToiletViewController::kAnalyticsEvent) {
            ++games;
            const auto* value = event.args.find("regular");
            ASSERT_TRUE(value);
            EXPECT_LT(std::stoi(value->asString()), 30);
        }
    EXPECT_EQ(games, 1);
    MinigamesGlobals::resetForTesting();
    EXPECT_EQ(QZTuftinScores::loadScores()->scores().size(), 1u);
}

} // namespace
} // namespace minigames_test

namespace minigames_test {
namespace {

// A window where only a small part changes on each frame, as where the paper sways beside a
// still kitten: the front end sends only that part to the screen, and after each frame the window
// must show what a whole frame shows.
TEST_F(WindowFlingTest, PartsSentToTheScreenAddUpToWholeFrames) {
    auto shownWindow = platform::Window::create(platform::Rect::make(0, 0, 320, 568));
    shownWindow->setBackgroundColor(platform::Color::rgba(0.2, 0.5, 0.3));
    shownWindow->setHidden(false);
    // A layer over the whole window, as the roll's: a square that moves and changes colour.
    auto layer = platform::View::create(platform::Rect::make(0, 0, 320, 568));
    shownWindow->addSubview(layer);
    auto square = [](int frame) { return platform::Rect::make(100 + frame * 7, 200 + frame * 3, 30, 40); };
    auto picture = [&](int frame) {
        std::vector<std::uint32_t> pixels(320 * 568, 0);
        const platform::Rect r = square(frame);
        const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(frame * 20) << 16 | 0x30u;
        for (int y = static_cast<int>(r.origin.y); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.origin.x); x < static_cast<int>(r.maxX()); ++x)
                pixels[static_cast<std::size_t>(y) * 320 + x] = colour;
        return platform::Image::create(320, 568, std::move(pixels));
    };
    layer->setLayerContents(picture(0));
    platform::Compositor presented(shownWindow);
    front_->present(presented);
    int partial = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE(frame);
        layer->setLayerContents(picture(frame), square(frame - 1).unionWith(square(frame)));
        front_->present(presented);
        const platform::Rect drawn = presented.lastDrawnPixels();
        partial += !drawn.isEmpty() && drawn.size.width < 320;
        const auto shown = front_->shownFrame();
        ASSERT_TRUE(shown);
        platform::Compositor whole(shownWindow);
        const std::uint32_t* expected = whole.renderFrame(1);
        const platform::Rect now = square(frame);
        ASSERT_EQ(shown->pixelAt(static_cast<int>(now.midX()), static_cast<int>(now.midY())),
                  0xFF000030u | static_cast<std::uint32_t>(frame * 20) << 16)
            << "the square where it is now";
        ASSERT_EQ(shown->pixelWidth(), whole.pixelWidth());
        ASSERT_EQ(shown->pixelHeight(), whole.pixelHeight());
        int wrong = 0;
        for (int y = 0; y < shown->pixelHeight(); ++y)
            for (int x = 0; x < shown->pixelWidth(); ++x)
                wrong += (shown->pixelAt(x, y) | 0xFF000000u) !=
                         (expected[static_cast<std::size_t>(y) * whole.pixelWidth() + x] | 0xFF000000u);
        ASSERT_EQ(wrong, 0) << "last drawn " << drawn.origin.x << "," << drawn.origin.y << " "
                            << drawn.size.width << "x" << drawn.size.height;
    }
    EXPECT_EQ(partial, 12) << "each frame draws only the moved square";
}

} // namespace
} // namespace minigames_test
