// window_timer_bench [--device iphone|iphone5|ipad] [--retina] [--runs N] [--only wheel|frames]
//
// Animations that count the ticks of a repeating run-loop timer, played in the program's window on
// the real clock, against the length their tick counts give:
//   wheel   the daily wheel spun by a tap on its ring: the spin's wall time from the tap to its
//           stop over ticks x 0.006 s;
//   frames  a full-screen image view showing 12 pictures at 60 a second, 25 times over: its wall
//           time over frames / 60 (the rate of the scroll views' deceleration steps).
// Prints one line per run and check, "NAME run K window W s ticks T tick-length L s ratio R", and
// the timer's lateness (how late the ticks fired, mean and 99th percentile). Needs a display
// (DISPLAY, Xvfb); exit 2 without one or on a bad option.

#include "app/convert/QZSoundsConvertOperation.h"
#include "app/frontends/WindowFrontEnd.h"
#include "minigames/wheel/QZWheelViewController.h"
#include "tests/tools/common/DeviceOption.h"
#include "tests/tools/common/WheelStage.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/graphics/Context.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct Options {
    std::string device = "iphone5";
    bool retina = false;
    int runs = 1;
    // Empty means both checks run.
    std::string only;
};

// Wall time of one tick-counted animation and the ticks it took.
struct Measure {
    // The window and the lateness entries are in seconds. The tick count is a double because the
    // wheel gives its own as a float.
    double window = 0;
    double ticks = 0;
    std::vector<double> lateness;
};

// A ratio above 1 means the animation ran longer than its ticks allow: 500 ticks of 0.006 s make
// 3.00 s, so a window of 3.15 s gives 1.050. With no ticks the ratio is printed as 0 instead of
// dividing by zero.
void report(const char* name, int run, const Measure& m, double interval) {
    const double length = m.ticks * interval;
    std::vector<double> late = m.lateness;
    std::sort(late.begin(), late.end());
    const double mean = late.empty() ? 0 : std::accumulate(late.begin(), late.end(), 0.0) / late.size();
    // The index into the sorted values: of 200 entries it takes number 198 counting from 0, the
    // second largest.
    const double p99 = late.empty() ? 0 : late[std::min(late.size() - 1, late.size() * 99 / 100)];
    std::printf("%s run %d window %.2f s ticks %.0f tick-length %.2f s ratio %.3f late mean %.2f ms p99 %.2f ms\n",
                name, run, m.window, m.ticks, length, length > 0 ? m.window / length : 0, mean * 1000,
                p99 * 1000);
    // Each line comes out as its run ends, even when the output goes to a pipe or a file.
    std::fflush(stdout);
}

// A tick's lateness: how long after the last one it came, beyond the interval.
class TickWatch {
public:
    explicit TickWatch(double interval) : interval_(interval) {}
    // The first call only sets the starting point, since last_ is still 0, so n ticks give n - 1
    // entries. With an interval of 0.006 s, a gap of 0.0085 s adds 0.0025 s, and a gap shorter
    // than the interval adds 0.
    void tick(std::vector<double>& into) {
        const double now = Clock::shared().monotonic();
        if (last_ > 0)
            into.push_back(std::max(0.0, now - last_ - interval_));
        // The next gap counts from this tick as it came, not from an ideal schedule, so one delay
        // is not charged again to the ticks after it.
        last_ = now;
    }

private:
    double interval_;
    double last_ = 0;
};

// Makes a separate image object for each index, which the frames check relies on to see one
// picture give way to the next. The colours and the ellipse move with the index: picture 3 of 12
// has a hue of 0.25 and its ellipse a quarter of the way across.
std::vector<std::shared_ptr<Image>> pictures(Size size, int count) {
    std::vector<std::shared_ptr<Image>> images;
    const double scale = Screen::mainScreen().scale();
    for (int i = 0; i < count; ++i) {
        Context cg(size, scale);
        const double hue = static_cast<double>(i) / count;
        cg.setFillLinearGradient({{0, Color::rgba(hue, 0.3, 1 - hue)}, {1, Color::rgba(1 - hue, hue, 0.5)}}, {0, 0},
                                 {size.width, size.height});
        cg.fillRect(Rect{{0, 0}, size});
        cg.setFillColor(Color::white());
        cg.fillEllipse(Rect::make(size.width * i / count, size.height / 3, size.width / 4, size.width / 4));
        images.push_back(cg.takeImage());
    }
    return images;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read it as an
        // option. A missing value becomes an empty string.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--device") {
            o.device = value();
            if (!tools::isDeviceName(o.device)) {
                std::fprintf(stderr, "window_timer_bench: bad --device %s\n", o.device.c_str());
                return 2;
            }
        } else if (arg == "--retina") {
            o.retina = true;
        } else if (arg == "--runs") {
            // Text without a leading number gives 0, which the range check turns away.
            o.runs = std::atoi(value().c_str());
            if (o.runs < 1 || o.runs > 100) {
                std::fprintf(stderr, "window_timer_bench: bad --runs\n");
                return 2;
            }
        } else if (arg == "--only") {
            o.only = value();
            if (o.only != "wheel" && o.only != "frames") {
                std::fprintf(stderr, "window_timer_bench: --only takes wheel or frames\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "window_timer_bench: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    Log::setWritesToStandardError(false);
    // Declared ahead of the front end, the stage and the timers, so it is destroyed after them.
    testing::TemporaryHome home;
    DeviceProfile::setCurrent(DeviceProfile(tools::deviceKind(o.device, o.retina)));
    Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    Services::install<AnalyticsService>(std::make_shared<AnalyticsSimulator>());
    std::make_shared<QZSoundsConvertOperation>("sounds", 1.0f)->executeTask();

    WindowFrontEnd front;
    std::string reason;
    if (!front.open(&reason)) {
        std::fprintf(stderr, "window_timer_bench: no window: %s\n", reason.c_str());
        return 2;
    }
    tools::WheelStage stage({"0", "5", "5", "10", "0", "bonus", "2", "3", "0", "4", "6", "1"}, false);
    const auto& window = stage.window;
    const auto& navigation = stage.navigation;

    RunLoop& loop = RunLoop::main();
    TouchInjector fingers(window);
    const bool tablet = o.device == "ipad";
    // The token all the delayed calls are made under, so that one cancel at the end of main can
    // drop whichever is still waiting.
    auto anchor = std::make_shared<Object>();
    // The checks run one after the other, each handing over to the next when it ends.
    std::vector<std::function<void(std::function<void()>)>> steps;
    // One slot serves both checks, as only one runs at a time. It sits outside the steps so that
    // main can stop the timer after the loop returns.
    std::shared_ptr<Timer> poll;

    // Only queues the checks: two runs of both give wheel 1, frames 1, wheel 2, frames 2. The run
    // number is captured by value because the steps execute after this loop has ended; what they
    // capture by reference must live until front.run returns.
    for (int run = 1; run <= o.runs; ++run) {
        if (o.only.empty() || o.only == "wheel")
            steps.push_back([&, run](std::function<void()> done) {
                auto screen =
                    QZWheelViewController::initWithDelegate({}, false, 0, {0, tablet ? -40.0 : -18.0});
                navigation->pushViewController(screen, false);
                loop.performAfterDelay(anchor, 1.5, [&, run, screen, done] {
                    auto wheel = screen->wheel();
                    const Point centre = wheel->bounds().center();
                    const double ring = tablet ? 200 : 100;
                    auto m = std::make_shared<Measure>();
                    auto watch = std::make_shared<TickWatch>(QZWheelView::kTickInterval);
                    // Read before the tap, so the window includes the time the tap takes to set
                    // the wheel going.
                    const double start = Clock::shared().monotonic();
                    // The point lies straight above the centre, ring points away, and is converted
                    // out of the wheel's coordinates for the injector.
                    fingers.tap(wheel->convertPointToView({centre.x, centre.y - ring}, nullptr));
                    // The spin's ticks move its face: watched at a finer step than the tick.
                    auto lastTicks = std::make_shared<float>(0);
                    poll = loop.scheduleTimer(0.001, Timer::Repeats::Yes, [&, run, m, watch, wheel, start, done,
                                                                            lastTicks, screen](Timer& timer) {
                        // Any change counts as one tick. If several ticks pass between two polls,
                        // they are recorded as a single late one.
                        if (wheel->currentTime() != *lastTicks) {
                            *lastTicks = wheel->currentTime();
                            watch->tick(m->lateness);
                        }
                        // A count of 0 means the spin has not begun to tick. Without that test, a
                        // poll that came before the start would take the resting wheel for a
                        // finished one.
                        if (wheel->isSpinning() || wheel->currentTime() == 0)
                            return;
                        // Stopped before the report, so the check cannot end twice and call done
                        // again.
                        timer.invalidate();
                        m->window = Clock::shared().monotonic() - start;
                        m->ticks = wheel->currentTime();
                        report("wheel", run, *m, QZWheelView::kTickInterval);
                        // Takes this run's screen off the stack before done starts the next check
                        // half a second later.
                        navigation->popToRootViewControllerAnimated(false);
                        loop.performAfterDelay(anchor, 0.5, done);
                    });
                });
            });
        if (o.only.empty() || o.only == "frames")
            steps.push_back([&, run](std::function<void()> done) {
                constexpr int kPictures = 12;
                constexpr int kRepeats = 25;
                auto view = ImageView::create(window->bounds());
                view->setAnimationImages(pictures(window->bounds().size, kPictures));
                // The duration covers one pass through the pictures: 12 / 60 = 0.2 s. With 25
                // passes that is 300 frames, or 5.00 s.
                view->setAnimationDuration(kPictures / 60.0);
                view->setAnimationRepeatCount(kRepeats);
                window->addSubview(view);
                auto m = std::make_shared<Measure>();
                auto watch = std::make_shared<TickWatch>(1.0 / 60);
                const double start = Clock::shared().monotonic();
                view->startAnimating();
                // Starts as null, so the first picture seen counts as a change and sets the
                // watch's starting point.
                auto lastImage = std::make_shared<std::shared_ptr<Image>>();
                poll = loop.scheduleTimer(0.001, Timer::Repeats::Yes,
                                          [&, run, m, watch, view, start, done, lastImage](Timer& timer) {
                                              // Compares the image pointers, not their contents.
                                              if (view->displayedImage() != *lastImage) {
                                                  *lastImage = view->displayedImage();
                                                  watch->tick(m->lateness);
                                              }
                                              if (view->isAnimating())
                                                  return;
                                              timer.invalidate();
                                              m->window = Clock::shared().monotonic() - start;
                                              // The planned total of 300, not a count of changes
                                              // seen, so a picture the poll misses affects the
                                              // lateness but not the tick length.
                                              m->ticks = kPictures * kRepeats;
                                              report("frames", run, *m, 1.0 / 60);
                                              view->removeFromSuperview();
                                              loop.performAfterDelay(anchor, 0.5, done);
                                          });
            });
    }
    // Runs one step and hands it a callback that starts the step after it; past the last step it
    // stops the loop. The callback refers to next itself, so next must outlive every pending step.
    std::function<void(std::size_t)> next = [&](std::size_t index) {
        if (index >= steps.size()) {
            loop.stop();
            return;
        }
        steps[index]([&next, index] { next(index + 1); });
    };
    // Queued before front.run, which runs the loop that will deliver it.
    loop.performAfterDelay(anchor, 1.0, [&] { next(0); });
    front.run(window, std::nullopt);
    // If the loop ends in the middle of a check, the poll and the delayed calls still refer to
    // locals of main, so both are cancelled before those go out of scope.
    if (poll)
        poll->invalidate();
    loop.cancelPreviousPerformRequests(anchor);
    Application::shared().setDelegate(nullptr);
    return 0;
}
