/*
 * Builds the list of flows that can share a recorded video. The order comes from the configured
 * priority list or a built-in one; each id is turned into a flow, unavailable ones are dropped,
 * and the rest get their id, a common title and their own message. Titles, subjects and messages
 * all come from one lookup in the configured texts.
 */
#include "sharing/flows/QZVideoSharingFlowsFactory.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookIos6VideoSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookVideoSharingFlow.h"
#include "sharing/flows/mail/QZMailVideoSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/flows/QZRenrenVideoSharingFlow.h"
#include "sharing/flows/QZSharingFlowClasses.h"
#include "sharing/flows/twitter/QZTwitvidIos5VideoSharingFlow.h"
#include "sharing/flows/twitter/QZTwitvidIos6VideoSharingFlow.h"
#include "sharing/flows/QZYouTubeVideoSharingFlow.h"
#include "sharing/services/youtube/QZYouTubeVideoGaeReporter.h"

#include "marketing/RiduZoviRido.h"
#include "shell/foundation/StringExtras.h"

namespace {

// The flow of one list entry before its availability is asked; null for an id that is not a video
// destination.
std::shared_ptr<QZAbstractVideoSharingFlow> createFlow(const std::string& id, const std::string& niceVideoFileName,
                                                       const std::string& youTubeKeywords,
                                                       const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    if (id == QZSharingFlow::kPhotos)
        return std::make_shared<QZPhotosVideoSharingFlow>();
    if (id == QZSharingFlow::kMail) {
        auto mail = std::make_shared<QZMailVideoSharingFlow>();
        mail->setNiceShareFileName(niceVideoFileName);
        // This id goes through the same fallbacks as a destination id, so without an entry of its
        // own the subject is a "default" text.
        mail->setMailSubject(QZVideoSharingFlowsFactory::findMessageForFlowId("MAILSUBJECT"));
        return mail;
    }
    if (id == QZSharingFlow::kFacebook) {
        std::shared_ptr<QZAbstractVideoSharingFlow> device = std::make_shared<QZFacebookIos6VideoSharingFlow>();
        // The device's own flow wins when it is available. Otherwise the older one is returned
        // unasked, and the caller's check decides whether it stays.
        if (device->isAvailable())
            return device;
        return QZFacebookVideoSharingFlow::initWithFacebookSsoManager(facebookSsoManager);
    }
    if (id == QZSharingFlow::kTwitter) {
        std::shared_ptr<QZAbstractVideoSharingFlow> device = std::make_shared<QZTwitvidIos6VideoSharingFlow>();
        if (device->isAvailable())
            return device;
        return std::make_shared<QZTwitvidIos5VideoSharingFlow>();
    }
    if (id == QZSharingFlow::kYouTube) {
        auto youTube = QZYouTubeVideoSharingFlow::create();
        youTube->setGaeReporter(QZYouTubeVideoGaeReporter::create());
        youTube->setKeywords(youTubeKeywords);
        youTube->setCategory(QZVideoSharingFlowsFactory::kYouTubeCategory);
        return youTube;
    }
    if (id == QZSharingFlow::kRenren)
        return std::make_shared<QZRenrenVideoSharingFlow>();
    // An unknown id in the configured list is not an error; the caller skips it.
    return nullptr;
}

} // namespace

std::vector<std::shared_ptr<QZSharingFlow>> QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName(
    const std::string& niceVideoFileName, const std::string& youTubeKeywords,
    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    QZSharingFlowClasses::registerAll();
    auto order = RiduZoviRido::sharedRiduZoviRido()->shareVideoPriorityList();
    // A missing and an empty list are treated alike. The built-in order leaves out Renren, so that
    // flow appears only when the configured list names it.
    if (!order || order->empty())
        order = std::vector<std::string>{QZSharingFlow::kPhotos, QZSharingFlow::kMail, QZSharingFlow::kFacebook,
                                         QZSharingFlow::kTwitter, QZSharingFlow::kYouTube};
    std::optional<std::string> title = findMessageForFlowId("VIDEOTITLE");
    // An entry can exist and still hold no text, so both cases lead to the built-in title.
    if (!title || !hasText(*title))
        title = std::string(kDefaultVideoTitle);
    std::vector<std::shared_ptr<QZSharingFlow>> flows;
    // The ids are taken as they come, so an id listed twice gives two flows.
    for (const std::string& id : *order) {
        auto flow = createFlow(id, niceVideoFileName, youTubeKeywords, facebookSsoManager);
        if (!flow || !flow->isAvailable())
            continue;
        flow->setId(id);
        flow->setVideoTitle(title);
        flow->setMessage(findMessageForFlowId(id));
        flows.push_back(flow);
    }
    return flows;
}

std::optional<std::string> QZVideoSharingFlowsFactory::findMessageForFlowId(const std::string& id) {
    const auto& texts = RiduZoviRido::sharedRiduZoviRido()->sharingPromoText();
    if (texts.empty())
        return std::nullopt;
    // The set counts for more than the id: the order is video/id, video/default, default/id,
    // default/default. With a "default" text in "video" and a text for the id only in the
    // "default" set, the "video" one is returned.
    for (const char* set : {"video", "default"}) {
        const auto found = texts.find(set);
        if (found == texts.end())
            continue;
        // Being present is enough: an empty text is returned as it is and does not lead on to the
        // next fallback.
        if (const auto text = found->second.find(id); text != found->second.end())
            return text->second;
        if (const auto text = found->second.find("default"); text != found->second.end())
            return text->second;
    }
    return std::nullopt;
}
