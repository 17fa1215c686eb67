#pragma once

// QZSharingConvertingView: the share screen's view while the video is converted for a service. The opener makes it and hands it to QZSharingViewController, which shows it
// at its step of the share.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZSharingConvertingView : public platform::View {
public:
    static std::shared_ptr<QZSharingConvertingView> create() { return std::make_shared<QZSharingConvertingView>(); }
    std::string className() const override { return "QZSharingConvertingView"; }
};
