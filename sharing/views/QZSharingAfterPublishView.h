#pragma once

// QZSharingAfterPublishView: the share screen's view for a moment after a publish: the logo and
// the done message ("Your video was uploaded to YouTube.", ...). It lets the device sleep again.
// Main thread only.

#include "sharing/views/QZSharingMessageProgressCommonView.h"

#include <memory>
#include <string>

class QZSharingAfterPublishView : public QZSharingMessageProgressCommonView {
public:
    static std::shared_ptr<QZSharingAfterPublishView> create() { return std::make_shared<QZSharingAfterPublishView>(); }
    std::string className() const override { return "QZSharingAfterPublishView"; }

    void updateView(const Flow& flow) override;
    // By share type and flow id; a pair outside the table raises NSInvalidArgumentException.
    static std::string findDoneString(const QZSharingFlow& flow);
    void viewDidAppear() override;
};
