/*
 * Sets up the progress screen for one running share and turns a failure into an alert. updateView
 * derives the indicator, the message and the close button from the flow's id, share type and
 * cancel answer. viewDidAppear holds the idle timer, and showError releases it before the alert.
 * The text finders raise an invalid-argument exception for combinations they do not list; the
 * inherited updateMessageFrom and showFlowError turn that into an empty message or a generic
 * alert.
 */
#include "sharing/views/QZSharingPublishingView.h"

#include "sharing/core/QZSharingFlow.h"

#include "platform/media/PhotoLibrary.h"

namespace {

// The domain is compared as well, because an error code has meaning only within its domain.
bool isPhotosDenied(const platform::Error& error) {
    return error.domain == platform::PhotoLibrary::kErrorDomain &&
           error.code == platform::PhotoLibrary::kAccessDeniedError;
}

bool isOneOf(const std::string& id, std::initializer_list<const char*> ids) {
    for (const char* candidate : ids)
        if (id == candidate)
            return true;
    return false;
}

} // namespace

void QZSharingPublishingView::updateView(const Flow& flow) {
    QZSharingMessageProgressCommonView::updateView(flow);
    if (!flow)
        return;
    setProgressType(flow->id() == QZSharingFlow::kPhotos ? kSpinner : kProgressBar);
    updateMessageFrom([&] { return findProgressStringForFlow(*flow); });
    showCloseButton(flow->canCancelPublishing());
}

// An empty result and an exception differ for a direct caller: photo-library images and videos are
// listed as having no text, while an image to Twitter or a link to YouTube breaks out of the
// switch and raises at the end.
std::optional<std::string> QZSharingPublishingView::findProgressStringForFlow(const QZSharingFlow& flow) {
    const auto id = flow.id();
    switch (flow.shareType()) {
    case QZShareType::image:
        if (id == QZSharingFlow::kPhotos)
            return std::nullopt;
        if (isOneOf(id, {QZSharingFlow::kFacebook, QZSharingFlow::kRenren, QZSharingFlow::kTest}))
            return "Uploading image...";
        break;
    case QZShareType::video:
        if (id == QZSharingFlow::kPhotos)
            return std::nullopt;
        if (isOneOf(id, {QZSharingFlow::kFacebook, QZSharingFlow::kTwitter, QZSharingFlow::kYouTube,
                         QZSharingFlow::kRenren}))
            return "Uploading video...";
        break;
    case QZShareType::link:
        if (id == QZSharingFlow::kFacebook)
            return "Sharing to Facebook...";
        break;
    default:
        throwUnknownShareType(flow);
    }
    throwInvalid("Unknown 'progress' string ID: " + id);
}

void QZSharingPublishingView::viewDidAppear() {
    QZSharingMessageProgressCommonView::viewDidAppear();
    holdIdleTimer();
}

void QZSharingPublishingView::showError(const platform::Error& error, const Flow& flow) {
    releaseIdleTimer();
    showCloseButton(false);
    // A null flow gives "Error" and the error's description without consulting the tables. The
    // lambdas capture by reference, which holds because showFlowError calls them before it
    // returns.
    showFlowError(
        error, [&] { return flow ? findErrorTitleForError(error, *flow) : localized("Error"); },
        [&] { return flow ? findErrorMessageForError(error, *flow) : error.localizedDescription(); });
}

std::string QZSharingPublishingView::findErrorTitleForError(const platform::Error& error, const QZSharingFlow& flow) {
    if (flow.id() == QZSharingFlow::kPhotos && isPhotosDenied(error))
        return localized("Cannot Save to Photos");
    return localized("Error");
}

std::string QZSharingPublishingView::findErrorMessageForError(const platform::Error& error,
                                                              const QZSharingFlow& flow) {
    const auto id = flow.id();
    // Decided before the share type is looked at, so the photo library has the same two messages
    // for images and videos.
    if (id == QZSharingFlow::kPhotos)
        return localized(isPhotosDenied(error) ? "Go to Settings -> Privacy -> Photos and enable Photos for this app."
                                               : "Cannot save to Photos.");
    if (id == QZSharingFlow::kFacebook) {
        switch (flow.shareType()) {
        case QZShareType::image:
            return localized("Image was not uploaded. Please try again.");
        case QZShareType::video:
            return localized("Video was not uploaded. Please try again.");
        case QZShareType::link:
            return localized("Link was not posted. Please try again.");
        default:
            throwUnknownShareType(flow);
        }
    }
    if (isOneOf(id, {QZSharingFlow::kTwitter, QZSharingFlow::kYouTube, QZSharingFlow::kRenren}))
        return localized("Video was not uploaded. Please try again.");
    if (id == QZSharingFlow::kTest)
        return testErrorText(error);
    // Mail ends here, for example; showFlowError then discards the title already found and shows
    // its generic pair.
    throwInvalid("Unknown 'publishing error message' string ID: " + id);
}
