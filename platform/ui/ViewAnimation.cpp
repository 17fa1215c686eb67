// Block animations: the model takes the final values at once; the completion waits on the clock.

#include "platform/ui/View.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace platform {

void View::animate(double duration, double delay, const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    if (animations)
        animations();
    if (!completion)
        return;
    const double total = (std::isfinite(duration) ? std::max(duration, 0.0) : 0.0) +
                         (std::isfinite(delay) ? std::max(delay, 0.0) : 0.0);
    if (total <= 0) {
        RunLoop::main().post([completion = std::move(completion)] { completion(true); });
        return;
    }
    // The loop retains the one-shot timer until it fires; nothing else needs the handle.
    RunLoop::main().scheduleTimer(total, Timer::Repeats::No,
                                  [completion = std::move(completion)](Timer&) { completion(true); });
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    animate(duration, 0, animations, std::move(completion));
}

} // namespace platform
