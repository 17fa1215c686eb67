#pragma once

// What the composer simulators share: the requests they were shown, the latest composer (not
// retained) and the answer they give by themselves, after a delay on the main run loop.

#include "platform/foundation/threads/RunLoop.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::detail {

template <class Composer, class Request> class ComposerRecord {
public:
    void record(const std::shared_ptr<Composer>& composer, Request request) {
        requests_.push_back(std::move(request));
        last_ = composer;
    }
    const std::vector<Request>& requests() const { return requests_; }
    std::shared_ptr<Composer> last() const { return last_.lock(); }

    // Runs answer with the composer after delay seconds, unless the composer is gone by then.
    static void answerLater(const std::shared_ptr<Composer>& composer, double delay,
                            std::function<void(Composer&)> answer) {
        RunLoop::main().performAfterDelay(
            nullptr, delay, [weak = std::weak_ptr<Composer>(composer), answer = std::move(answer)] {
                if (auto c = weak.lock())
                    answer(*c);
            });
    }

private:
    std::vector<Request> requests_;
    std::weak_ptr<Composer> last_;
};

} // namespace platform::detail
