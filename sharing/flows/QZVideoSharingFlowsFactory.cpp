#include "sharing/flows/QZVideoSharingFlowsFactory.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/detail/SharingAvailability.h"
#include "sharing/flows/QZFacebookIos6VideoSharingFlow.h"
#include "sharing/flows/QZFacebookVideoSharingFlow.h"
#include "sharing/flows/QZMailVideoSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/flows/QZRenrenVideoSharingFlow.h"
#include "sharing/flows/QZSharingFlowClasses.h"
#include "sharing/flows/QZTwitvidIos5VideoSharingFlow.h"
#include "sharing/flows/QZTwitvidIos6VideoSharingFlow.h"

#include "marketing/RiduZoviRido.h"

namespace {

// The flow of a destination that has one of its own; none for the others.
std::shared_ptr<QZAbstractVideoSharingFlow> videoFlow(const std::string& id, const std::string& niceVideoFileName,
                                                      const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    if (id == QZSharingFlow::kPhotos)
        return std::make_shared<QZPhotosVideoSharingFlow>();
    if (id == QZSharingFlow::kMail) {
        auto mail = std::make_shared<QZMailVideoSharingFlow>();
        mail->setNiceShareFileName(niceVideoFileName);
        return mail;
    }
    if (id == QZSharingFlow::kFacebook) {
        // The device's account when there is one, else the social network's app and its sign-on.
        auto account = std::make_shared<QZFacebookIos6VideoSharingFlow>();
        if (account->isAvailable())
            return account;
        return QZFacebookVideoSharingFlow::initWithFacebookSsoManager(facebookSsoManager);
    }
    if (id == QZSharingFlow::kTwitter) {
        auto newer = std::make_shared<QZTwitvidIos6VideoSharingFlow>();
        if (newer->isAvailable())
            return newer;
        return std::make_shared<QZTwitvidIos5VideoSharingFlow>();
    }
    if (id == QZSharingFlow::kRenren)
        return std::make_shared<QZRenrenVideoSharingFlow>();
    return nullptr;
}

} // namespace

std::vector<std::shared_ptr<QZSharingFlow>> QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName(
    const std::string& niceVideoFileName, const std::string& youTubeKeywords,
    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    QZSharingFlowClasses::registerAll();
    auto order = RiduZoviRido::sharedRiduZoviRido()->shareVideoPriorityList();
    if (!order || order->empty())
        order = std::vector<std::string>{QZSharingFlow::kPhotos, QZSharingFlow::kMail, QZSharingFlow::kFacebook,
                                         QZSharingFlow::kTwitter, QZSharingFlow::kYouTube};
    std::vector<std::shared_ptr<QZSharingFlow>> flows;
    for (const std::string& id : *order) {
        if (auto flow = videoFlow(id, niceVideoFileName, facebookSsoManager)) {
            flow->setVideoTitle(std::string(kDefaultVideoTitle));
            if (flow->isAvailable())
                flows.push_back(flow);
            continue;
        }
        if (id == QZSharingFlow::kSinaWeibo || !sharing::detail::isFlowAvailable(id, facebookSsoManager != nullptr))
            continue; // Sina Weibo shares links only
        auto flow = QZSharingFlow::create(id);
        flow->setVideoTitle(kDefaultVideoTitle);
        if (id == QZSharingFlow::kYouTube)
            flow->setKeywords(youTubeKeywords);
        flows.push_back(flow);
    }
    return flows;
}
