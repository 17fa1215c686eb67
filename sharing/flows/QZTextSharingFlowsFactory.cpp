/*
 * Builds the list of flows that can share a video's link. Both public creators pass an ordered
 * list of ids to one helper, which makes a flow for each id, drops those that are not available,
 * and then sets id, link and message on the rest. The texts come from the image factory's lookup,
 * called with this factory's own message key.
 */
#include "sharing/flows/QZTextSharingFlowsFactory.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookIos6TextSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookTextSharingFlow.h"
#include "sharing/flows/QZImageSharingFlowsFactory.h"
#include "sharing/flows/mail/QZMailTextSharingFlow.h"
#include "sharing/flows/QZSharingFlowClasses.h"
#include "sharing/flows/QZSinaWeiboTextSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos5TextSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos6TextSharingFlow.h"

namespace {

// Extras that only the older Facebook flow reads. The list without Facebook therefore passes an
// empty one.
struct LinkDetails {
    std::optional<std::string> videoTitle;
    std::optional<std::string> linkPictureUrl;
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager;
};

QZTextSharingFlowsFactory::Flows linkFlows(std::initializer_list<const char*> ids, const std::string& link,
                                           const LinkDetails& details) {
    // Runs before a flow is made, so the class names are registered by the time a caller gets the
    // list.
    QZSharingFlowClasses::registerAll();
    QZTextSharingFlowsFactory::Flows flows;
    // Each C string is turned into a std::string, so the comparisons below compare text and not
    // pointers.
    for (const std::string id : ids) {
        std::shared_ptr<QZAbstractTextSharingFlow> flow;
        if (id == QZSharingFlow::kMail) {
            auto mail = std::make_shared<QZMailTextSharingFlow>();
            // The lookup without a substitute is used, so a placeholder in the subject would stay
            // as written.
            mail->setMailSubject(QZTextSharingFlowsFactory::findMessageForFlowId(QZImageSharingFlowsFactory::kMailSubjectId));
            flow = mail;
        } else if (id == QZSharingFlow::kFacebook) {
            flow = std::make_shared<QZFacebookIos6TextSharingFlow>();
            // The device's own Facebook flow is preferred. Only the replacement gets the link
            // name, description and picture, as these setters belong to the older class.
            if (!flow->isAvailable()) {
                auto facebook = QZFacebookTextSharingFlow::initWithFacebookSsoManager(details.facebookSsoManager);
                facebook->setLinkName(details.videoTitle);
                facebook->setLinkDescription(QZTextSharingFlowsFactory::findMessageForFlowId(id));
                facebook->setLinkPictureUrl(details.linkPictureUrl);
                flow = facebook;
            }
        } else if (id == QZSharingFlow::kTwitter) {
            flow = std::make_shared<QZTwitterIos6TextSharingFlow>();
            if (!flow->isAvailable())
                flow = std::make_shared<QZTwitterIos5TextSharingFlow>();
        } else if (id == QZSharingFlow::kSinaWeibo) {
            flow = std::make_shared<QZSinaWeiboTextSharingFlow>();
        }
        // Null means an id that matched no branch. The availability question also covers the
        // replacements chosen above, which have not been asked yet.
        if (!flow || !flow->isAvailable())
            continue;
        // The id is the destination's, not the class's: either Facebook class ends up under the
        // same id.
        flow->setId(id);
        flow->setShareLink(link);
        flow->setMessage(QZTextSharingFlowsFactory::findMessageForFlowId(id, link));
        flows.push_back(flow);
    }
    return flows;
}

} // namespace

QZTextSharingFlowsFactory::Flows QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithVideoTitle(
    const std::optional<std::string>& videoTitle, const std::string& link,
    const std::optional<std::string>& linkPictureUrl, const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    // The order of the ids is the order of the result; an unavailable flow leaves no gap.
    return linkFlows({QZSharingFlow::kMail, QZSharingFlow::kFacebook, QZSharingFlow::kTwitter, QZSharingFlow::kSinaWeibo},
                     link, {videoTitle, linkPictureUrl, facebookSsoManager});
}

QZTextSharingFlowsFactory::Flows QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithLink(const std::string& link) {
    return linkFlows({QZSharingFlow::kMail, QZSharingFlow::kTwitter, QZSharingFlow::kSinaWeibo}, link, {});
}

std::optional<std::string>
QZTextSharingFlowsFactory::findMessageForFlowId(const std::string& flowId,
                                                const std::optional<std::string>& messageSubstitute) {
    return QZImageSharingFlowsFactory::findMessageForFlowId(flowId, kVideoLinkMessageKey, messageSubstitute);
}

std::optional<std::string> QZTextSharingFlowsFactory::findMessageForFlowId(const std::string& flowId) {
    return QZImageSharingFlowsFactory::findMessageForFlowId(flowId, kVideoLinkMessageKey);
}
