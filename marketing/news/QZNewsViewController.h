#pragma once

// QZNewsViewController: the native splash dialog of a news item without a page: a background
// picture, the item's picture as a button, a title on a band, a body text, an action button and
// a close button, laid out for a tablet (a 540 x 620 form sheet), a phone in portrait and a phone
// in landscape; on a 4-inch phone the 480-point layout sits between black bands. Every button
// acts on touch-down and reports to the shared news manager, which logs the click, deletes the
// pending news and opens the link. When the link opens the message composer, the screen is its
// delegate and closes when it finishes. The pictures come from "QZResources.bundle/images/".
//
// Made by the news manager with the approved item; main thread only.

#include "shell/QZBaseViewController.h"

#include "platform/messageui/MessageComposeViewController.h"

#include <memory>

namespace platform {
class Button;
class Label;
class TextView;
class View;
} // namespace platform

class QZNewsItem;

class QZNewsViewController : public QZBaseViewController, public platform::MessageComposeViewControllerDelegate {
public:
    static constexpr double kImageSide = 194;
    static constexpr double kImageCornerRadius = 25;
    static constexpr double kTallPhoneShift = 44;
    static constexpr double kMinimumDisplayTime = 0.5;
    static constexpr const char* kDefaultActionTitle = "More info";

    // Keeps the item; on a phone whose status bar shows, hides it until the screen closes.
    static std::shared_ptr<QZNewsViewController> create(std::shared_ptr<QZNewsItem> item);

    void loadView() override;
    void viewDidLoad() override;
    // The item's texts and picture into the views.
    void updateNewsItemDisplay();
    // The image button's frame on this device; the class form is the phone's, whose size the
    // manager compares a picture with.
    platform::Rect getBtnImageRect() const;
    static platform::Rect getBtnImageSmallRect();

    void clickActionButton();
    void clickIconButton();
    void clickCloseButton();
    // Restores the status bar, dismisses the screen and tells the news manager (once).
    void closeView();
    // "sent" logs "smsSend" {"source": "news"}; every result dismisses the composer and closes.
    void messageComposeViewControllerDidFinish(platform::MessageComposeViewController& controller,
                                               platform::MessageComposeResult result) override;
    // More than 0.5 s since the display time (the buttons do not ask).
    bool hasMinimumDisplayTimePassed() const;

    bool isIpad() const { return isIpad_; }
    const std::shared_ptr<QZNewsItem>& newsItem() const { return newsItem_; }
    void setNewsItem(std::shared_ptr<QZNewsItem> item) { newsItem_ = std::move(item); }
    double newsDisplayTime() const { return newsDisplayTime_; }
    void setNewsDisplayTime(double seconds) { newsDisplayTime_ = seconds; }
    bool statusBarHidden() const { return statusBarHidden_; }

    const std::shared_ptr<platform::Label>& lblTitle() const { return lblTitle_; }
    const std::shared_ptr<platform::View>& titleBand() const { return titleBand_; }
    const std::shared_ptr<platform::TextView>& txtDescription() const { return txtDescription_; }
    const std::shared_ptr<platform::Button>& btnUrl() const { return btnUrl_; }
    const std::shared_ptr<platform::Button>& btnClose() const { return btnClose_; }
    const std::shared_ptr<platform::Button>& btnDownload() const { return btnDownload_; }

    std::string className() const override { return "QZNewsViewController"; }

private:
    bool isIpad_ = false;
    std::shared_ptr<QZNewsItem> newsItem_;
    std::shared_ptr<platform::Label> lblTitle_;
    std::shared_ptr<platform::TextView> txtDescription_;
    std::shared_ptr<platform::Button> btnUrl_;
    std::shared_ptr<platform::Button> btnClose_;
    std::shared_ptr<platform::Button> btnDownload_;
    double newsDisplayTime_ = 0;
    bool statusBarHidden_ = false;
    int sourceOrientation_ = 0;
    std::shared_ptr<platform::View> titleBand_;
    bool closing_ = false;

    void layOut();
    void clickOpeningButton(bool imageButton);
};
