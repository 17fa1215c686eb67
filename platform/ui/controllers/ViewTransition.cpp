#include "platform/ui/controllers/ViewTransition.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/ui/View.h"

namespace platform {

void transitionCrossDissolve(const std::shared_ptr<View>& view, double duration, const std::function<void()>& animations,
                             std::function<void(bool finished)> completion) {
    (void)view;
    if (animations)
        animations();
    if (!completion)
        return;
    if (!(duration > 0)) {
        RunLoop::main().post([completion = std::move(completion)] { completion(true); });
        return;
    }
    // The loop retains the one-shot timer until it fires; the completion follows on the next turn,
    // as a block animation's does.
    RunLoop::main().scheduleTimer(duration, Timer::Repeats::No, [completion = std::move(completion)](Timer&) {
        RunLoop::main().post([completion] { completion(true); });
    });
}

} // namespace platform
