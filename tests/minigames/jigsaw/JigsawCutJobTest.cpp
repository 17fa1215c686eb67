// One picture's cut spread over an executor: the same pieces, template and shadows as cut on one
// thread, whatever runs the tasks, and the shadows never before the pieces are handed over.

#include "minigames/puzzles/QZJigsawCutJob.h"

#include "platform/core/Random.h"
#include "platform/foundation/threads/InlineExecutor.h"
#include "platform/foundation/threads/ManualExecutor.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace jigsaw_test {
namespace {

// Compares contents rather than pointers, since the job and the reference each cut their own
// images.
bool samePixels(const std::shared_ptr<platform::Image>& a, const std::shared_ptr<platform::Image>& b) {
    // With at least one side null, a == b holds only when both are, so two missing images match
    // and one missing image doesn't.
    if (!a || !b)
        return a == b;
    // The sizes come first: && stops at a mismatch, so memcmp never reads past the smaller buffer.
    return a->pixelWidth() == b->pixelWidth() && a->pixelHeight() == b->pixelHeight() &&
           a->scale() == b->scale() &&
           std::memcmp(a->pixels(), b->pixels(),
                       static_cast<std::size_t>(a->pixelWidth()) * a->pixelHeight() *
                           sizeof(std::uint32_t)) == 0;
}

// An image with nothing drawn in it.
bool clear(const std::shared_ptr<platform::Image>& image) {
    // A missing image is not a clear one, so a null piece or shadow fails the check instead of
    // passing as empty.
    if (!image)
        return false;
    const std::uint32_t* pixels = image->pixels();
    const std::size_t count = static_cast<std::size_t>(image->pixelWidth()) * image->pixelHeight();
    return std::all_of(pixels, pixels + count, [](std::uint32_t p) { return p == 0; });
}

// A picture with soft edges and every pixel different, so seams and blending show.
std::shared_ptr<platform::Image> picture(double side, double scale) {
    platform::Context context(platform::Size{side, side}, scale);
    for (int i = 0; i < 12; ++i) {
        context.setFillColor(platform::Color{0.1 + 0.07 * i, 0.9 - 0.06 * i, 0.3 + 0.05 * (i % 5), 1});
        // 7 and 12 share no factor, so i * 7 % 12 visits each of the twelve heights once, in
        // scattered order: 0, 7, 2, 9 and so on.
        context.fillEllipse(
            platform::Rect::make(i * side / 14, (i * 7 % 12) * side / 14, side / 3, side / 4));
    }
    return context.makeImage();
}

// Filled by the job's callbacks, on whatever thread they run, so the test writes it under its
// mutex.
struct Result {
    std::vector<QZJigsawCutter::Cut> cuts;
    std::shared_ptr<platform::Image> puzzleTemplate;
    std::vector<std::shared_ptr<platform::Image>> shadows;
    int shadowsBeforeHandOver = 0;
    int shadowCalls = 0;
};

struct Case {
    const char* name;
    double side, scale; // points, pixels per point
    bool tablet;
    std::shared_ptr<platform::Executor> executor;
    // Set when nothing runs until the test itself pumps the queue.
    bool manual = false;
};

TEST(JigsawCutJobTest, EveryExecutorGivesThePiecesTemplateAndShadowsOfTheOneThreadCut) {
    // Held outside the table as well, because the test needs the ManualExecutor's own calls, which
    // the Case's Executor pointer doesn't offer.
    auto manual = std::make_shared<platform::ManualExecutor>();
    const Case cases[] = {
        {"retina phone on threads", 300, 2, false, std::make_shared<platform::ThreadExecutor>()},
        {"tablet on threads", 640, 1, true, std::make_shared<platform::ThreadExecutor>()},
        {"odd size inline", 301, 2, false, std::make_shared<platform::InlineExecutor>()},
        {"retina phone queued", 300, 2, false, manual, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto original = picture(c.side, c.scale);
        const platform::Rect frame = platform::Rect::make(10, 84, c.side, c.side);
        // One generator feeds the layout and then the order; the job and the reference share both
        // results, so pieces can be compared slot by slot.
        platform::DefaultRandom random(3);
        const auto layout = QZJigsawCutter::randomlyGeneratePuzzleLayout(16, random);
        const auto order = QZJigsawCutJob::shuffledOrder(16, [&random] { return random.next32(); });

        // The same work on one thread, in shelf order.
        const auto rows = QZJigsawCutter::generatePuzzlePieces(16, original, frame, c.scale, layout);
        // rows is indexed by cell, expected by shelf slot: an order starting 2, 1 puts the piece
        // of cell 2 in slot 0.
        std::vector<QZJigsawCutter::Cut> expected;
        for (std::size_t index : order)
            expected.push_back(rows[index]);
        const auto expectedTemplate =
            QZJigsawCutter::makePuzzleTemplate(original, expected, frame.origin, c.scale);

        Result result;
        // Sized up front because shadows may arrive in any slot order and at() throws for a slot
        // that isn't there.
        result.shadows.resize(16);
        std::mutex mutex;
        std::condition_variable done;
        bool handedOver = false;
        // The job starts from inside a task, so the cutting itself runs on the executor. The
        // callbacks capture locals by reference, which the wait for all 16 shadows below keeps
        // alive.
        c.executor->execute([&] {
            QZJigsawCutJob::run(
                *c.executor, {16, original, frame, c.scale, c.tablet}, layout, order,
                [&](std::vector<QZJigsawCutter::Cut>& cuts, const std::shared_ptr<platform::Image>& made) {
                    std::lock_guard lock(mutex);
                    result.cuts = cuts;
                    result.puzzleTemplate = made;
                    handedOver = true;
                },
                [&](std::size_t slot, std::shared_ptr<platform::Image> shadowed) {
                    std::lock_guard lock(mutex);
                    // Adds one only if a shadow arrives while the hand-over flag is still unset;
                    // the shared mutex makes that reading reliable.
                    result.shadowsBeforeHandOver += handedOver ? 0 : 1;
                    // Counted before the image is stored, but under the same lock, so a waiter
                    // that sees 16 also sees the last image.
                    ++result.shadowCalls;
                    result.shadows.at(slot) = std::move(shadowed);
                    done.notify_all();
                });
        });
        if (c.manual) {
            // The picture's task cuts everything itself; the slot tasks only shadow.
            ASSERT_TRUE(manual->runNext());
            EXPECT_TRUE(handedOver);
            EXPECT_EQ(manual->pendingCount(), 16u);
            EXPECT_EQ(result.shadowCalls, 0);
            // Without this the wait below would never end, as no other thread runs the queued
            // shadows.
            manual->runAll();
        }
        {
            std::unique_lock lock(mutex);
            // The predicate is tested before sleeping, so the inline and queued cases, already at
            // 16, pass straight through.
            done.wait(lock, [&] { return result.shadowCalls == 16; });
        }
        EXPECT_EQ(result.shadowsBeforeHandOver, 0);
        ASSERT_EQ(result.cuts.size(), 16u);
        for (std::size_t slot = 0; slot < 16; ++slot) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(result.cuts[slot].endFrame, expected[slot].endFrame);
            EXPECT_EQ(result.cuts[slot].topAnchor, expected[slot].topAnchor);
            EXPECT_EQ(result.cuts[slot].bottomAnchor, expected[slot].bottomAnchor);
            EXPECT_TRUE(samePixels(result.cuts[slot].image, expected[slot].image));
            // The expected shadow is made here from the reference piece, with the same tablet flag
            // the job was given.
            EXPECT_TRUE(
                samePixels(result.shadows[slot], QZJigsawCutter::addShadow(expected[slot].image, c.tablet)));
        }
        EXPECT_TRUE(samePixels(result.puzzleTemplate, expectedTemplate));
    }
}

TEST(JigsawCutJobTest, APictureThatDidNotLoadGivesEmptyPiecesAndNoTemplate) {
    // Tasks run within the call, so the results can be read right after run returns, with no lock
    // or wait.
    platform::InlineExecutor executor;
    platform::DefaultRandom random(1);
    const auto layout = QZJigsawCutter::randomlyGeneratePuzzleLayout(16, random);
    const auto order = QZJigsawCutJob::shuffledOrder(16, [&random] { return random.next32(); });
    std::vector<QZJigsawCutter::Cut> cuts;
    // Starts as a real image, so the null check at the end proves that the callback ran and handed
    // over no template.
    std::shared_ptr<platform::Image> made = platform::Image::filled(1, 1, platform::Color::black());
    int shadows = 0;
    QZJigsawCutJob::run(
        executor, {16, nullptr, platform::Rect::make(0, 0, 300, 300), 2, false}, layout, order,
        [&](std::vector<QZJigsawCutter::Cut>& handed, const std::shared_ptr<platform::Image>& t) {
            cuts = handed;
            made = t;
        },
        [&](std::size_t, std::shared_ptr<platform::Image> shadowed) {
            EXPECT_TRUE(clear(shadowed));
            ++shadows;
        });
    ASSERT_EQ(cuts.size(), 16u);
    for (const auto& cut : cuts) {
        EXPECT_TRUE(clear(cut.image));
        // The place on the board comes from the frame and layout, so it has a width even without a
        // picture.
        EXPECT_GT(cut.endFrame.size.width, 0);
    }
    EXPECT_FALSE(made);
    EXPECT_EQ(shadows, 16);
}

TEST(JigsawCutJobTest, TheShelfOrderIsTheExchangeShuffleOfItsDraws) {
    // Each draw is taken modulo the slots left: 2 mod 4 swaps slots 0 and 2, 0 mod 3 swaps
    // nothing, 1 mod 2 swaps slots 2 and 3, and 7 mod 1 is 0.
    std::vector<std::uint32_t> draws{2, 0, 1, 7};
    std::size_t next = 0;
    // Slot 0 takes 2, slot 1 keeps its own, slot 2 takes 3 (1 mod 2), slot 3 what is left.
    EXPECT_EQ(QZJigsawCutJob::shuffledOrder(4, [&] { return draws[next++]; }),
              (QZJigsawCutJob::Order{2, 1, 3, 0}));
    // The last slot uses up a draw although it has no choice left, so n pieces take n draws.
    EXPECT_EQ(next, 4u);
}

} // namespace
} // namespace jigsaw_test
