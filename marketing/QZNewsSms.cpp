// QZNews: the text-message offer.

#include "marketing/QZNews.h"

#include "marketing/QZAnalitics.h"

#include "platform/foundation/Url.h"
#include "platform/messageui/MessageComposeViewController.h"
#include "platform/ui/Application.h"

namespace {

constexpr std::string_view kSmsScheme = "qzmsg://";
constexpr std::string_view kRedirectParameter = "redirectUrl=";

} // namespace

bool QZNews::canUseSmsView() {
    return platform::MessageComposeViewController::canSendText();
}

std::optional<std::string> QZNews::getSmsMsgFromUrl(const std::string& url) {
    std::string_view text(url);
    if (text.starts_with(kSmsScheme))
        return platform::Url::percentDecode(text.substr(kSmsScheme.size()));
    const std::size_t mark = text.find('?');
    if (!text.starts_with("http://") || mark == std::string_view::npos)
        return std::nullopt;
    std::string_view query = text.substr(mark + 1);
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        if (part.starts_with(kRedirectParameter)) {
            auto value = platform::Url::percentDecode(part.substr(kRedirectParameter.size()));
            if (value && std::string_view(*value).starts_with(kSmsScheme))
                return platform::Url::percentDecode(std::string_view(*value).substr(kSmsScheme.size()));
        }
        if (amp == std::string_view::npos)
            return std::nullopt;
        query = query.substr(amp + 1);
    }
}

void QZNews::showSmsWithMSg(const std::string& message,
                            const std::shared_ptr<platform::ViewController>& viewController,
                            std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                            const std::string& analyticsSource,
                            const std::optional<std::string>& originalUrl) {
    (void)originalUrl;
    if (!viewController || !platform::MessageComposeViewController::canSendText())
        return;
    auto composer = platform::MessageComposeViewController::create();
    composer->setBody(message);
    composer->setMessageComposeDelegate(std::move(delegate));
    platform::Application::shared().setStatusBarHidden(true);
    viewController->presentViewController(composer, false);
    QZAnalitics::event("smsOpened", platform::Dictionary{{"source", analyticsSource}});
}
