#pragma once

// A cross-dissolve of a view's content: `animations` changes the content at once (the model takes
// the new values), and completion runs on the main run loop once `duration` seconds have passed on
// the clock (on the next turn when that is 0), with true. Main thread only.
//
//   transitionCrossDissolve(page, 0.3, [view, next] { view->setImage(next); }, [](bool) { ... });

#include <functional>
#include <memory>

namespace platform {

class View;

void transitionCrossDissolve(const std::shared_ptr<View>& view, double duration, const std::function<void()>& animations,
                             std::function<void(bool finished)> completion = {});

} // namespace platform
