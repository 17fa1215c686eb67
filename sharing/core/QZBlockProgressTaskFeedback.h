/*
 * Extends the four block events with a fifth that carries a float, delivered through the base's
 * call helper.
 */
#pragma once

// QZBlockProgressTaskFeedback: a block feedback that also takes progress. Main thread only.

#include "sharing/core/QZBlockTaskFeedback.h"

class QZBlockProgressTaskFeedback : public QZBlockTaskFeedback {
public:
    using ProgressBlock = std::function<void(float)>;

    // Argument order: start, progress, cancel, finish, error.
    static std::shared_ptr<QZBlockProgressTaskFeedback> initWithBlocks(StartBlock onStart, ProgressBlock onProgress,
                                                                       CancelBlock onCancel, FinishBlock onFinish,
                                                                       ErrorBlock onError);
    std::string className() const override { return "QZBlockProgressTaskFeedback"; }

    // Returns true even when the progress block is empty, because call skips an empty block
    // without telling the caller.
    bool onProgressChange(float progress) override {
        call(onProgress_, progress);
        return true;
    }
    bool respondsToProgressChange() const override { return true; }

protected:
    // Separate from setBlocks, so a subclass factory must call both to fill all five blocks.
    void setProgressBlock(ProgressBlock block) { onProgress_ = std::move(block); }

private:
    ProgressBlock onProgress_;
};
