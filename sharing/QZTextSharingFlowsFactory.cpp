/*
 * Builds the lists of flows that can share a link, one flow for each service that is available,
 * with the link already set. Both public methods go through linkFlows; the one for videos also
 * offers Facebook and adds the title and thumbnail to each flow.
 */
#include "sharing/QZTextSharingFlowsFactory.h"

#include "sharing/QZSharingFlow.h"
#include "sharing/detail/SharingAvailability.h"

namespace {

// The result keeps the order of ids and leaves out unavailable ones, so it can be empty. With
// mail, Twitter and Sina Weibo asked for and Twitter unavailable, it holds mail, then Sina Weibo.
std::vector<std::shared_ptr<QZSharingFlow>> linkFlows(std::initializer_list<const char*> ids, const std::string& link,
                                                      bool withSignOnManager) {
    std::vector<std::shared_ptr<QZSharingFlow>> flows;
    for (const char* id : ids) {
        if (!sharing::detail::isFlowAvailable(id, withSignOnManager))
            continue;
        auto flow = QZSharingFlow::create(id);
        flow->setShareLink(link);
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
    // The manager only counts as present or absent for the availability check; it is not handed to
    // the flows.
    auto flows = linkFlows({QZSharingFlow::kMail, QZSharingFlow::kFacebook, QZSharingFlow::kTwitter,
                            QZSharingFlow::kSinaWeibo},
                           link, facebookSsoManager != nullptr);
    for (const auto& flow : flows) {
        flow->setVideoTitle(videoTitle);
        flow->setVideoThumbnailUrl(linkPictureUrl);
    }
    return flows;
}
