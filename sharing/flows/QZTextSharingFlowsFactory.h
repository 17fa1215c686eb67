#pragma once

// QZTextSharingFlowsFactory: the destinations of a published video's link, in a fixed order:
// mail, Facebook, Twitter, Sina Weibo; after a Facebook publish mail, Twitter, Sina Weibo (the
// video is on Facebook already). Only the flows this device can use are kept, so the list may be
// empty. Each flow carries the link and the configured text of the set "videoLink" with every
// "%s" replaced by the link as plain text; the mail subject and the Facebook link description
// are the configured texts as they stand. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZFacebookSsoManager;
class QZSharingFlow;

class QZTextSharingFlowsFactory {
public:
    static constexpr const char* kVideoLinkMessageKey = "videoLink";

    using Flows = std::vector<std::shared_ptr<QZSharingFlow>>;

    static Flows createStandardLinkSharingFlowsWithVideoTitle(
        const std::optional<std::string>& videoTitle, const std::string& link,
        const std::optional<std::string>& linkPictureUrl,
        const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);
    static Flows createStandardLinkSharingFlowsWithLink(const std::string& link);

    // The configured text with every "%s" replaced by the substitute ("" for none); none stays none.
    static std::optional<std::string> findMessageForFlowId(const std::string& flowId,
                                                           const std::optional<std::string>& messageSubstitute);
    // The set "videoLink"'s text under the id, else under "default", else the "default" set's
    // text under the id, else under "default"; none when the grid has no texts.
    static std::optional<std::string> findMessageForFlowId(const std::string& flowId);
};
