#pragma once

// NewsletterController: the invitation to the maker's newsletter, its ask policy, the mail
// composer that sends the personal token, the local ask state and the subscription status poll.
// One shared instance, main thread only.
//
// The ask state lives in Documents/"letter.txt", a property list {"askCount", "askDate", "code"}
// written atomically; an unreadable file is set aside as "letter.txt.bad" and counts as never
// asked. One flow runs from the invitation (tag 766) or the mail view to closeNewsletterSubscription,
// which tells the opening screen didCloseNewsletterSubscription when it implements it. The opening
// screen is retained for the flow; the delegate (told newsletterSubscriptionMailSent) is not.
//
//   auto newsletter = NewsletterController::sharedNewsletter();
//   if (!newsletter->checkIfUserHasSubscribedToNewsletter(scene)) pauseUntilTheFlowCloses();

#include "shell/NewsletterControllerDelegate.h"

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/messageui/MailComposeViewController.h"
#include "platform/ui/views/AlertView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZAsyncHttpRequest;

namespace platform {
class ViewController;
}

class NewsletterController : public platform::Object,
                             public platform::AlertViewDelegate,
                             public platform::MailComposeViewControllerDelegate {
public:
    static constexpr const char* kAskStateFile = "letter.txt";
    static constexpr const char* kAskCountKey = "askCount";
    static constexpr const char* kAskDateKey = "askDate";
    static constexpr const char* kCodeKey = "code";
    // A code that asks for a grid refresh before it counts.
    static constexpr const char* kNoCode = "none";
    static constexpr double kPauseAfterFirstAnswer = 172800;
    static constexpr int kInvitationTag = 766;
    static constexpr int kResultAlertTag = 888;
    // The shop's invitation count (its analytics suffix is " iap").
    static constexpr int kShopAskCount = -7578;
    static constexpr double kMailDismissDelay = 0.5;
    static constexpr std::int64_t kFirstCheckInterval = 2;
    static constexpr std::int64_t kLongestCheckInterval = 1073741822;
    static constexpr int kMostGridRequestsForUpdate = 9;
    static constexpr const char* kPhoneStatusPath = "/rest/parlane/v2/newsletter/is-subscribed/iPhone/";
    static constexpr const char* kTabletStatusPath = "/rest/parlane/v2/newsletter/is-subscribed/iPad/";
    static constexpr const char* kInvitationText = "Subscribe to Parlane Newsletter?";
    static constexpr const char* kDefaultSubject = "I subscribe to the Parlane Newsletter";
    static constexpr const char* kDefaultBody = "Notify me about new apps and other fun stuff from Pelmora.";
    static constexpr const char* kTokenLabel = "Subscription token:";
    static constexpr const char* kNoMailText = "Cannot send email, your email client is not configured.";

    // Made on first use; the marketing state's reset forgets it.
    static std::shared_ptr<NewsletterController> sharedNewsletter();

    // ---- ask policy
    // Mail can be sent, the grid has no subscription code and gives a subscription address.
    static bool canUserSubscribeToNewsletter();
    // YES: no invitation is due now. Sets lastAskCount.
    bool hasUserSubscribedToNewsletter();
    // hasUserSubscribedToNewsletter; when NO, shows the invitation over viewCont with lastAskCount.
    bool checkIfUserHasSubscribedToNewsletter(const std::shared_ptr<platform::ViewController>& viewCont);
    // Reads "letter.txt" (or starts empty) and writes it back with "askCount" + 1, or 2 after a sent
    // or saved mail, "askDate" now and the code when one is given. False when it cannot be written.
    bool userWasAskedToSubscribeToNewsletter(bool mailSentOrSaved, const std::optional<std::string>& code);
    // "tkn" + the grid's token + "tkn".
    static std::string getNewCode();
    // The analytics suffix of an ask count: " iap" for the shop, " about" for other negative
    // counts, " " + (n + 1) otherwise.
    static std::string eventSuffixForAskCount(int askCount);

    // ---- the flow
    // The invitation alert (tag 766) over viewCont; "YES" opens the mail view, "NO" records an ask.
    void showNewsletterSubscribeDialog(const std::shared_ptr<platform::ViewController>& viewCont,
                                       int askCount);
    // The mail composer with the token, presented by the opening screen; without a mail account
    // the "Error" alert, and the flow closes once it is dismissed.
    void showNewsleterRegisterEmailView();
    void mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                        platform::MailComposeResult result,
                                        const std::optional<platform::Error>& error) override;
    void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;
    // Dismisses the composer, tells the delegate about a sent mail, closes the flow.
    void sendMailDismissMailDialog();
    void closeNewsletterSubscription();

    // ---- status
    // One GET to the primary host's status path of the device family with "uid"; the callback gets
    // the finished request on the main thread (the target is held until then).
    static void checkOnServerIfSubscribedToNewsletterWithCallbackTarget(
        std::shared_ptr<platform::Object> target, std::function<void(QZAsyncHttpRequest&)> callback);
    // Nothing for a failed request or a body that is not a JSON object; else whether "subscribed"
    // is the string "true".
    static std::optional<bool> parseNewsletterSubscriptionResponse(const QZAsyncHttpRequest& request);
    // Polls 2 s from now, then after 4, 8, 16 … s following each answer that is not YES, until
    // YES (the status's newsletter pack is given) or the interval passes kLongestCheckInterval.
    void startCheckingForNewsletterSubscription();
    void stopCheckingForNewsletterSubscriptionStatus();
    void newsletterCheckLoop();
    void gotNewsletterSubscriptionStatus(QZAsyncHttpRequest& request);
    // Keeps the code on the grid and forces a refresh while the grid sent at most 9 requests.
    void forceGridUpdateWithCode(const std::string& code);

    // ---- properties
    int lastAskCount() const { return lastAskCount_; }
    const std::shared_ptr<platform::ViewController>& viewCont() const { return viewCont_; }
    const std::optional<std::string>& eventAppendAskCount() const { return eventAppendAskCount_; }
    bool didSendNewsletterMail() const { return didSendNewsletterMail_; }
    bool didShowNewsletterAlert() const { return didShowNewsletterAlert_; }
    const std::optional<std::string>& pendingCode() const { return pendingCode_; }
    const std::shared_ptr<platform::MailComposeViewController>& mailController() const {
        return mailController_;
    }
    std::shared_ptr<NewsletterControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NewsletterControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::int64_t newsletterCheckInterval() const { return newsletterCheckInterval_; }
    // The invitation or a result alert on screen, while one is.
    std::shared_ptr<platform::AlertView> shownAlert() const { return alert_; }

    static std::string askStatePath();

    std::string className() const override { return "NewsletterController"; }

private:
    void showAlert(const std::string& title, const std::string& message, int tag);
    void scheduleMailDismissal();

    int lastAskCount_ = 0;
    std::shared_ptr<platform::ViewController> viewCont_;
    std::optional<std::string> eventAppendAskCount_;
    bool didSendNewsletterMail_ = false;
    bool didShowNewsletterAlert_ = false;
    std::optional<std::string> pendingCode_;
    std::shared_ptr<platform::MailComposeViewController> mailController_;
    std::weak_ptr<NewsletterControllerDelegate> delegate_;
    std::int64_t newsletterCheckInterval_ = 0;
    // Counts poll starts and stops: an answer to a request of an earlier poll starts nothing.
    int pollGeneration_ = 0;
    std::shared_ptr<platform::AlertView> alert_;
};
