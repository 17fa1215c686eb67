/*
 * Cuts a picture into side × side pieces, draws their outline template and shadows each piece,
 * sharing the work between run()'s thread and one task per shelf slot. All of them work on one
 * Shared object: atomic counters hand out pieces and template bands, and the mutex guards the
 * results. The phases follow in order: the template needs every cut, and whenCut needs every band.
 * Shadows finished before whenCut has returned are parked in held, and run() delivers them
 * afterwards; later ones go straight to whenShadowed.
 */
#include "minigames/puzzles/QZJigsawCutJob.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBuffer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

struct QZJigsawCutJob::Shared {
    Picture picture;
    QZJigsawCutter::Layout layout;
    Order order;
    QZJigsawCutter::Geometry geometry;
    int side = 0;
    WhenShadowed whenShadowed;

    std::atomic<std::size_t> nextPiece{0};
    std::mutex mutex; // guards what follows
    // Serves three different waits: one piece cut, all pieces cut, all bands drawn. Hence
    // notify_all, since waking a single waiter could pick one whose condition is still false.
    std::condition_variable pieceCut;
    std::vector<QZJigsawCutter::Cut> cuts; // row order
    // Neighbouring flags share a word in vector<bool>, so even writes for different pieces need
    // the mutex.
    std::vector<bool> isCut;
    std::size_t cutCount = 0;
    // The outline template, drawn in bands of rows once every piece is cut.
    int templateRows = 0;
    std::atomic<int> nextBand{0};
    std::vector<std::shared_ptr<platform::Image>> bands;
    int bandsDrawn = 0;
    bool handedOver = false;
    std::vector<std::pair<std::size_t, std::shared_ptr<platform::Image>>> held;

    // Cuts pieces nobody has taken yet, until none is left.
    void help() {
        for (;;) {
            // Each index goes to exactly one thread. The counter keeps growing past the end, which
            // later callers read as no work left.
            const std::size_t i = nextPiece.fetch_add(1);
            if (i >= cuts.size())
                return;
            // Row order: with side 3, piece 7 is row 2, column 1.
            const int row = static_cast<int>(i) / side, column = static_cast<int>(i) % side;
            auto cut = QZJigsawCutter::cutPiece(geometry, *layout[row][column], row, column, picture.original,
                                                picture.frame, picture.scale);
            std::lock_guard lock(mutex);
            cuts[i] = std::move(cut);
            isCut[i] = true;
            ++cutCount;
            pieceCut.notify_all();
        }
    }

    static constexpr int kBands = 8;

    std::vector<QZJigsawCutter::Cut> shelfOrder() const {
        std::vector<QZJigsawCutter::Cut> shelf;
        for (std::size_t slot = 0; slot < order.size() && slot < cuts.size(); ++slot)
            shelf.push_back(cuts[order[slot]]);
        return shelf;
    }

    // Draws template bands nobody has taken yet, once every piece is cut.
    void helpWithTemplate() {
        {
            std::lock_guard lock(mutex);
            // A piece may be claimed but still being cut elsewhere, so a slot task leaves here
            // instead of waiting.
            if (cutCount < cuts.size())
                return;
        }
        // The cuts no longer change: read without the lock.
        const auto shelf = shelfOrder();
        for (;;) {
            const int band = nextBand.fetch_add(1);
            if (band >= kBands)
                return;
            // Multiplying before dividing makes the bands meet without gaps or overlap: 100 rows
            // give 0-12, 12-25 and so on up to 87-100, each end excluded.
            const int first = templateRows * band / kBands, end = templateRows * (band + 1) / kBands;
            auto image = QZJigsawCutter::makePuzzleTemplateRows(picture.original, shelf, picture.frame.origin,
                                                                picture.scale, first, end - first);
            std::lock_guard lock(mutex);
            bands[static_cast<std::size_t>(band)] = std::move(image);
            ++bandsDrawn;
            pieceCut.notify_all();
        }
    }

    // The bands as one image.
    std::shared_ptr<platform::Image> joinedTemplate() const {
        const auto first =
            std::find_if(bands.begin(), bands.end(), [](const auto& band) { return band != nullptr; });
        if (first == bands.end())
            return nullptr;
        const int width = (*first)->pixelWidth();
        auto words = platform::PixelBuffer::uninitialized(static_cast<std::size_t>(width) * templateRows);
        if (words.empty())
            return nullptr;
        // Bands are stored by index, not by finishing time, so appending them in turn puts the
        // rows in top-to-bottom order.
        std::uint32_t* out = words.data();
        for (const auto& band : bands) {
            if (!band)
                continue;
            const std::size_t count = static_cast<std::size_t>(band->pixelWidth()) * band->pixelHeight();
            std::memcpy(out, band->pixels(), count * sizeof(std::uint32_t));
            out += count;
        }
        return platform::Image::adopt(width, templateRows, std::move(words), picture.scale);
    }

    void shadowSlot(std::size_t slot) {
        help();
        helpWithTemplate();
        std::shared_ptr<platform::Image> image;
        {
            std::unique_lock lock(mutex);
            const std::size_t piece = order[slot];
            // help() has returned, so this piece is already claimed by some running thread and the
            // wait depends on no queued task.
            pieceCut.wait(lock, [&] { return isCut[piece]; });
            image = cuts[piece].image;
        }
        auto shadowed = QZJigsawCutter::addShadow(image, picture.tablet);
        {
            std::lock_guard lock(mutex);
            // Testing the flag and parking the shadow under one lock pairs with run(), which sets
            // the flag and empties held under the same lock, so each shadow is delivered once.
            if (!handedOver) {
                held.emplace_back(slot, std::move(shadowed));
                return;
            }
        }
        whenShadowed(slot, std::move(shadowed));
        helpWithTemplate();
    }
};

QZJigsawCutJob::Order QZJigsawCutJob::shuffledOrder(std::size_t count,
                                                    const std::function<std::uint32_t()>& next) {
    Order order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // Slot i swaps with one from i to count - 1: with count 4, i 1 and a draw of 8, 8 % 3 is 2, so
    // slots 1 and 3 swap.
    for (std::size_t i = 0; i < count; ++i)
        std::swap(order[i], order[i + next() % (count - i)]);
    return order;
}

void QZJigsawCutJob::run(platform::Executor& executor, const Picture& picture,
                         const QZJigsawCutter::Layout& layout, const Order& order, const WhenCut& whenCut,
                         WhenShadowed whenShadowed) {
    // Each task holds a reference and the inputs are copied in, because shadow tasks can outlive
    // this call.
    auto shared = std::make_shared<Shared>();
    shared->picture = picture;
    shared->layout = layout;
    shared->order = order;
    shared->side = QZJigsawCutter::side(picture.pieces);
    shared->geometry = QZJigsawCutter::geometry(picture.frame.size.width, picture.pieces);
    shared->whenShadowed = std::move(whenShadowed);
    const std::size_t count = shared->side > 0 ? static_cast<std::size_t>(shared->side * shared->side) : 0;
    shared->cuts.resize(count);
    shared->isCut.assign(count, false);
    shared->templateRows = QZJigsawCutter::templatePixelRows(picture.original, picture.scale);
    shared->bands.resize(Shared::kBands);

    // Queued first, so idle workers join the cutting at once.
    for (std::size_t slot = 0; slot < order.size() && slot < count; ++slot)
        executor.execute([shared, slot] { shared->shadowSlot(slot); });
    shared->help();

    {
        // help() returning only means that every piece is claimed; other threads may still be
        // cutting theirs.
        std::unique_lock lock(shared->mutex);
        shared->pieceCut.wait(lock, [&] { return shared->cutCount == count; });
    }
    shared->helpWithTemplate();
    {
        std::unique_lock lock(shared->mutex);
        shared->pieceCut.wait(lock, [&] { return shared->bandsDrawn == Shared::kBands; });
    }
    auto shelf = shared->shelfOrder();
    const auto puzzleTemplate = shared->joinedTemplate();
    whenCut(shelf, puzzleTemplate);
    std::vector<std::pair<std::size_t, std::shared_ptr<platform::Image>>> held;
    {
        std::lock_guard lock(shared->mutex);
        shared->handedOver = true;
        held.swap(shared->held);
    }
    // Called without the lock, and possibly alongside tasks delivering their own shadows, so slots
    // arrive in no fixed order.
    for (auto& [slot, image] : held)
        shared->whenShadowed(slot, std::move(image));
}
