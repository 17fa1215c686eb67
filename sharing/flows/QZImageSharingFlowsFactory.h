#pragma once

// QZImageSharingFlowsFactory: the destinations of a picture's share screen, in the order of the
// remote configuration's image share list ("iosImageShare"), else photos, mail, Facebook,
// Twitter, Sina Weibo. Renren and the test flow come only when listed; an unknown id is skipped
// and only the flows this device can use are kept, so the list may be empty. Each flow's text is
// the configured promotional text of its id, with every "%s" replaced by the caller's substitute
// as plain text (the texts come from the server and are never used as a format). Main thread
// only.
//
//   auto flows = QZImageSharingFlowsFactory::createStandardImageSharingFlowsForImagePath(
//       picturePath, "My puzzle", facebookSsoManager);

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZFacebookSsoManager;
class QZSharingFlow;

class QZImageSharingFlowsFactory {
public:
    static constexpr const char* kImageMessageKey = "image";
    static constexpr const char* kDefaultKey = "default";
    static constexpr const char* kMailSubjectId = "MAILSUBJECT";
    // Longer texts (UTF-16 units, after the substitute went in) give the substitute alone.
    static constexpr std::size_t kTwitterMaxLength = 115;
    static constexpr std::size_t kSinaWeiboMaxLength = 140;

    using Flows = std::vector<std::shared_ptr<QZSharingFlow>>;

    // The text set "image".
    static Flows createStandardImageSharingFlowsForImagePath(
        const std::string& imagePath, const std::optional<std::string>& substituteMessage,
        const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);
    static Flows createStandardImageSharingFlowsForImagePath(
        const std::string& imagePath, const std::optional<std::string>& substituteMessage,
        const std::string& messageKey, const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);
    static Flows createImageSharingFlows(const std::vector<std::string>& flowIds,
                                         const std::string& imagePath,
                                         const std::optional<std::string>& substituteMessage,
                                         const std::string& messageKey,
                                         const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);

    // The configured text with every "%s" replaced by the substitute ("" for none); none stays none.
    static std::optional<std::string>
    findMessageForFlowId(const std::string& flowId, const std::string& key,
                         const std::optional<std::string>& messageSubstitute);
    // The grid's promotional text: the set's text under the id, else under "default", else the
    // "default" set's text under the id, else under "default"; none when the grid has no texts.
    static std::optional<std::string> findMessageForFlowId(const std::string& flowId, const std::string& key);

    // Every "%s" of the text replaced by the substitute, as plain text.
    static std::string substitute(const std::string& text,
                                  const std::optional<std::string>& substituteMessage);
};
