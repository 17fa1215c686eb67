#pragma once

// QZLoggingProgressTaskFeedback: a diagnostic feedback that logs one line per event under the
// task's name. Main thread only.

#include "sharing/core/QZBlockProgressTaskFeedback.h"

#include <string>

class QZLoggingProgressTaskFeedback : public QZBlockProgressTaskFeedback {
public:
    static std::shared_ptr<QZLoggingProgressTaskFeedback> initWithTaskName(const std::string& name);
    std::string className() const override { return "QZLoggingProgressTaskFeedback"; }
};
