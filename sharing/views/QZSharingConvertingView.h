#pragma once

// QZSharingConvertingView: the share screen's view while the recorded video is rendered for a
// destination: its logo, "Converting video..." and a progress bar. The device stays awake while
// it shows. A failed rendering shows "Video converting failed"; the alert's OK fires action 6
// (back to the main view). Main thread only.

#include "sharing/views/QZSharingMessageProgressCommonView.h"

#include <memory>
#include <string>

class QZSharingConvertingView : public QZSharingMessageProgressCommonView {
public:
    static std::shared_ptr<QZSharingConvertingView> create() { return std::make_shared<QZSharingConvertingView>(); }
    std::string className() const override { return "QZSharingConvertingView"; }

    void loadViewWithFrame(const platform::Rect& frame) override;
    void viewDidAppear() override;
    // Lets the device sleep again, then the alert.
    void showError() override;
};
