// The jigsaw's background work for one picture: the cut (edge shapes, 16 masked pieces), the
// outline template and the 16 shadows, on the retina phone (300 points at scale 2) and on the
// tablet (640 points at scale 1). "inline" does it all on one thread, as an inline executor
// would; "threads" runs the picture's task on a ThreadExecutor, which spreads the cuts, the
// template and the shadows over its workers (QZJigsawCutJob), as the game does. The figure, in
// milliseconds, is the wait before the last piece can fly in; after the table, threads / inline
// per device. Prints, never fails.

#include "minigames/puzzles/QZJigsawCutJob.h"
#include "minigames/puzzles/QZJigsawCutter.h"
#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"

#include "platform/core/Random.h"
#include "platform/foundation/ThreadExecutor.h"
#include "platform/graphics/Image.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Device {
    const char* name;
    const char* picture;
    double scale;
    double side; // points
    bool tablet;
};

constexpr Device kDevices[] = {
    {"retina phone", "/puzzlesIPhoneRetina/puzzle0000/0000.jpg", 2, 300, false},
    {"tablet", "/puzzlesIPad/puzzle0000/0000.jpg", 1, 640, true},
};

std::shared_ptr<platform::Image> pictureOf(const Device& device) {
    auto picture = platform::Image::fromFile(std::string(TUFTIN_BUNDLE_DIR) + device.picture);
    if (!picture)
        return nullptr;
    return device.scale == 2 ? QZPuzzleGalleryPuzzleView::scaleImage(picture, 600, 600)->withScale(2) : picture;
}

using Cuts = std::vector<QZJigsawCutter::Cut>;

Cuts cutAndTemplate(const Device& device, const std::shared_ptr<platform::Image>& picture) {
    platform::DefaultRandom random(5);
    const auto layout = QZJigsawCutter::randomlyGeneratePuzzleLayout(16, random);
    const platform::Rect frame = platform::Rect::make(10, 84, device.side, device.side);
    auto cuts = QZJigsawCutter::generatePuzzlePieces(16, picture, frame, device.scale, layout);
    benchmark::DoNotOptimize(QZJigsawCutter::makePuzzleTemplate(picture, cuts, frame.origin, device.scale));
    return cuts;
}

void inlineWork(benchmark::State& state, const Device& device) {
    auto picture = pictureOf(device);
    if (!picture) {
        state.SkipWithError("no generated picture: build the bundle first");
        return;
    }
    for (auto _ : state) {
        const auto cuts = cutAndTemplate(device, picture);
        for (const auto& cut : cuts)
            benchmark::DoNotOptimize(QZJigsawCutter::addShadow(cut.image, device.tablet));
    }
}

void threadedWork(benchmark::State& state, const Device& device) {
    auto picture = pictureOf(device);
    if (!picture) {
        state.SkipWithError("no generated picture: build the bundle first");
        return;
    }
    platform::ThreadExecutor threads;
    const platform::Rect frame = platform::Rect::make(10, 84, device.side, device.side);
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable done;
        int left = 16;
        threads.execute([&] {
            platform::DefaultRandom random(5);
            const auto layout = QZJigsawCutter::randomlyGeneratePuzzleLayout(16, random);
            const auto order = QZJigsawCutJob::shuffledOrder(16, [&random] { return random.next32(); });
            QZJigsawCutJob::run(
                threads, {16, picture, frame, device.scale, device.tablet}, layout, order,
                [&](std::vector<QZJigsawCutter::Cut>& cuts,
                    const std::shared_ptr<platform::Image>& puzzleTemplate) {
                    benchmark::DoNotOptimize(cuts);
                    benchmark::DoNotOptimize(puzzleTemplate);
                },
                [&](std::size_t, std::shared_ptr<platform::Image> shadowed) {
                    benchmark::DoNotOptimize(shadowed);
                    std::lock_guard lock(mutex);
                    if (--left == 0)
                        done.notify_one();
                });
        });
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return left == 0; });
    }
}

void registerAll() {
    for (const Device& device : kDevices) {
        benchmark::RegisterBenchmark((std::string("cut, template and shadows, inline, ") + device.name).c_str(),
                                     [&device](benchmark::State& state) { inlineWork(state, device); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("cut, template and shadows, threads, ") + device.name).c_str(),
                                     [&device](benchmark::State& state) { threadedWork(state, device); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// After the usual table, the threaded wait as a multiple of the inline one, per device.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const std::string name = run.benchmark_name();
            const double ms = run.real_accumulated_time / static_cast<double>(run.iterations) * 1000;
            for (const Device& device : kDevices) {
                if (name.find(device.name) == std::string::npos)
                    continue;
                (name.find("threads") != std::string::npos ? threaded_ : inline_)[device.name] = ms;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const Device& device : kDevices) {
            if (!inline_.count(device.name) || !threaded_.count(device.name))
                continue;
            std::printf("%s: threads %.1f ms, inline %.1f ms, threads / inline %.2f\n", device.name,
                        threaded_[device.name], inline_[device.name],
                        threaded_[device.name] / inline_[device.name]);
        }
    }

private:
    std::map<std::string, double> inline_, threaded_;
};

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
