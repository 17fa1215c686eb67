// QZNews: the text-message offer.

#include "marketing/news/QZNews.h"

#include "marketing/analytics/AnalyticsVocabulary.h"
#include "marketing/analytics/QZAnalitics.h"

#include "shell/net/QZAsyncHttpRequest.h"

#include "platform/foundation/data/Url.h"
#include "platform/messageui/MessageComposeViewController.h"
#include "platform/ui/app/Application.h"

namespace {

constexpr std::string_view kSmsScheme = "qzmsg://";
constexpr std::string_view kRedirectParameter = "redirectUrl=";

} // namespace

bool QZNews::canUseSmsView() {
    return platform::MessageComposeViewController::canSendText();
}

namespace {

// The decoded value of the first "redirectUrl=" of an "http://" link's query that is a
// "qzmsg://" link.
std::optional<std::string> redirectedSmsLink(std::string_view text) {
    const std::size_t mark = text.find('?');
    if (!text.starts_with("http://") || mark == std::string_view::npos)
        return std::nullopt;
    std::string_view query = text.substr(mark + 1);
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        if (part.starts_with(kRedirectParameter)) {
            // Decoding comes after the split at "&", so an encoded "%26" inside the value does not
            // cut it short. A value that fails to decode or is another kind of link does not end
            // the search; the next parameter is tried.
            auto value = platform::Url::percentDecode(part.substr(kRedirectParameter.size()));
            if (value && std::string_view(*value).starts_with(kSmsScheme))
                return value;
        }
        if (amp == std::string_view::npos)
            return std::nullopt;
        query = query.substr(amp + 1);
    }
}

} // namespace

std::optional<std::string> QZNews::getSmsMsgFromUrl(const std::string& url) {
    std::string_view text(url);
    if (text.starts_with(kSmsScheme))
        return platform::Url::percentDecode(text.substr(kSmsScheme.size()));
    if (const auto link = redirectedSmsLink(text))
        return platform::Url::percentDecode(std::string_view(*link).substr(kSmsScheme.size()));
    return std::nullopt;
}

// True only for a message link wrapped in a redirect. A direct one has no web address on which a
// click could be counted.
bool QZNews::mustDoClickCountRequest(const std::string& url) {
    return redirectedSmsLink(url).has_value();
}

void QZNews::showSmsWithMSg(const std::string& message,
                            const std::shared_ptr<platform::ViewController>& viewController,
                            std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                            const std::string& analyticsSource,
                            const std::optional<std::string>& originalUrl) {
    // On a device that cannot send texts nothing happens at all: no composer, no event and no
    // click request.
    if (!viewController || !canUseSmsView())
        return;
    auto composer = platform::MessageComposeViewController::create();
    composer->setBody(message);
    composer->setMessageComposeDelegate(std::move(delegate));
    platform::Application::shared().setStatusBarHidden(true);
    viewController->presentViewController(composer, false);
    if (!analyticsSource.empty())
        QZAnalitics::event(analytics_event::kSmsOpened, platform::Dictionary{{"source", analyticsSource}});
    // The click counts once the composer has been presented, whether or not the user then sends
    // the message.
    if (originalUrl && mustDoClickCountRequest(*originalUrl)) {
        // The maker's redirector counts the click; its redirect to the message link is not followed.
        auto request = QZAsyncHttpRequest::create(*originalUrl, "GET", true);
        request->setRedirectDisabled(true);
        request->setIsContentTypeJSON(false);
        request->sendRequest();
    }
}
