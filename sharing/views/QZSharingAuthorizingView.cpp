/*
 * Shows the progress of a sign-in and turns its errors into alerts. updateView takes the message
 * and the close button from the flow, and viewDidAppear holds the idle timer until showError
 * releases it. showError also notes in offersChannelLink_ whether the alert has the extra button,
 * and errorAlertDismissed reads that flag when the alert closes, so the two must stay in step.
 */
#include "sharing/views/QZSharingAuthorizingView.h"

#include "sharing/core/QZSharingErrors.h"
#include "sharing/core/QZSharingFlow.h"

#include "platform/net/ServiceEndpoints.h"
#include "platform/ui/app/Application.h"

namespace {

// The alert index of "Link my account", the only extra button showError passes; it has to change
// if another is put before it.
constexpr int kLinkAccountButton = 1;

// Domain and code are compared together, since an error code has meaning only within its domain.
bool isAccessNotGranted(const platform::Error& error) {
    return error.domain == sharing::errors::kAccountAccessDomain &&
           error.code == sharing::errors::kAccountAccessNotGrantedCode;
}

} // namespace

void QZSharingAuthorizingView::loadViewWithFrame(const platform::Rect& frame) {
    QZSharingMessageProgressCommonView::loadViewWithFrame(frame);
    setProgressType(kSpinner);
}

void QZSharingAuthorizingView::updateView(const Flow& flow) {
    QZSharingMessageProgressCommonView::updateView(flow);
    if (!flow)
        return;
    // The lookup is passed as a function, so an exception for an unknown flow arises inside
    // updateMessageFrom and not here.
    updateMessageFrom([&] { return std::optional<std::string>(findProgressStringForFlow(*flow)); });
    showCloseButton(flow->canCancelAuthorization());
}

// Only the listed pairs have a text: a YouTube video gives "Uploading video...", while a link flow
// breaks out of the switch and ends in throwInvalid.
std::string QZSharingAuthorizingView::findProgressStringForFlow(const QZSharingFlow& flow) {
    const auto id = flow.id();
    switch (flow.shareType()) {
    case QZShareType::video:
        if (id == QZSharingFlow::kFacebook || id == QZSharingFlow::kTwitter || id == QZSharingFlow::kYouTube)
            return "Uploading video...";
        break;
    case QZShareType::image:
        if (id == QZSharingFlow::kTest)
            return "Uploading image...";
        break;
    case QZShareType::link:
        break;
    default:
        throwUnknownShareType(flow);
    }
    throwInvalid("Unknown 'progress' string ID: " + id);
}

void QZSharingAuthorizingView::viewDidAppear() {
    QZSharingMessageProgressCommonView::viewDidAppear();
    holdIdleTimer();
}

bool QZSharingAuthorizingView::isChannelMissingError(const platform::Error& error) {
    return error.domain == sharing::errors::kYouTubeFlowDomain && error.code == sharing::errors::kYouTubeNoChannelCode;
}

void QZSharingAuthorizingView::showError(const platform::Error& error, const Flow& flow) {
    releaseIdleTimer();
    showCloseButton(false);
    // Set anew for every error, so an earlier missing-channel error cannot make a later alert open
    // the channel page.
    offersChannelLink_ = isChannelMissingError(error);
    std::vector<std::string> others;
    if (offersChannelLink_)
        others.push_back(localized("Link my account"));
    // Title and message are passed as functions because the message lookup can throw for an
    // unknown flow. They capture error and flow by reference, so they must run before showError
    // returns. Without a flow, the title is generic and the message is the error's own
    // description.
    showFlowError(
        error, [&] { return flow ? findErrorTitleForError(error, *flow) : localized("Error"); },
        [&] { return flow ? findErrorMessageForError(error, *flow) : error.localizedDescription(); }, others);
}

// Only a refused account access on Facebook or Twitter gets its own title. Other cases get
// "Error", so unlike the message lookup this one does not end in throwInvalid.
std::string QZSharingAuthorizingView::findErrorTitleForError(const platform::Error& error, const QZSharingFlow& flow) {
    const auto id = flow.id();
    if (isAccessNotGranted(error) && id == QZSharingFlow::kFacebook)
        return localized("Cannot Share to Facebook");
    if (isAccessNotGranted(error) && id == QZSharingFlow::kTwitter)
        return localized("Cannot Share to Twitter");
    return localized("Error");
}

std::string QZSharingAuthorizingView::findErrorMessageForError(const platform::Error& error,
                                                               const QZSharingFlow& flow) {
    const auto id = flow.id();
    // Facebook and Twitter use the account set up in the device's settings, so a refused access
    // sends the user there; other errors ask for another try.
    if (id == QZSharingFlow::kFacebook || id == QZSharingFlow::kTwitter) {
        if (isAccessNotGranted(error))
            return localized(id == QZSharingFlow::kFacebook
                                 ? "Go to Settings -> Facebook and enable Facebook for this app."
                                 : "Go to Settings -> Twitter and enable Twitter for this app.");
        return localized("Video was not uploaded. Please try again.");
    }
    if (id == QZSharingFlow::kYouTube)
        return localized(isChannelMissingError(error)
                             ? "Cannot upload because your Google account is not connected with a YouTube account."
                             : "Video was not uploaded. Please try again.");
    if (id == QZSharingFlow::kTest)
        return testErrorText(error);
    throwInvalid("Unknown 'authorizing error message' for flow " + flow.description());
}

void QZSharingAuthorizingView::errorAlertDismissed(int buttonIndex) {
    // The index alone is not enough: the press counts only if the alert shown was the one offering
    // the channel link.
    if (!offersChannelLink_ || buttonIndex != kLinkAccountButton)
        return;
    // The service is registered before its address is asked for under the same name; if no address
    // comes back, nothing is opened.
    platform::ServiceEndpoints::registerService(kChannelService, false);
    if (const auto url = platform::ServiceEndpoints::address(kChannelService, kChannelPath))
        platform::Application::shared().openURL(*url);
}
