/*
 * Delivers one answer at most: confirm and cancel both end in finish, which clears both blocks and
 * removes the view before running the chosen one.
 */
#include "marketing/QZChildModeLinkControl.h"

std::shared_ptr<QZChildModeLinkControl> QZChildModeLinkControl::create(const platform::Rect& frame,
                                                                       std::function<void()> onConfirm,
                                                                       std::function<void()> onCancel) {
    auto control = std::make_shared<QZChildModeLinkControl>();
    control->setFrame(frame);
    control->onConfirm_ = std::move(onConfirm);
    control->onCancel_ = std::move(onCancel);
    return control;
}

void QZChildModeLinkControl::confirm() {
    finish(onConfirm_);
}

void QZChildModeLinkControl::cancel() {
    finish(onCancel_);
}

void QZChildModeLinkControl::finish(const std::function<void()>& block) {
    auto self = shared_from_this();
    // block refers to one of the members cleared next, so without this copy there would be nothing
    // left to run.
    auto run = block;
    onConfirm_ = nullptr;
    onCancel_ = nullptr;
    removeFromSuperview();
    if (run)
        run();
}
