/*
 * Holds the feedback of a phase after reporting its start, and finishes the phase only when its
 * cancel method is called.
 */
#include "sharing/flows/QZTestSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"

namespace {

// Released before the report: the report may start the next phase.
void finishPhase(std::shared_ptr<QZTaskFeedback>& held) {
    // Emptying the slot makes a repeated cancel harmless: the first call finds the feedback and
    // finishes it, the second finds null and does nothing.
    if (auto feedback = std::exchange(held, nullptr))
        feedback->onFinish(platform::Value());
}

} // namespace

void QZTestSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                              std::shared_ptr<QZViewController>) {
    authTaskFeedback_ = std::move(feedback);
    authTaskFeedback_->onStart();
}

void QZTestSharingFlow::cancelAuthorizing() { finishPhase(authTaskFeedback_); }

void QZTestSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                            std::shared_ptr<QZViewController>) {
    pubTaskFeedback_ = std::move(feedback);
    pubTaskFeedback_->onStart();
}

void QZTestSharingFlow::cancelPublishing() { finishPhase(pubTaskFeedback_); }
