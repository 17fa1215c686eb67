#pragma once

// QZSharingAuthorizingView: the share screen's view while the user signs in to a service. The opener makes it and hands it to
// QZSharingViewController, which shows it at its step of the share. Main thread only.

#include "sharing/views/QZSharingView.h"

#include <memory>
#include <string>

class QZSharingAuthorizingView : public QZSharingView {
public:
    static std::shared_ptr<QZSharingAuthorizingView> create() { return std::make_shared<QZSharingAuthorizingView>(); }
    std::string className() const override { return "QZSharingAuthorizingView"; }
    // Offers "Close" only when the flow can stop this phase.
    void updateView(const Flow& flow) override;
};
