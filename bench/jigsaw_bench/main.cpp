// The jigsaw's background work for one picture: the cut (edge shapes, 16 masked pieces), the
// outline template and the 16 shadows, on the retina phone (300 points at scale 2) and on the
// tablet (640 points at scale 1). "inline" does it all on one thread, as an inline executor
// would; "threads" runs the picture's task and then one task per shadow on threads of their own,
// as the game does with its ThreadExecutor. The figure, in milliseconds, is the wait before the
// last piece can fly in. Prints, never fails.

#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"
#include "minigames/puzzles/QZJigsawCutter.h"

#include "platform/core/Random.h"
#include "platform/foundation/ThreadExecutor.h"
#include "platform/graphics/Image.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <string>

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
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable done;
        int left = 1;
        threads.execute([&] {
            const auto cuts = cutAndTemplate(device, picture);
            {
                std::lock_guard lock(mutex);
                left += static_cast<int>(cuts.size()) - 1;
            }
            for (const auto& cut : cuts) {
                threads.execute([&, image = cut.image] {
                    benchmark::DoNotOptimize(QZJigsawCutter::addShadow(image, device.tablet));
                    std::lock_guard lock(mutex);
                    if (--left == 0)
                        done.notify_one();
                });
            }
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

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
