#pragma once

// QZVideoSharingFlowsFactory: the destinations of the video share screen, in the order of the
// remote configuration's video share list ("iosVideoShare"), else photos, mail, Facebook, Twitter,
// YouTube. "FB" is the device-account flow when it is available, else the sign-on flow with the
// given manager; "TW" the newer Twitter generation's flow when it is available, else the older
// one's; "YT" uploads with a new upload report, the given keywords and the category
// "Entertainment"; "RR" only when listed. A flow is kept only when it answers isAvailable; an id
// listed twice gives two flows; any other id ("SW", "TEST") is skipped.
//
// Every flow gets its list id, the "VIDEOTITLE" text as its title ("Video" when that has no text)
// and the text of its id as its message; mail gets the "MAILSUBJECT" text as its subject. Texts come
// from the grid's promotional texts: the set "video" (its text for the id, else its "default"),
// then the set "default" the same way; used as they stand. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZFacebookSsoManager;
class QZSharingFlow;

class QZVideoSharingFlowsFactory {
public:
    static constexpr const char* kDefaultVideoTitle = "Video";
    static constexpr const char* kYouTubeCategory = "Entertainment";

    static std::vector<std::shared_ptr<QZSharingFlow>>
    createStandardVideoSharingFlowsWithNiceVideoFileName(const std::string& niceVideoFileName,
                                                          const std::string& youTubeKeywords,
                                                          const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);
    // The promotional text of a flow id (or "MAILSUBJECT", "VIDEOTITLE"); nothing when none is set.
    static std::optional<std::string> findMessageForFlowId(const std::string& id);
};
