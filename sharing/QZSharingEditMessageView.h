#pragma once

// QZSharingEditMessageView: the share screen's editor of a link's message. The opener makes it and hands it to QZSharingViewController, which shows it
// at its step of the share.

#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZSharingEditMessageView : public platform::View {
public:
    static std::shared_ptr<QZSharingEditMessageView> create() { return std::make_shared<QZSharingEditMessageView>(); }
    std::string className() const override { return "QZSharingEditMessageView"; }
};
