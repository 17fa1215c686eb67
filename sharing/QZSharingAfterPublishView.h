#pragma once

// QZSharingAfterPublishView: the share screen's view after a share was sent. The opener makes it and hands it to QZSharingViewController, which shows it
// at its step of the share.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZSharingAfterPublishView : public platform::View {
public:
    static std::shared_ptr<QZSharingAfterPublishView> create() { return std::make_shared<QZSharingAfterPublishView>(); }
    std::string className() const override { return "QZSharingAfterPublishView"; }
};
