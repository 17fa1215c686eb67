#pragma once

// Small helpers the share flows have in common. Main thread only.

#include <functional>
#include <memory>

namespace platform {
class Object;
class Value;
}
class QZBlockProgressTaskFeedback;
class QZTaskFeedback;

namespace sharing::detail {

// Lets a service object go on the next turn of the main loop, not inside its own callback.
void releaseOnNextTurn(std::shared_ptr<platform::Object> object);

// The feedback a flow hands its upload client: start and progress go straight to `feedback`; at
// each end `ended` runs first (the flow lets the client go), then a cancel or an error reaches
// `feedback`, and a finish goes to `finished` with the client's result.
std::shared_ptr<QZBlockProgressTaskFeedback> uploadFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                            std::function<void()> ended,
                                                            std::function<void(const platform::Value&)> finished);

} // namespace sharing::detail
