#include "sharing/flows/QZVideoSharingFlowsFactory.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/detail/SharingAvailability.h"
#include "sharing/flows/QZMailVideoSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/flows/QZSharingFlowClasses.h"

#include "marketing/RiduZoviRido.h"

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
        if (id == QZSharingFlow::kMail) {
            auto mail = std::make_shared<QZMailVideoSharingFlow>();
            if (!mail->isAvailable())
                continue;
            mail->setNiceShareFileName(niceVideoFileName);
            mail->setVideoTitle(std::string(kDefaultVideoTitle));
            flows.push_back(mail);
            continue;
        }
        if (id == QZSharingFlow::kSinaWeibo || !sharing::detail::isFlowAvailable(id, facebookSsoManager != nullptr))
            continue; // Sina Weibo shares links only
        if (id == QZSharingFlow::kPhotos) {
            auto photos = std::make_shared<QZPhotosVideoSharingFlow>();
            photos->setVideoTitle(std::string(kDefaultVideoTitle));
            flows.push_back(photos);
            continue;
        }
        auto flow = QZSharingFlow::create(id);
        flow->setVideoTitle(kDefaultVideoTitle);
        if (id == QZSharingFlow::kYouTube)
            flow->setKeywords(youTubeKeywords);
        flows.push_back(flow);
    }
    return flows;
}
