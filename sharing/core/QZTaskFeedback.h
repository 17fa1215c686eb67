#pragma once

// QZTaskFeedback: the report of one long-running task. onStart (again per step of a task of
// several steps), any number of progress changes, then one of onCancel, onFinish or onError.
// Reports arrive on the main thread.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

class QZTaskFeedback : public platform::Object {
public:
    virtual void onStart() = 0;
    virtual void onCancel() = 0;
    // The task's result, or a null value.
    virtual void onFinish(const platform::Value& result) = 0;
    virtual void onError(const platform::Error& error) = 0;
    // Optional: answers false when the feedback does not take progress (the default), so callers
    // skip it; progress is 0.0 to 1.0.
    virtual bool onProgressChange(float progress) {
        (void)progress;
        return false;
    }
    // Whether onProgressChange is implemented, asked before a progress is computed.
    virtual bool respondsToProgressChange() const { return false; }
};
