#include "sharing/detail/FlowSupport.h"

#include "sharing/core/QZBlockProgressTaskFeedback.h"

#include "shell/QZViewController.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"

namespace sharing::detail {

void releaseOnNextTurn(std::shared_ptr<platform::Object> object) {
    if (object)
        platform::RunLoop::main().post([object = std::move(object)] {});
}

void presentFlowScreen(const std::shared_ptr<QZViewController>& over, const std::shared_ptr<platform::ViewController>& screen,
                       std::function<void()> shown) {
    if (!over || !screen)
        return;
    if (platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad)
        screen->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        screen->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    over->presentCompatibleViewController(screen, true, std::move(shown));
}

std::shared_ptr<QZBlockProgressTaskFeedback> uploadFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                            std::function<void()> ended,
                                                            std::function<void(const platform::Value&)> finished) {
    return QZBlockProgressTaskFeedback::initWithBlocks(
        [feedback] { feedback->onStart(); },
        [feedback](float progress) {
            if (feedback->respondsToProgressChange())
                feedback->onProgressChange(progress);
        },
        [feedback, ended] {
            ended();
            feedback->onCancel();
        },
        [ended, finished](const platform::Value& result) {
            ended();
            finished(result);
        },
        [feedback, ended](const platform::Error& error) {
            ended();
            feedback->onError(error);
        });
}

} // namespace sharing::detail
