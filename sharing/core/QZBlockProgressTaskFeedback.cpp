/*
 * Hands four of the five blocks to the base class and keeps the progress block in this class's own
 * field, so the factory fills the object in two steps.
 */
#include "sharing/core/QZBlockProgressTaskFeedback.h"

std::shared_ptr<QZBlockProgressTaskFeedback>
QZBlockProgressTaskFeedback::initWithBlocks(StartBlock onStart, ProgressBlock onProgress, CancelBlock onCancel,
                                            FinishBlock onFinish, ErrorBlock onError) {
    auto feedback = std::make_shared<QZBlockProgressTaskFeedback>();
    feedback->setBlocks(std::move(onStart), std::move(onCancel), std::move(onFinish), std::move(onError));
    feedback->setProgressBlock(std::move(onProgress));
    return feedback;
}
