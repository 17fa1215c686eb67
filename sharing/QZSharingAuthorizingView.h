#pragma once

// QZSharingAuthorizingView: the share screen's view while the user signs in to a service. The opener makes it and hands it to QZSharingViewController, which shows it
// at its step of the share.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZSharingAuthorizingView : public platform::View {
public:
    static std::shared_ptr<QZSharingAuthorizingView> create() { return std::make_shared<QZSharingAuthorizingView>(); }
    std::string className() const override { return "QZSharingAuthorizingView"; }
};
