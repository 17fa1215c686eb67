#pragma once

// QZJigsawCutJob: one picture's pieces cut and shadowed on an executor's workers in parallel.
//
// run() is called on a worker (the picture's task). It first queues one task per shelf slot,
// then cuts pieces itself; each slot task also takes uncut pieces until none is left, then
// shadows its own slot's piece. Once every piece is cut, all of them draw the outline template
// in bands of rows. run() then hands the pieces over in shelf order with the template
// (`whenCut`, on run()'s thread), and each shadow follows through `whenShadowed`, never before
// `whenCut` has returned (on any thread, several at once). Which thread cut a piece does not matter: each is
// drawn from the same picture and edge shapes into a canvas of its own, so the pieces are the same on any
// executor.
//
// Works on any executor: one that runs tasks at once (inline), one that queues them until later
// (the picture's task then cuts everything itself), or worker threads. A slot task waits only for
// a piece another running task has taken. Thread-safe; the job lives until its last task ends.

#include "minigames/puzzles/QZJigsawCutter.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Executor;
}

class QZJigsawCutJob {
public:
    struct Picture {
        int pieces = 0;
        std::shared_ptr<platform::Image> original;
        platform::Rect frame; // the picture in game view coordinates
        double scale = 1;
        bool tablet = false;
    };
    // Shelf slot -> the piece's index in row order.
    using Order = std::vector<std::size_t>;
    // The pieces in shelf order and the outline template (makePuzzleTemplate() of them).
    using WhenCut = std::function<void(std::vector<QZJigsawCutter::Cut>& shelfOrder,
                                       const std::shared_ptr<platform::Image>& puzzleTemplate)>;
    using WhenShadowed = std::function<void(std::size_t slot, std::shared_ptr<platform::Image> shadowed)>;

    // The exchange shuffle of `count` slots, drawn from `next` (one draw per slot).
    static Order shuffledOrder(std::size_t count, const std::function<std::uint32_t()>& next);

    // Blocks until every piece is cut and `whenCut` has run; the shadows may come later.
    static void run(platform::Executor& executor, const Picture& picture,
                    const QZJigsawCutter::Layout& layout, const Order& order, const WhenCut& whenCut,
                    WhenShadowed whenShadowed);

private:
    struct Shared;
};
