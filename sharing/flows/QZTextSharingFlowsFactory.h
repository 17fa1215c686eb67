#pragma once

// QZTextSharingFlowsFactory: the destinations of a published video's link, in a fixed order:
// mail, Facebook (only with the video's title and picture), Twitter, Sina Weibo. Only those this
// device can use are kept (mail when it can send mail, the others with the platform's social
// framework, Facebook also through the sign-on manager), so the list may be empty.

#include <memory>
#include <string>
#include <vector>

class QZFacebookSsoManager;
class QZSharingFlow;

class QZTextSharingFlowsFactory {
public:
    static std::vector<std::shared_ptr<QZSharingFlow>> createStandardLinkSharingFlowsWithLink(const std::string& link);
    static std::vector<std::shared_ptr<QZSharingFlow>>
    createStandardLinkSharingFlowsWithVideoTitle(const std::string& videoTitle, const std::string& link,
                                                 const std::string& linkPictureUrl,
                                                 const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);
};
