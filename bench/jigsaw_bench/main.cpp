// The jigsaw's background work for one picture: the cut (edge shapes, 16 masked pieces), the
// outline template and the 16 shadows, on the retina phone (300 points at scale 2) and on the
// tablet (640 points at scale 1). "inline" does it all on one thread, as an inline executor
// would; "threads" runs the picture's task on a ThreadExecutor, which spreads the cuts, the
// template and the shadows over its workers (QZJigsawCutJob), as the game does. The figure, in
// milliseconds, is the wait before the last piece can fly in. The two ways alternate (inline,
// threads, inline, ...) so a busy machine slows both alike; per device each way's minimum and
// median and the ratios threads / inline of both. `jigsaw_bench [ROUNDS]` (9 by default). Prints,
// never fails.

#include "bench/common/PairedRounds.h"

#include "minigames/puzzles/QZJigsawCutJob.h"
#include "minigames/puzzles/QZJigsawCutter.h"
#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"

#include "platform/core/Random.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/graphics/Image.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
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

// Keeps a result from being optimised away.
std::atomic<std::size_t> gKept{0};
void keep(const std::shared_ptr<platform::Image>& image) {
    gKept += image ? 1 : 0;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Cuts cutAndTemplate(const Device& device, const std::shared_ptr<platform::Image>& picture) {
    platform::DefaultRandom random(5);
    const auto layout = QZJigsawCutter::randomlyGeneratePuzzleLayout(16, random);
    const platform::Rect frame = platform::Rect::make(10, 84, device.side, device.side);
    auto cuts = QZJigsawCutter::generatePuzzlePieces(16, picture, frame, device.scale, layout);
    keep(QZJigsawCutter::makePuzzleTemplate(picture, cuts, frame.origin, device.scale));
    return cuts;
}

double inlineRound(const Device& device, const std::shared_ptr<platform::Image>& picture) {
    const auto start = std::chrono::steady_clock::now();
    const auto cuts = cutAndTemplate(device, picture);
    for (const auto& cut : cuts)
        keep(QZJigsawCutter::addShadow(cut.image, device.tablet));
    return millisecondsSince(start);
}

double threadedRound(platform::ThreadExecutor& threads, const Device& device,
                     const std::shared_ptr<platform::Image>& picture) {
    const platform::Rect frame = platform::Rect::make(10, 84, device.side, device.side);
    const auto start = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::condition_variable done;
    int left = 16;
    threads.execute([&] {
        platform::DefaultRandom random(5);
        const auto layout = QZJigsawCutter::randomlyGeneratePuzzleLayout(16, random);
        const auto order = QZJigsawCutJob::shuffledOrder(16, [&random] { return random.next32(); });
        QZJigsawCutJob::run(
            threads, {16, picture, frame, device.scale, device.tablet}, layout, order,
            [&](std::vector<QZJigsawCutter::Cut>&, const std::shared_ptr<platform::Image>& puzzleTemplate) {
                keep(puzzleTemplate);
            },
            [&](std::size_t, std::shared_ptr<platform::Image> shadowed) {
                std::lock_guard lock(mutex);
                keep(shadowed);
                if (--left == 0)
                    done.notify_one();
            });
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return left == 0; });
    return millisecondsSince(start);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    platform::ThreadExecutor threads;
    for (const Device& device : kDevices) {
        const auto picture = pictureOf(device);
        if (!picture) {
            std::printf("jigsaw_bench: no generated picture for the %s: build the bundle first\n", device.name);
            continue;
        }
        std::printf("%s: cut, template and shadows, %d rounds, inline and threads alternating\n", device.name, rounds);
        bench::PairedRounds pair(
            "threads", [&] { return threadedRound(threads, device, picture); }, "inline",
            [&] { return inlineRound(device, picture); });
        pair.run(rounds);
        pair.print("ms");
    }
    return 0;
}
