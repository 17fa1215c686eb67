#pragma once

// QZAboutSettingsViewController: the earlier form of the about screen: the maker's social
// buttons (each only while the grid gives its link or address), the child-mode switch, the entry
// to the settings screen and the packaged about page. Nothing in the product creates it. Main
// thread only. Its orientation answers are the application delegate's, as every app screen's.

#include "shell/about/QZAboutViewController.h"

#include "shell/NewsletterControllerDelegate.h"

#include "platform/messageui/MessageComposeViewController.h"
#include "platform/ui/views/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class Switch;
} // namespace platform

class QZAboutSettingsViewController : public QZViewController,
                                      public platform::WebViewDelegate,
                                      public platform::MessageComposeViewControllerDelegate,
                                      public NewsletterControllerDelegate {
public:
    // The maker's social page that fills the grid's Facebook link.
    static constexpr const char* kSocialPageId = "TuftinTheKitten";

    QZAboutSettingsViewController() = default;
    static std::shared_ptr<QZAboutSettingsViewController> create();

    std::shared_ptr<QZAboutViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZAboutViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Made with the view; a button is null when the grid hides it.
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    const std::shared_ptr<platform::Switch>& childModeSwitch() const { return childModeSwitch_; }
    const std::shared_ptr<platform::Button>& facebookButton() const { return facebookButton_; }
    const std::shared_ptr<platform::Button>& twitterButton() const { return twitterButton_; }
    const std::shared_ptr<platform::Button>& newsletterButton() const { return newsletterButton_; }

    static bool isInternetConnectionAvailable();
    static void showNoInternetDialog();
    // The link with its first "%@" replaced by the page id, textually: every other "%" of a
    // remote text stays as it is, so the text is never read as a format.
    static std::string fillSocialPageLink(const std::string& link, const std::string& pageId);

    void closeView();
    void showSettings();
    void childModeChanged();
    void touchFacebook();
    void touchTwitter();
    void touchNewsletter();
    void touchMovie();
    void touchSms();
    void setHTML(const std::string& html, const std::string& baseURL);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    bool didCloseNewsletterSubscription() override { return true; }
    void messageComposeViewControllerDidFinish(platform::MessageComposeViewController& controller,
                                               platform::MessageComposeResult result) override;
    // Clicked links open outside the application; everything else loads in place.
    std::optional<bool> shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
                                                   platform::WebViewNavigationType type) override;

private:
    double buildSocialRow(platform::View& background, double width);
    void buildPanel(platform::View& background, double top, double width);
    void openLinkIfOnline(const std::string& link);

    std::weak_ptr<QZAboutViewControllerDelegate> delegate_;
    std::shared_ptr<platform::WebView> webView_;
    std::shared_ptr<platform::Switch> childModeSwitch_;
    std::shared_ptr<platform::Button> facebookButton_;
    std::shared_ptr<platform::Button> twitterButton_;
    std::shared_ptr<platform::Button> newsletterButton_;
};
