// QZNews: the text-message offer.

#include "marketing/QZNews.h"

#include "marketing/QZAnalitics.h"

#include "platform/messageui/MessageComposeViewController.h"
#include "platform/ui/Application.h"

void QZNews::showSmsWithMSg(const std::string& message,
                            const std::shared_ptr<platform::ViewController>& viewController,
                            std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                            const std::string& analyticsSource,
                            const std::optional<std::string>& originalUrl) {
    (void)originalUrl;
    // Leaves before anything changes, so "smsOpened" is logged only when a composer was presented.
    if (!viewController || !platform::MessageComposeViewController::canSendText())
        return;
    auto composer = platform::MessageComposeViewController::create();
    composer->setBody(message);
    // The delegate arrives as a weak pointer; its owner must keep it alive while the composer is
    // up, or nobody hears the result.
    composer->setMessageComposeDelegate(std::move(delegate));
    // Nothing in this function shows the status bar again; that falls to the code that handles the
    // composer's end.
    platform::Application::shared().setStatusBarHidden(true);
    viewController->presentViewController(composer, false);
    QZAnalitics::event("smsOpened", platform::Dictionary{{"source", analyticsSource}});
}

// processNewsData asks this before it accepts an item whose action is a text message.
bool QZNews::canUseSmsView() {
    return platform::MessageComposeViewController::canSendText();
}
