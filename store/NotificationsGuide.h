#pragma once

// NotificationsGuide: a white full-screen page that shows, step by step with pictures, how to
// switch on the app's notifications in the system Settings, and that the app must be started
// again for the reward. The shop's host presents it; its close button (on touch-down) dismisses
// it. The texts are fixed English; "%@" in them is the app's display name. Keeps no state.
// Main thread only.

#include "shell/QZViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace platform

class NotificationsGuide : public QZViewController {
public:
    static constexpr const char* kTitle = "Notifications";

    NotificationsGuide() = default;
    static std::shared_ptr<NotificationsGuide> create();

    std::string className() const override { return "NotificationsGuide"; }

    void viewDidLoad() override;
    void closeGuide();

    // The step pictures and texts of the device family, and the closing text.
    static std::vector<std::string> stepPictures(bool tablet);
    static std::vector<std::string> stepTexts(bool tablet, const std::string& appName);
    static std::string closingText(bool tablet, const std::string& appName);

    const std::shared_ptr<platform::Button>& closeBtn() const { return closeBtn_; }
    void setCloseBtn(std::shared_ptr<platform::Button> button) { closeBtn_ = std::move(button); }
    const std::shared_ptr<platform::ImageView>& header() const { return header_; }
    void setHeader(std::shared_ptr<platform::ImageView> header) { header_ = std::move(header); }
    const std::shared_ptr<platform::Label>& lblTitle() const { return lblTitle_; }
    void setLblTitle(std::shared_ptr<platform::Label> label) { lblTitle_ = std::move(label); }
    // Made with the view.
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

private:
    std::shared_ptr<platform::Button> closeBtn_;
    std::shared_ptr<platform::ImageView> header_;
    std::shared_ptr<platform::Label> lblTitle_;
    std::shared_ptr<platform::ScrollView> scrollView_;
};
