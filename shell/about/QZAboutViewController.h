#pragma once

// QZAboutViewController: the parents' corner: a child-mode switch, the entry to the settings
// screen, large buttons to the toys shop page and the website page (each only while the grid
// gives its address) and to the packaged "How to play" page, above a small packaged footer
// page. Shown inside a navigation controller with the bar hidden; a launch item ("shop", "web",
// "howtoplay") opens once the screen has appeared. Closing (from the screen or any page) asks
// the delegate to close it. Main thread only.

#include "shell/QZViewController.h"

#include "platform/ui/views/WebView.h"

#include <memory>
#include <optional>
#include <string>

class QZBigAboutButton;

namespace platform {
class ScrollView;
class Switch;
} // namespace platform

// Sent by the about screens to the scene that presents them; every method is optional
// (false: not implemented).
class QZAboutViewControllerDelegate {
public:
    virtual ~QZAboutViewControllerDelegate() = default;
    // Tell the user how child mode is switched off.
    virtual bool showInfoInstructionAlert() { return false; }
    // Dismiss the about screen.
    virtual bool closePelmoraAbout() { return false; }
};

class QZAboutViewController : public QZViewController, public platform::WebViewDelegate {
public:
    static constexpr const char* kItemShop = "shop";
    static constexpr const char* kItemWeb = "web";
    static constexpr const char* kItemHowToPlay = "howtoplay";

    QZAboutViewController() = default;
    static std::shared_ptr<QZAboutViewController> create();

    std::shared_ptr<QZAboutViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZAboutViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::optional<std::string>& itemIdToOpen() const { return itemIdToOpen_; }
    void setItemIdToOpen(std::optional<std::string> item) { itemIdToOpen_ = std::move(item); }
    // Read from the grid when the view loads.
    const std::optional<std::string>& toysUrl() const { return toysUrl_; }
    const std::optional<std::string>& websiteUrl() const { return websiteUrl_; }

    // Made with the view.
    const std::shared_ptr<platform::Switch>& childModeSwitch() const { return childModeSwitch_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::WebView>& footer() const { return footer_; }
    const std::shared_ptr<QZBigAboutButton>& toysButton() const { return toysButton_; }
    const std::shared_ptr<QZBigAboutButton>& websiteButton() const { return websiteButton_; }
    const std::shared_ptr<QZBigAboutButton>& htpButton() const { return htpButton_; }

    static bool isInternetConnectionAvailable();
    static void showNoInternetDialog();

    void close();
    void settingsPressed();
    void childModeChanged();
    void toysButtonTouched();
    void websiteButtonTouched();
    void htpButtonTouched();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Footer links open outside the application; everything else loads in place.
    std::optional<bool> shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
                                                   platform::WebViewNavigationType type) override;

private:
    enum class Page { toys, website, howToPlay };
    void openPage(Page page);
    void buildRows(platform::View& content);
    double buildBigButtons(platform::View& content);

    std::weak_ptr<QZAboutViewControllerDelegate> delegate_;
    std::optional<std::string> toysUrl_;
    std::optional<std::string> websiteUrl_;
    std::optional<std::string> itemIdToOpen_;
    std::shared_ptr<platform::Switch> childModeSwitch_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::WebView> footer_;
    std::shared_ptr<QZBigAboutButton> toysButton_;
    std::shared_ptr<QZBigAboutButton> websiteButton_;
    std::shared_ptr<QZBigAboutButton> htpButton_;
};
