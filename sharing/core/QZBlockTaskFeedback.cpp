/*
 * Creates the feedback empty and then moves the caller's four blocks into it, so the object owns
 * them from then on.
 */
#include "sharing/core/QZBlockTaskFeedback.h"

std::shared_ptr<QZBlockTaskFeedback> QZBlockTaskFeedback::initWithBlocks(StartBlock onStart, CancelBlock onCancel,
                                                                         FinishBlock onFinish, ErrorBlock onError) {
    auto feedback = std::make_shared<QZBlockTaskFeedback>();
    feedback->setBlocks(std::move(onStart), std::move(onCancel), std::move(onFinish), std::move(onError));
    return feedback;
}

// Replaces all four blocks at once: passing an empty one clears that event rather than keeping the
// earlier block.
void QZBlockTaskFeedback::setBlocks(StartBlock onStart, CancelBlock onCancel, FinishBlock onFinish,
                                    ErrorBlock onError) {
    onStart_ = std::move(onStart);
    onCancel_ = std::move(onCancel);
    onFinish_ = std::move(onFinish);
    onError_ = std::move(onError);
}
