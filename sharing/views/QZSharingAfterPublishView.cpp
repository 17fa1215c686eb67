/*
 * Picks the sentence that confirms a finished publish from the flow's share type and id, and hands
 * it to the base class as the message. Each update looks it up again from the flow it is given.
 * Once the view has appeared, the idle timer is released.
 */
#include "sharing/views/QZSharingAfterPublishView.h"

#include "sharing/core/QZSharingFlow.h"

void QZSharingAfterPublishView::updateView(const Flow& flow) {
    QZSharingMessageProgressCommonView::updateView(flow);
    // Without a flow there is nothing to look up, so only the base class's update runs.
    if (flow)
        updateMessageFrom([&] { return std::optional<std::string>(findDoneString(*flow)); });
}

std::string QZSharingAfterPublishView::findDoneString(const QZSharingFlow& flow) {
    const auto id = flow.id();
    switch (flow.shareType()) {
    case QZShareType::image:
        if (id == QZSharingFlow::kPhotos)
            return "Your image was saved to Photos.";
        // For images the test flow shares Facebook's sentence; as a video or link flow it has none
        // and ends in throwInvalid.
        if (id == QZSharingFlow::kFacebook || id == QZSharingFlow::kTest)
            return "Your image was uploaded to Facebook.";
        if (id == QZSharingFlow::kRenren)
            return "Your image was uploaded to Renren.";
        break;
    case QZShareType::video:
        if (id == QZSharingFlow::kPhotos)
            return "Your video was saved to Photos.";
        if (id == QZSharingFlow::kFacebook)
            return "Your video was uploaded to Facebook.";
        if (id == QZSharingFlow::kTwitter)
            return "Your video was tweeted.";
        if (id == QZSharingFlow::kYouTube)
            return "Your video was uploaded to YouTube.";
        if (id == QZSharingFlow::kRenren)
            return "Your video was uploaded to Renren.";
        break;
    case QZShareType::link:
        if (id == QZSharingFlow::kFacebook)
            return "Your link was posted to Facebook.";
        break;
    default:
        throwUnknownShareType(flow);
    }
    // Reached by the break of a known share type whose id has no sentence, such as a Twitter
    // image. The call must not return, as no value follows it.
    throwInvalid("Unknown 'done' string ID: " + id);
}

void QZSharingAfterPublishView::viewDidAppear() {
    QZSharingMessageProgressCommonView::viewDidAppear();
    releaseIdleTimer();
}
