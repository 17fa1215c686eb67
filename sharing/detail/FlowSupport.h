#pragma once

// Small helpers the share flows have in common. Main thread only.

#include <functional>
#include <memory>

namespace platform {
class Object;
class Value;
class ViewController;
}
class QZBlockProgressTaskFeedback;
class QZTaskFeedback;
class QZViewController;

namespace sharing::detail {

// Lets a service object go on the next turn of the main loop, not inside its own callback.
void releaseOnNextTurn(std::shared_ptr<platform::Object> object);

// Presents a screen a flow opens (sign-in page, composer) over the share screen: a form sheet on
// tablets, the horizontal-flip transition elsewhere; `shown` runs once it is up.
void presentFlowScreen(const std::shared_ptr<QZViewController>& over, const std::shared_ptr<platform::ViewController>& screen,
                       std::function<void()> shown);

// The feedback a flow hands its upload client: start and progress go straight to `feedback`; at
// each end `ended` runs first (the flow lets the client go), then a cancel or an error reaches
// `feedback`, and a finish goes to `finished` with the client's result.
std::shared_ptr<QZBlockProgressTaskFeedback> uploadFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                            std::function<void()> ended,
                                                            std::function<void(const platform::Value&)> finished);

} // namespace sharing::detail
