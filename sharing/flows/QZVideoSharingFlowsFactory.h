#pragma once

// QZVideoSharingFlowsFactory: the destinations of the video share screen, in the order of the
// remote configuration's video share list, else photos, mail, Facebook, Twitter, YouTube. Only
// the destinations this device can use are kept ("PHOTOS" and "MAIL" are their own flows, kept
// when they answer isAvailable; the others placeholders until their flows exist): Facebook with the
// platform's social framework or the sign-on manager, Twitter with the social framework. An id
// listed twice gives two flows; an unknown id is skipped.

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
