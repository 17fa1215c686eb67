/*
 * Turns a list of flow ids into ready flows for one picture, in the order of the list. The ids
 * come from the caller or from the shared configuration, with a built-in order as fallback. For
 * each known id a flow is made, given its text and kept if it is available. Texts are looked up by
 * message key and flow id, falling back to default entries, and have the substitute message
 * inserted before their length is checked.
 */
#include "sharing/flows/QZImageSharingFlowsFactory.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookImageSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookIos6ImageSharingFlow.h"
#include "sharing/flows/mail/QZMailImageSharingFlow.h"
#include "sharing/flows/QZPhotosImageSharingFlow.h"
#include "sharing/flows/QZRenrenImageSharingFlow.h"
#include "sharing/flows/QZSharingFlowClasses.h"
#include "sharing/flows/QZSinaWeiboImageSharingFlow.h"
#include "sharing/flows/QZTestSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos5ImageSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos6ImageSharingFlow.h"

#include "marketing/RiduZoviRido.h"

#include "platform/core/Utf16.h"

namespace {

// The text, or the substitute alone when the text is longer than the service takes.
std::optional<std::string> limitedMessage(std::optional<std::string> text, std::size_t maxLength,
                                          const std::optional<std::string>& substituteMessage) {
    // Counts UTF-16 units, not bytes: an emoji outside the basic plane counts 2, so with a limit
    // of 10 five of them are kept and six (12) are replaced. A null text has length 0 and stays
    // null instead of becoming the substitute.
    const std::size_t length = text ? platform::utf16Length(*text) : 0;
    return length <= maxLength ? text : substituteMessage;
}

// Null when either the set or the id in it is missing; an empty text that is present counts as
// found.
std::optional<std::string> lookUp(const std::map<std::string, std::map<std::string, std::string>>& sets,
                                  const std::string& set, const std::string& id) {
    const auto texts = sets.find(set);
    if (texts == sets.end())
        return std::nullopt;
    const auto text = texts->second.find(id);
    if (text == texts->second.end())
        return std::nullopt;
    return text->second;
}

} // namespace

QZImageSharingFlowsFactory::Flows QZImageSharingFlowsFactory::createStandardImageSharingFlowsForImagePath(
    const std::string& imagePath, const std::optional<std::string>& substituteMessage,
    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    return createStandardImageSharingFlowsForImagePath(imagePath, substituteMessage, kImageMessageKey,
                                                       facebookSsoManager);
}

QZImageSharingFlowsFactory::Flows QZImageSharingFlowsFactory::createStandardImageSharingFlowsForImagePath(
    const std::string& imagePath, const std::optional<std::string>& substituteMessage,
    const std::string& messageKey, const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    auto order = RiduZoviRido::sharedRiduZoviRido()->shareImagePriorityList();
    // A missing and an empty list are treated alike. Renren and the test flow are not in the
    // fallback, so they appear only when a list names them.
    if (!order || order->empty())
        order =
            std::vector<std::string>{QZSharingFlow::kPhotos, QZSharingFlow::kMail, QZSharingFlow::kFacebook,
                                     QZSharingFlow::kTwitter, QZSharingFlow::kSinaWeibo};
    return createImageSharingFlows(*order, imagePath, substituteMessage, messageKey, facebookSsoManager);
}

// The result can be shorter than flowIds, or empty, and an id listed twice yields two flows.
QZImageSharingFlowsFactory::Flows QZImageSharingFlowsFactory::createImageSharingFlows(
    const std::vector<std::string>& flowIds, const std::string& imagePath,
    const std::optional<std::string>& substituteMessage, const std::string& messageKey,
    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    QZSharingFlowClasses::registerAll();
    const auto text = [&](const char* id) { return findMessageForFlowId(id, messageKey, substituteMessage); };
    Flows flows;
    for (const std::string& id : flowIds) {
        std::shared_ptr<QZAbstractImageSharingFlow> flow;
        if (id == QZSharingFlow::kPhotos) {
            flow = std::make_shared<QZPhotosImageSharingFlow>();
        } else if (id == QZSharingFlow::kMail) {
            // Held by its own type until the subject is set, then stored as the common base. The
            // subject is looked up like a flow's text, so it falls back to the default entries
            // too.
            auto mail = std::make_shared<QZMailImageSharingFlow>();
            mail->setMailSubject(text(kMailSubjectId));
            mail->setMessage(text(QZSharingFlow::kMail));
            flow = mail;
        } else if (id == QZSharingFlow::kFacebook) {
            flow = std::make_shared<QZFacebookIos6ImageSharingFlow>();
            // The compose sheet is preferred, with the social network's client as second choice;
            // that one may be unavailable as well, which the check after the chain catches.
            if (!flow->isAvailable())
                flow = QZFacebookImageSharingFlow::initWithFacebookSsoManager(facebookSsoManager);
            flow->setMessage(text(QZSharingFlow::kFacebook));
        } else if (id == QZSharingFlow::kTwitter) {
            flow = std::make_shared<QZTwitterIos6ImageSharingFlow>();
            if (!flow->isAvailable())
                flow = std::make_shared<QZTwitterIos5ImageSharingFlow>();
            // The text measured already contains the substitute, so a long substitute can push a
            // short template over the limit; the substitute is then posted alone.
            flow->setMessage(
                limitedMessage(text(QZSharingFlow::kTwitter), kTwitterMaxLength, substituteMessage));
        } else if (id == QZSharingFlow::kRenren) {
            flow = std::make_shared<QZRenrenImageSharingFlow>();
            flow->setMessage(text(QZSharingFlow::kRenren));
        } else if (id == QZSharingFlow::kSinaWeibo) {
            flow = std::make_shared<QZSinaWeiboImageSharingFlow>();
            flow->setMessage(
                limitedMessage(text(QZSharingFlow::kSinaWeibo), kSinaWeiboMaxLength, substituteMessage));
        } else if (id == QZSharingFlow::kTest) {
            flow = std::make_shared<QZTestSharingFlow>();
            flow->setMessage(text(QZSharingFlow::kTest));
        } else {
            // An unknown id is skipped, so a configured list may name services this code has no
            // flow for.
            continue;
        }
        // Availability is judged once, while the list is built; a flow that becomes available
        // later needs a new list.
        if (!flow->isAvailable())
            continue;
        flow->setId(id);
        flow->setShareFile(imagePath);
        flows.push_back(flow);
    }
    return flows;
}

std::optional<std::string>
QZImageSharingFlowsFactory::findMessageForFlowId(const std::string& flowId, const std::string& key,
                                                 const std::optional<std::string>& messageSubstitute) {
    // Null means no text was configured at any level; the substitute is not used in its place.
    auto text = findMessageForFlowId(flowId, key);
    if (text)
        text = substitute(*text, messageSubstitute);
    return text;
}

std::optional<std::string> QZImageSharingFlowsFactory::findMessageForFlowId(const std::string& flowId,
                                                                            const std::string& key) {
    const auto& sets = RiduZoviRido::sharedRiduZoviRido()->sharingPromoText();
    // From most to least specific, and the first hit wins: the key's own default entry beats the
    // flow's entry in the default set. If key is already kDefaultKey, the last two pairs merely
    // repeat the first two.
    for (const auto& [set, id] : {std::pair{key, flowId}, std::pair{key, std::string(kDefaultKey)},
                                  std::pair{std::string(kDefaultKey), flowId},
                                  std::pair{std::string(kDefaultKey), std::string(kDefaultKey)}}) {
        if (auto text = lookUp(sets, set, id))
            return text;
    }
    return std::nullopt;
}

std::string QZImageSharingFlowsFactory::substitute(const std::string& text,
                                                   const std::optional<std::string>& substituteMessage) {
    static constexpr std::string_view kPlaceholder = "%s";
    // With no substitute the placeholders are removed. The reference may bind to a temporary,
    // which then lives as long as the reference.
    const std::string& replacement = substituteMessage ? *substituteMessage : std::string();
    std::string result;
    std::size_t from = 0;
    // Searches the source text, not the result, so a placeholder inside the substitute is not
    // expanded again. For "Look: %s!" and "cat", at is 6, "Look: cat" is appended and from becomes
    // 8; the tail "!" is added after the loop.
    for (std::size_t at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, from)) {
        result.append(text, from, at - from).append(replacement);
        from = at + kPlaceholder.size();
    }
    return result.append(text, from);
}
