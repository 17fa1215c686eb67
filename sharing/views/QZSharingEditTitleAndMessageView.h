#pragma once

// QZSharingEditTitleAndMessageView: the share screen's editor of a video's title and message. The opener makes it and hands it to
// QZSharingViewController, which shows it at its step of the share. Main thread only.

#include "sharing/views/QZSharingEditMessageView.h"

#include <memory>
#include <string>

class QZSharingEditTitleAndMessageView : public QZSharingEditMessageView {
public:
    static std::shared_ptr<QZSharingEditTitleAndMessageView> create() { return std::make_shared<QZSharingEditTitleAndMessageView>(); }
    std::string className() const override { return "QZSharingEditTitleAndMessageView"; }
};
