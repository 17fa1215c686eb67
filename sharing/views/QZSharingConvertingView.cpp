/*
 * Sets up the message and progress view as a bar with a fixed text, holds the idle timer off once
 * the view has appeared, and lets it run again before showing an error.
 */
#include "sharing/views/QZSharingConvertingView.h"

void QZSharingConvertingView::loadViewWithFrame(const platform::Rect& frame) {
    QZSharingMessageProgressCommonView::loadViewWithFrame(frame);
    setProgressType(kProgressBar);
    updateMessage(localized("Converting video..."));
}

void QZSharingConvertingView::viewDidAppear() {
    QZSharingMessageProgressCommonView::viewDidAppear();
    holdIdleTimer();
}

void QZSharingConvertingView::showError() {
    releaseIdleTimer();
    showErrorAlert(localized("Video converting failed"),
                   localized("Please ensure you have enough space left on the device to make a video (20MB+)."));
}
