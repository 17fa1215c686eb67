#pragma once

// QZBlockTaskFeedback: a task feedback that calls one block per event. Every block is called
// unconditionally; a caller that ignores an event passes an empty block. Main thread only.

#include "sharing/core/QZTaskFeedback.h"

#include <functional>
#include <memory>

class QZBlockTaskFeedback : public QZTaskFeedback {
public:
    using StartBlock = std::function<void()>;
    using CancelBlock = std::function<void()>;
    using FinishBlock = std::function<void(const platform::Value&)>;
    using ErrorBlock = std::function<void(const platform::Error&)>;

    static std::shared_ptr<QZBlockTaskFeedback> initWithBlocks(StartBlock onStart, CancelBlock onCancel,
                                                               FinishBlock onFinish, ErrorBlock onError);
    std::string className() const override { return "QZBlockTaskFeedback"; }

    void onStart() override { call(onStart_); }
    void onCancel() override { call(onCancel_); }
    void onFinish(const platform::Value& result) override { call(onFinish_, result); }
    void onError(const platform::Error& error) override { call(onError_, error); }

protected:
    void setBlocks(StartBlock onStart, CancelBlock onCancel, FinishBlock onFinish, ErrorBlock onError);
    // A block left empty stands for the empty block.
    template <class Block, class... Args> static void call(const Block& block, Args&&... args) {
        if (block)
            block(std::forward<Args>(args)...);
    }

private:
    StartBlock onStart_;
    CancelBlock onCancel_;
    FinishBlock onFinish_;
    ErrorBlock onError_;
};
