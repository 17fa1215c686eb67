/*
 * Decides when to invite the user to the newsletter, runs the invitation and mail flow, and polls
 * the server for the subscription status. An accepted invitation leads to the composer; its result
 * is recorded in the ask state file, and after a short delay the composer is dismissed and the
 * flow closed. Each early exit also ends in closeNewsletterSubscription, so the opening screen is
 * told. The poll is independent of that flow: a delayed check sends a request, and its answer
 * either ends the poll or schedules the next check at twice the interval.
 */
#include "marketing/NewsletterController.h"

#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZFileLib.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controllers/ViewController.h"

namespace {

// These keys name the delayed performs. The check loop must be scheduled and cancelled under the
// same key, or stopping the poll would leave a check pending.
constexpr const char* kCheckLoopKey = "newsletterCheckLoop";
constexpr const char* kMailDismissKey = "sendMailDismissMailDialog";

std::string localized(const std::string& text) {
    return platform::Bundle::main().localizedString(text);
}

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// The ask state, or nothing when there is none; an unreadable file is set aside first so the next
// write cannot destroy what it held, and counts as never asked.
std::optional<platform::Dictionary> readAskState() {
    const std::string path = NewsletterController::askStatePath();
    if (!platform::FileSystem::exists(path))
        return std::nullopt;
    const auto file = platform::PropertyList::readFile(path);
    if (const auto* fields = file ? file->dictionary() : nullptr)
        return *fields;
    // Reached also when the file parses but its top level is not a dictionary.
    QZFileLib::setAsideUnreadableFile(path, "newsletter ask state");
    return std::nullopt;
}

} // namespace

std::shared_ptr<NewsletterController> NewsletterController::sharedNewsletter() {
    auto& newsletter = marketing::detail::marketingState().sharedNewsletter;
    if (!newsletter)
        newsletter = std::make_shared<NewsletterController>();
    return newsletter;
}

std::string NewsletterController::askStatePath() {
    return QZUtils::documentsPath(kAskStateFile);
}

// ---- ask policy

bool NewsletterController::canUserSubscribeToNewsletter() {
    // Looks only at the mail account and the grid, not at the stored ask state, so it can be true
    // for a user who has already said no.
    if (!platform::MailComposeViewController::canSendMail())
        return false;
    auto grid = QZAppsGrid::sharedAppsGrid();
    return !grid->newsletterSubscriptionCode() && grid->newsletterSubscribeEmail();
}

bool NewsletterController::hasUserSubscribedToNewsletter() {
    // Reset first, so each early return leaves 0 and not the count of a previous call.
    lastAskCount_ = 0;
    // True here means that asking is pointless: without a mail account, or without an address from
    // the grid, an invitation could lead nowhere.
    if (!platform::MailComposeViewController::canSendMail())
        return true;
    auto grid = QZAppsGrid::sharedAppsGrid();
    if (grid->newsletterSubscriptionCode() || !grid->newsletterSubscribeEmail())
        return true;
    const auto state = readAskState();
    if (!state)
        return false;
    if (const auto* code = state->find(kCodeKey); code && code->string()) {
        // A stored "none" is handed to the grid again on each call that gets this far, yet it
        // still counts as an answer and suppresses the invitation.
        if (*code->string() == kNoCode)
            forceGridUpdateWithCode(kNoCode);
        return true;
    }
    const auto* count = state->find(kAskCountKey);
    if (!count)
        return false;
    lastAskCount_ = static_cast<int>(count->asInt());
    // After at most one recorded ask, the invitation is due again 172800 seconds after the stored
    // date: asked at 1000, it is held back until 173800. A missing date counts as 0. From a count
    // of 2 on, the last line returns true and no further invitation comes.
    if (lastAskCount_ <= 1) {
        const auto* date = state->find(kAskDateKey);
        const auto askedAt = date ? date->date() : std::nullopt;
        return platform::Clock::shared().now() < (askedAt ? askedAt->seconds : 0) + kPauseAfterFirstAnswer;
    }
    return true;
}

bool NewsletterController::checkIfUserHasSubscribedToNewsletter(
    const std::shared_ptr<platform::ViewController>& viewCont) {
    // This call must come first, because it sets the lastAskCount_ that the dialog turns into its
    // analytics suffix.
    const bool nothingDue = hasUserSubscribedToNewsletter();
    if (!nothingDue)
        showNewsletterSubscribeDialog(viewCont, lastAskCount_);
    return nothingDue;
}

bool NewsletterController::userWasAskedToSubscribeToNewsletter(bool mailSentOrSaved,
                                                               const std::optional<std::string>& code) {
    // Starting from the stored state keeps a code saved earlier when none is passed now.
    auto state = readAskState().value_or(platform::Dictionary{});
    const auto* count = state.find(kAskCountKey);
    // A first refusal writes 1 and a second writes 2, which ends the invitations; a sent or saved
    // mail writes 2 at once.
    const std::int64_t asks = mailSentOrSaved ? 2 : (count ? count->asInt() + 1 : 1);
    state.set(kAskCountKey, asks);
    state.set(kAskDateKey, platform::Date{platform::Clock::shared().now()});
    if (code)
        state.set(kCodeKey, *code);
    return platform::PropertyList::writeFile(askStatePath(), platform::Value(std::move(state)),
                                             platform::PropertyList::Format::Xml);
}

std::string NewsletterController::getNewCode() {
    // Without a token from the grid the result is "tkntkn".
    return "tkn" + QZAppsGrid::sharedAppsGrid()->newsletterSubscribeToken().value_or("") + "tkn";
}

std::string NewsletterController::eventSuffixForAskCount(int askCount) {
    // Count 0 gives " 1" and count 2 gives " 3"; -7578 gives " iap" and -1 gives " about". The
    // addition is done in 64 bits, so the largest int does not overflow.
    if (askCount < 0)
        return askCount == kShopAskCount ? " iap" : " about";
    return " " + std::to_string(static_cast<std::int64_t>(askCount) + 1);
}

// ---- the flow

void NewsletterController::showNewsletterSubscribeDialog(
    const std::shared_ptr<platform::ViewController>& viewCont, int askCount) {
    didSendNewsletterMail_ = false;
    // Fixed for the whole flow: the button events and the mail-sent event both use this suffix
    // until the flow closes.
    eventAppendAskCount_ = eventSuffixForAskCount(askCount);
    viewCont_ = viewCont;
    alert_ =
        platform::AlertView::create("", localized(kInvitationText), weakAs<platform::AlertViewDelegate>(),
                                    localized("NO"), {localized("YES")});
    alert_->setTag(kInvitationTag);
    alert_->show();
    didShowNewsletterAlert_ = true;
}

void NewsletterController::showAlert(const std::string& title, const std::string& message, int tag) {
    // The title is localized here, while the message must arrive already localized. The tag
    // decides what didDismissWithButtonIndex does once the alert is gone.
    alert_ = platform::AlertView::create(localized(title), message, weakAs<platform::AlertViewDelegate>(),
                                         localized("OK"));
    alert_->setTag(tag);
    alert_->show();
}

void NewsletterController::didDismissWithButtonIndex(platform::AlertView& alert, int index) {
    // Holds the controller until the method returns, even if a callback on the way drops the last
    // other reference.
    auto self = shared_from_this();
    // Compares identity, so the late dismissal of an older alert does not drop a newer one.
    if (alert_.get() == &alert)
        alert_.reset();
    switch (alert.tag()) {
    case kInvitationTag: {
        const std::string suffix = eventAppendAskCount_.value_or("");
        // Any index other than the first "other" button is handled as a refusal.
        if (index == alert.firstOtherButtonIndex()) {
            QZAnalitics::logNewsletterSubscription("subscribe" + suffix);
            showNewsleterRegisterEmailView();
        } else {
            QZAnalitics::logNewsletterSubscription("no" + suffix);
            // Recorded before the flow closes, so an opener that checks the ask policy in its
            // callback already sees this refusal.
            userWasAskedToSubscribeToNewsletter(false, std::nullopt);
            closeNewsletterSubscription();
        }
        break;
    }
    case kResultAlertTag:
        // The composer is still held at this point; it goes only after the delay, when the result
        // alert has been dismissed.
        scheduleMailDismissal();
        break;
    default:
        // The no-mail alert: the flow has nothing more to do, but its opener waits to hear so.
        closeNewsletterSubscription();
        break;
    }
}

void NewsletterController::showNewsleterRegisterEmailView() {
    didSendNewsletterMail_ = false;
    auto grid = QZAppsGrid::sharedAppsGrid();
    const auto address = grid->newsletterSubscribeEmail();
    if (!address) {
        // Nothing to send to: end the flow, so the opener does not wait for it.
        closeNewsletterSubscription();
        return;
    }
    // Kept in a member so that the code stored after sending is the one put in the mail, even if
    // the grid's token changes meanwhile.
    pendingCode_ = getNewCode();
    if (!platform::MailComposeViewController::canSendMail()) {
        // Tag 0 matches neither named case in didDismissWithButtonIndex, so dismissing this alert
        // closes the flow.
        showAlert("Error", localized(kNoMailText), 0);
        return;
    }
    auto composer = platform::MailComposeViewController::create();
    composer->setMailComposeDelegate(weakAs<platform::MailComposeViewControllerDelegate>());
    composer->setSubject(grid->newsletterSubscribeSubject().value_or(localized(kDefaultSubject)));
    std::string body = grid->newsletterSubscribeBody().value_or(localized(kDefaultBody) + "\n\n" +
                                                                localized(kTokenLabel) + " ");
    // The code is appended to a body from the grid as well as to the default one, with no
    // separator added, so a grid body must bring its own.
    body += *pendingCode_;
    composer->setMessageBody(std::move(body), false);
    composer->setToRecipients({*address});
    if (isTablet())
        composer->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        composer->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    if (!viewCont_) {
        // No screen can show the composer: the flow ends instead of waiting for an answer.
        platform::Log::warning("newsletter: no screen to present the mail from");
        closeNewsletterSubscription();
        return;
    }
    mailController_ = composer;
    viewCont_->presentViewController(composer, true);
}

void NewsletterController::mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                                          platform::MailComposeResult result,
                                                          const std::optional<platform::Error>& error) {
    auto self = shared_from_this();
    // Retained until sendMailDismissMailDialog, which needs it to take the composer off the
    // screen.
    mailController_ = controller.sharedAs<platform::MailComposeViewController>();
    switch (result) {
    case platform::MailComposeResult::sent:
        QZAnalitics::logNewsletterSubscriptionEmailSent(eventAppendAskCount_.value_or(""));
        didSendNewsletterMail_ = true;
        showAlert("Info", localized("Mail was sent."), kResultAlertTag);
        userWasAskedToSubscribeToNewsletter(true, pendingCode_);
        break;
    // A draft counts as a subscription in the ask state, but didSendNewsletterMail_ stays false,
    // so the delegate is not told of a sent mail.
    case platform::MailComposeResult::saved:
        showAlert("Info", localized("Mail was saved to drafts folder."), kResultAlertTag);
        userWasAskedToSubscribeToNewsletter(true, pendingCode_);
        break;
    case platform::MailComposeResult::failed:
        showAlert("Error",
                  localized("Mail was not sent. Error:") + " " +
                      (error ? error->localizedDescription() : std::string("(null)")),
                  kResultAlertTag);
        userWasAskedToSubscribeToNewsletter(false, std::nullopt);
        break;
    case platform::MailComposeResult::cancelled:
        userWasAskedToSubscribeToNewsletter(false, std::nullopt);
        // No alert is shown for a cancelled mail, so the dismissal is scheduled directly; the
        // other results wait for their alert to be dismissed.
        scheduleMailDismissal();
        break;
    }
}

void NewsletterController::scheduleMailDismissal() {
    // The delayed perform keeps the controller alive until the composer is gone.
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kMailDismissDelay, [this] { sendMailDismissMailDialog(); }, kMailDismissKey);
}

void NewsletterController::sendMailDismissMailDialog() {
    auto self = shared_from_this();
    if (auto composer = std::move(mailController_))
        composer->dismissViewControllerAnimated(false);
    mailController_.reset();
    // The delegate hears of the mail before the opening screen hears that the flow has closed.
    if (didSendNewsletterMail_)
        if (auto delegate = delegate_.lock())
            delegate->newsletterSubscriptionMailSent();
    didSendNewsletterMail_ = false;
    // The delegate serves one mail flow; a caller must set it again before the next one.
    delegate_.reset();
    closeNewsletterSubscription();
}

void NewsletterController::closeNewsletterSubscription() {
    auto self = shared_from_this();
    // The opener is moved to a local and the members are cleared before the callback, so a
    // listener that starts a new flow from it does not have its fresh state wiped. A second call
    // finds no opener and tells nobody.
    auto opener = std::move(viewCont_);
    viewCont_.reset();
    eventAppendAskCount_.reset();
    if (auto listener = std::dynamic_pointer_cast<NewsletterControllerDelegate>(opener))
        listener->didCloseNewsletterSubscription();
}

// ---- status

void NewsletterController::checkOnServerIfSubscribedToNewsletterWithCallbackTarget(
    std::shared_ptr<platform::Object> target, std::function<void(QZAsyncHttpRequest&)> callback) {
    const std::string path = isTablet() ? kTabletStatusPath : kPhoneStatusPath;
    // substr(1) drops the path's leading slash, so "rest/parlane/v2/..." directly follows the host
    // marker.
    const std::string address =
        "http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) + path.substr(1);
    auto request = QZAsyncHttpRequest::create(
        QZURLUtils::urlStringWithParameters(address, platform::Dictionary{{"uid", QZUtils::appUUID()}}),
        "GET", true);
    request->setCallbackSelector(std::move(target), std::move(callback));
    request->sendRequest();
}

std::optional<bool>
NewsletterController::parseNewsletterSubscriptionResponse(const QZAsyncHttpRequest& request) {
    // A failed request yields no value rather than false, which lets the caller log "no answer"
    // apart from "no".
    if (!request.isHTTPSuccess() || request.httpError())
        return std::nullopt;
    const auto text = request.getDataAsString();
    const auto answer = text ? platform::Json::parse(*text) : std::nullopt;
    const auto* fields = answer ? answer->dictionary() : nullptr;
    if (!fields)
        return std::nullopt;
    const auto* subscribed = fields->find("subscribed");
    // Only the string "true" counts: a JSON boolean true, or a missing field, gives false.
    return subscribed && subscribed->string() && *subscribed->string() == "true";
}

void NewsletterController::startCheckingForNewsletterSubscription() {
    // Stopping first removes a check still pending, so a restart does not leave two chains
    // running. The interval must be set afterwards, because stopping zeroes it.
    stopCheckingForNewsletterSubscriptionStatus();
    newsletterCheckInterval_ = kFirstCheckInterval;
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), static_cast<double>(newsletterCheckInterval_), [this] { newsletterCheckLoop(); },
        kCheckLoopKey);
}

void NewsletterController::stopCheckingForNewsletterSubscriptionStatus() {
    // Three measures cover the three places a poll can be: the zero interval stops a loop that
    // still runs, the new generation discards an answer under way, and the cancel removes a
    // scheduled check.
    newsletterCheckInterval_ = 0;
    ++pollGeneration_;
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kCheckLoopKey);
}

void NewsletterController::newsletterCheckLoop() {
    if (newsletterCheckInterval_ <= 0)
        return;
    platform::Log::info("newsletter: status asked");
    checkOnServerIfSubscribedToNewsletterWithCallbackTarget(
        shared_from_this(), [this, generation = pollGeneration_](QZAsyncHttpRequest& request) {
            // The request holds this controller (its target) until the callback has run.
            if (generation == pollGeneration_)
                gotNewsletterSubscriptionStatus(request);
        });
}

void NewsletterController::gotNewsletterSubscriptionStatus(QZAsyncHttpRequest& request) {
    auto self = shared_from_this();
    const auto subscribed = parseNewsletterSubscriptionResponse(request);
    // An empty optional does not equal true, so a failed request continues down the same path as a
    // "no".
    if (subscribed == true) {
        platform::Log::info("newsletter: status yes; checks end");
        // The poll is ended before the host is told, so a new poll started from that call would
        // not be cancelled here.
        stopCheckingForNewsletterSubscriptionStatus();
        RiduZoviRido::host().newsletterSubscriptionConfirmed();
        return;
    }
    const std::string answer = subscribed ? "no" : "no answer";
    // The waits run 2, 4, 8 and so on up to 536870912. The next doubling gives 1073741824, above
    // the limit of 1073741822, and the poll ends.
    newsletterCheckInterval_ *= 2;
    if (newsletterCheckInterval_ > kLongestCheckInterval) {
        platform::Log::info("newsletter: status " + answer + "; checks end");
        stopCheckingForNewsletterSubscriptionStatus();
        return;
    }
    platform::Log::info("newsletter: status " + answer + "; next check in " +
                        std::to_string(newsletterCheckInterval_) + " s");
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), static_cast<double>(newsletterCheckInterval_), [this] { newsletterCheckLoop(); },
        kCheckLoopKey);
}

void NewsletterController::forceGridUpdateWithCode(const std::string& code) {
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    // The code is set before any refresh is requested, and it stays on the grid even when the
    // counter is already 10 or more and no refresh is forced.
    grid->setNewsletterSubscriptionCodeToSend(code);
    if (grid->gridRequestsCounter() <= kMostGridRequestsForUpdate) {
        grid->setForceGridRefreshFlag(true);
        grid->updateGridItemsIfNeeded();
    }
}
