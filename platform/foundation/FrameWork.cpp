#include "platform/foundation/FrameWork.h"

#include "platform/foundation/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

namespace {

struct Span {
    double start;
    double end;
    const Timer* drawer;
};

// A timer later than these few frames is late for other reasons.
constexpr std::size_t kKeptSpans = 8;

std::mutex spansMutex;
std::deque<Span> spans;
// The timer whose callback runs on this thread, and whether it drew a frame.
thread_local FrameWork::Firing::Current current;

// The first tick after `tick` and before `next` that fell due within the span; `next` when none.
std::uint64_t owedIn(const Span& span, double origin, double interval, std::uint64_t tick, std::uint64_t next) {
    auto at = [&](std::uint64_t k) { return origin + static_cast<double>(k) * interval; };
    std::uint64_t k = tick + 1;
    if (at(k) < span.start)
        k = std::max(k, static_cast<std::uint64_t>(std::ceil((span.start - origin) / interval)));
    while (k < next && at(k) < span.start)
        ++k;
    return k < next && at(k) <= span.end ? k : next;
}

} // namespace

void FrameWork::run(const std::function<void()>& draw) {
    const auto clock = Clock::sharedPtr();
    if (clock->isManual()) {
        draw();
        return;
    }
    struct Record {
        std::shared_ptr<Clock> clock;
        double start;
        ~Record() {
            const double end = clock->monotonic();
            std::lock_guard lock(spansMutex);
            spans.push_back({start, end, current.timer});
            while (spans.size() > kKeptSpans)
                spans.pop_front();
            current.drew = true;
        }
    } record{clock, clock->monotonic()};
    draw();
}

std::uint64_t FrameWork::owedTick(const Timer* timer, double origin, double interval, std::uint64_t tick,
                                  std::uint64_t next) {
    std::lock_guard lock(spansMutex);
    for (const Span& span : spans)
        if (span.drawer != timer)
            next = owedIn(span, origin, interval, tick, next);
    return next;
}

FrameWork::Firing::Firing(const Timer* timer) : outer_(std::exchange(current, Current{timer, false})) {}

FrameWork::Firing::~Firing() {
    current = outer_;
}

bool FrameWork::Firing::drewFrame() const {
    return current.drew;
}

void FrameWork::forget() {
    std::lock_guard lock(spansMutex);
    spans.clear();
}

} // namespace platform
