#pragma once

// QZMicInstructionWebView: the full-screen help page that tells the user, step by step and with
// pictures for the device, how to switch the microphone on for the application. The page is the
// bundle's "micFixHtml" template with its placeholders filled. Online the step pictures are named
// by the localized strings; offline (no network, a failed load, or no answer within 20 s) by the
// English pictures among the bundle's files, reloaded once.
//
// Main thread. The delegate (not retained) hears closeMicWebView when the close button is
// touched; it dismisses the page.

#include "shell/QZViewController.h"

#include "platform/ui/views/WebView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ActivityIndicator;
class Button;
} // namespace platform

class QZMicInstructionWebViewDelegate {
public:
    virtual ~QZMicInstructionWebViewDelegate() = default;
    virtual void closeMicWebView() {}
};

class QZMicInstructionWebView : public QZViewController, public platform::WebViewDelegate {
public:
    static constexpr double kLoadTimeout = 20.0;

    static std::shared_ptr<QZMicInstructionWebView> initWithFrame(const platform::Rect& frame);
    explicit QZMicInstructionWebView(const platform::Rect& frame) : frame_(frame) {}
    ~QZMicInstructionWebView() override;

    void loadView() override;
    void viewDidLoad() override;
    // Fills the template for the online or the offline pictures and loads it.
    void loadWebView(bool online);
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;
    // A load that gave no answer in time counts as failed.
    virtual void htmlTimeout();
    void cancelTimeout();
    void closePressed();

    // The format with the device word ("iphone" or "ipad").
    static std::string getDeviceString(const std::string& format);
    // The format with the app word, then the device word.
    static std::string getAppAndDeviceString(const std::string& format, const std::string& appName);
    // The page text for the online or offline pictures, as loadWebView builds it.
    static std::string pageHtml(bool online);
    // Localized texts are formats whose "%@" placeholders take the arguments in order; any other
    // "%" stays as it is, and a placeholder beyond the arguments becomes empty (a stray "%" in a
    // translation must never read an argument that was not passed).
    static std::string fillPlaceholders(const std::string& format, const std::vector<std::string>& args);

    std::shared_ptr<QZMicInstructionWebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZMicInstructionWebViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<platform::WebView>& web() const { return web_; }
    const std::shared_ptr<platform::ActivityIndicator>& activity() const { return activity_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    bool didFail() const { return didFail_; }

    std::string className() const override { return "QZMicInstructionWebView"; }

private:
    void failed();

    platform::Rect frame_;
    bool didFail_ = false;
    std::weak_ptr<QZMicInstructionWebViewDelegate> delegate_;
    std::shared_ptr<platform::WebView> web_;
    std::shared_ptr<platform::ActivityIndicator> activity_;
    std::shared_ptr<platform::Button> closeButton_;
};
