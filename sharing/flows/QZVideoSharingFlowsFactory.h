#pragma once

// QZVideoSharingFlowsFactory: the destinations of the video share screen, in the order of the
// remote configuration's video share list, else photos, mail, Facebook, Twitter, YouTube. A flow
// is kept only when it answers isAvailable. "MAIL" is kept when mail can be sent; "FB" is the
// device-account flow when the device has a Facebook account, else the sign-on flow with the given
// manager (offered with the social network's app); "TW" the newer Twitter generation's flow when
// it is available, else the older one's; "RR" always. Destinations without a flow of their own yet
// are placeholders, kept as SharingAvailability says. An id listed twice gives two flows; an
// unknown id is skipped.

#include <memory>
#include <string>
#include <vector>

class QZFacebookSsoManager;
class QZSharingFlow;

class QZVideoSharingFlowsFactory {
public:
    static constexpr const char* kDefaultVideoTitle = "Video";

    static std::vector<std::shared_ptr<QZSharingFlow>>
    createStandardVideoSharingFlowsWithNiceVideoFileName(const std::string& niceVideoFileName,
                                                          const std::string& youTubeKeywords,
                                                          const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);
};
