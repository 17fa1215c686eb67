#pragma once

// The way a flow shows a page of its own over the share screen: a form sheet on a tablet, the
// horizontal flip elsewhere, animated; `shown` runs once it is on screen. Main thread only.

#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

namespace sharing::detail {

void presentFlowSheet(const std::shared_ptr<platform::ViewController>& sheet,
                      const std::shared_ptr<platform::ViewController>& viewController,
                      std::function<void()> shown);

} // namespace sharing::detail
