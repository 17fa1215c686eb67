// The paper roll's cost per frame at the retina 4-inch phone's size (640 x 1136 pixels) and the
// retina tablet's (1536 x 2048), and at the size a desktop window shows them ("_window": the phone
// at 320 x 568, the tablet at 0.9 of a point, 691 x 922): the strip's physics step alone, and one frame (game step,
// drawing into the 4-sample buffer, resolve and read-back into the view's layer). Printed as
// milliseconds per frame and as a multiple of the 1/30 s frame budget. The plain frames start with
// one fling that coasts out; the pulled ones keep the roll turning on every frame. Mesa's software
// rasteriser draws, as in the tests.

#include "minigames/toilet/OpenGLView.h"
#include "minigames/toilet/PaperPhysics.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/gl/EglContext.h"
#include "platform/ui/ScaledContents.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

constexpr double kBudgetMs = 1000.0 / 30;

// CPU milliseconds of the whole process, the rasteriser's threads included.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Start {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = processCpuMs();
};

// Wall milliseconds per frame over the loop, and that as a multiple of the budget; the CPU
// milliseconds all threads spent per frame (what an idle game costs the machine).
void report(benchmark::State& state, const Start& start) {
    const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start.wall).count() /
        frames;
    state.counters["ms_per_frame"] = ms;
    state.counters["budget_x"] = ms / kBudgetMs;
    state.counters["cpu_ms_per_frame"] = (processCpuMs() - start.cpu) / frames;
}

void physicsStep(benchmark::State& state) {
    PaperPhysics physics;
    const Start start;
    for (auto _ : state)
        physics.step(1.0f / 30);
    report(state, start);
}

// `pulled`: the paper is pulled on every frame, so the roll turns and every frame redraws it.
// `shown`: the scale of the window that shows the roll (0: none, so frames are at the device's
// scale); the desktop window shows the phone at 1 and the retina tablet at 0.9 of a point.
void frame(benchmark::State& state, platform::DeviceProfile::Kind kind, bool pulled, double shown = 0) {
    std::string why;
    if (!platform::EglContext::create(&why)) {
        state.SkipWithError(("EGL cannot be initialised: " + why).c_str());
        return;
    }
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
    const auto screen = platform::DeviceProfile::current().screenSize();
    auto view = OpenGLView::initWithFrame(platform::Rect::make(0, 0, screen.width, screen.height));
    view->stop();
    std::shared_ptr<platform::Window> window;
    if (shown > 0) {
        window = std::make_shared<platform::Window>(platform::Rect::make(0, 0, screen.width, screen.height));
        window->addSubview(view);
        platform::ScaledContents::setPresentationScale(window, shown);
    }
    view->setVelocity(1500);
    const Start start;
    for (auto _ : state) {
        if (pulled)
            view->setVelocity(1500);
        view->render();
    }
    report(state, start);
}

} // namespace

BENCHMARK(physicsStep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, phone_retina_4in, platform::DeviceProfile::Kind::RetinaPhone4Inch, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, tablet_retina, platform::DeviceProfile::Kind::RetinaPad, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, tablet_retina_pulled, platform::DeviceProfile::Kind::RetinaPad, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, phone_retina_4in_window, platform::DeviceProfile::Kind::RetinaPhone4Inch, false, 1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, tablet_retina_window, platform::DeviceProfile::Kind::RetinaPad, false, 0.9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, tablet_retina_pulled_window, platform::DeviceProfile::Kind::RetinaPad, true, 0.9)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    platform::Log::setWritesToStandardError(false);
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("budget_x: time per frame as a multiple of the 1/30 s frame budget\n");
    return 0;
}
