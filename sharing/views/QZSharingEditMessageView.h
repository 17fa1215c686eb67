#pragma once

// QZSharingEditMessageView: the share screen's editor of the message. The opener makes it and hands it to
// QZSharingViewController, which shows it at its step of the share. Main thread only.

#include "sharing/views/QZSharingView.h"

#include <memory>
#include <string>

class QZSharingEditMessageView : public QZSharingView {
public:
    static std::shared_ptr<QZSharingEditMessageView> create() { return std::make_shared<QZSharingEditMessageView>(); }
    std::string className() const override { return "QZSharingEditMessageView"; }
    // Adds "OK", which fires action 2.
    void loadViewWithFrame(const platform::Rect& frame) override;
    const std::shared_ptr<platform::Button>& okButton() const { return okButton_; }

private:
    std::shared_ptr<platform::Button> okButton_;
};
