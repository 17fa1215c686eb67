#pragma once

// QZStartupProgressView: a view that is shown the start-up preparation's progress (0..1). The
// base shows nothing and ignores the value; product screens override setProgress. Main thread.

#include "platform/ui/View.h"

#include <memory>

class QZStartupProgressView : public platform::View {
public:
    explicit QZStartupProgressView(const platform::Rect& frame = {}) : platform::View(frame) {}
    static std::shared_ptr<QZStartupProgressView> create(const platform::Rect& frame = {});

    virtual void setProgress(float progress) { (void)progress; }
};
