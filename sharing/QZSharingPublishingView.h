#pragma once

// QZSharingPublishingView: the share screen's view while the share is sent. The opener makes it and hands it to QZSharingViewController, which shows it
// at its step of the share.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZSharingPublishingView : public platform::View {
public:
    static std::shared_ptr<QZSharingPublishingView> create() { return std::make_shared<QZSharingPublishingView>(); }
    std::string className() const override { return "QZSharingPublishingView"; }
};
