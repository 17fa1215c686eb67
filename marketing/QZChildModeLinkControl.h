#pragma once

// QZChildModeLinkControl: the confirmation a grown-up answers before a link leaves the app in
// child mode. Confirm runs the confirm block (the link opens), cancel the cancel block; either
// removes the control. Main thread only.

#include "platform/ui/View.h"

#include <functional>
#include <memory>

class QZChildModeLinkControl : public platform::View {
public:
    static std::shared_ptr<QZChildModeLinkControl> create(const platform::Rect& frame, std::function<void()> onConfirm,
                                                          std::function<void()> onCancel);
    void confirm();
    void cancel();

    std::string className() const override { return "QZChildModeLinkControl"; }

private:
    void finish(const std::function<void()>& block);

    std::function<void()> onConfirm_;
    std::function<void()> onCancel_;
};
