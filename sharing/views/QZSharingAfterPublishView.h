#pragma once

// QZSharingAfterPublishView: the share screen's view after a publish, shown for a moment. The opener makes it and hands it to
// QZSharingViewController, which shows it at its step of the share. Main thread only.

#include "sharing/views/QZSharingView.h"

#include <memory>
#include <string>

class QZSharingAfterPublishView : public QZSharingView {
public:
    static std::shared_ptr<QZSharingAfterPublishView> create() { return std::make_shared<QZSharingAfterPublishView>(); }
    std::string className() const override { return "QZSharingAfterPublishView"; }
    // "Close" (action 3) cancels the phase.
    void updateView(const Flow& flow) override {
        (void)flow;
        setCloseButtonShown(true);
    }
};
