#include "sharing/flows/QZTextSharingFlowsFactory.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/detail/SharingAvailability.h"

namespace {

std::vector<std::shared_ptr<QZSharingFlow>> linkFlows(std::initializer_list<const char*> ids, const std::string& link,
                                                      bool withSignOnManager, const std::string& videoTitle = {},
                                                      const std::string& linkPictureUrl = {}) {
    std::vector<std::shared_ptr<QZSharingFlow>> flows;
    for (const char* id : ids) {
        if (!sharing::detail::isFlowAvailable(id, withSignOnManager))
            continue;
        auto flow = QZSharingFlow::create(id);
        flow->setShareType(QZShareType::link);
        flow->setShareLink(link);
        flow->setVideoTitle(videoTitle);
        flow->setVideoThumbnailUrl(linkPictureUrl);
        flows.push_back(flow);
    }
    return flows;
}

} // namespace

std::vector<std::shared_ptr<QZSharingFlow>>
QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithLink(const std::string& link) {
    return linkFlows({QZSharingFlow::kMail, QZSharingFlow::kTwitter, QZSharingFlow::kSinaWeibo}, link, false);
}

std::vector<std::shared_ptr<QZSharingFlow>> QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithVideoTitle(
    const std::string& videoTitle, const std::string& link, const std::string& linkPictureUrl,
    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    return linkFlows({QZSharingFlow::kMail, QZSharingFlow::kFacebook, QZSharingFlow::kTwitter, QZSharingFlow::kSinaWeibo},
                     link, facebookSsoManager != nullptr, videoTitle, linkPictureUrl);
}
