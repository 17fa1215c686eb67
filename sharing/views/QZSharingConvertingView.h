#pragma once

// QZSharingConvertingView: the share screen's view while the video is converted for a service. The opener makes it and hands it to
// QZSharingViewController, which shows it at its step of the share. Main thread only.

#include "sharing/views/QZSharingView.h"

#include <memory>
#include <string>

class QZSharingConvertingView : public QZSharingView {
public:
    static std::shared_ptr<QZSharingConvertingView> create() { return std::make_shared<QZSharingConvertingView>(); }
    std::string className() const override { return "QZSharingConvertingView"; }
    // "Close" (action 3) cancels the phase.
    void updateView(const Flow& flow) override {
        (void)flow;
        setCloseButtonShown(true);
    }
};
