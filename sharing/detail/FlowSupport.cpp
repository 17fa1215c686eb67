/*
 * Helps flows own a service object for the length of one upload: one function delays its release,
 * the other wraps the flow's feedback so that cleanup precedes the end report.
 */
#include "sharing/detail/FlowSupport.h"

#include "sharing/core/QZBlockProgressTaskFeedback.h"

#include "platform/foundation/threads/RunLoop.h"

namespace sharing::detail {

void releaseOnNextTurn(std::shared_ptr<platform::Object> object) {
    // The posted task does nothing; its capture holds the reference until the loop drops the task.
    // Other owners can still keep the object alive longer.
    if (object)
        platform::RunLoop::main().post([object = std::move(object)] {});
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
            // The result is not reported to `feedback` here. `finished` has to do that itself,
            // perhaps after a further step, or the task has no end report.
            ended();
            finished(result);
        },
        [feedback, ended](const platform::Error& error) {
            ended();
            feedback->onError(error);
        });
}

} // namespace sharing::detail
