#pragma once

// QZSharingPublishingView: the share screen's view while the share is sent. The opener makes it and hands it to
// QZSharingViewController, which shows it at its step of the share. Main thread only.

#include "sharing/views/QZSharingView.h"

#include <memory>
#include <string>

class QZSharingPublishingView : public QZSharingView {
public:
    static std::shared_ptr<QZSharingPublishingView> create() { return std::make_shared<QZSharingPublishingView>(); }
    std::string className() const override { return "QZSharingPublishingView"; }
    // Offers "Close" only when the flow can stop this phase.
    void updateView(const Flow& flow) override;
};
