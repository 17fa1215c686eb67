#pragma once

// Presents a screen a flow opens over the share screen (a mail composer, a sign-in page): as a
// form sheet on tablets, with the horizontal-flip transition on phones, animated. The completion
// runs once the screen is shown. Main thread only.

#include <functional>
#include <memory>

namespace platform {
class ViewController;
}
class QZViewController;

namespace QZFlowScreenPresenter {

void present(const std::shared_ptr<platform::ViewController>& screen, QZViewController& over,
             std::function<void()> shown);

} // namespace QZFlowScreenPresenter
