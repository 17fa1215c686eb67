/*
 * Enters the sharing flow classes into ClassRegistry, each under a name string together with the
 * names of its superclasses, if it has any. The work happens in one pass inside a once-guarded
 * lambda, so callers that need the names can simply call again and pay only for the flag check.
 * The superclass lists run from the direct base up to the root, and a base is entered before the
 * classes that list it. A new flow needs its include, an entry with its full list, and the same
 * string that its className() returns.
 */
#include "sharing/flows/QZSharingFlowClasses.h"

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/QZAbstractTextSharingFlow.h"
#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookImageSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookIos6ImageSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookIos6TextSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookIos6VideoSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookTextSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookVideoSharingFlow.h"
#include "sharing/flows/mail/QZMailImageSharingFlow.h"
#include "sharing/flows/mail/QZMailTextSharingFlow.h"
#include "sharing/flows/mail/QZMailVideoSharingFlow.h"
#include "sharing/flows/QZPhotosImageSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/flows/QZPlaceholderSharingFlow.h"
#include "sharing/flows/QZRenrenImageSharingFlow.h"
#include "sharing/flows/QZRenrenVideoSharingFlow.h"
#include "sharing/flows/QZSinaWeiboImageSharingFlow.h"
#include "sharing/flows/QZSinaWeiboTextSharingFlow.h"
#include "sharing/flows/QZTestSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos5ImageSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos5TextSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos6ImageSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos6TextSharingFlow.h"
#include "sharing/flows/twitter/QZTwitvidIos5VideoSharingFlow.h"
#include "sharing/flows/twitter/QZTwitvidIos6VideoSharingFlow.h"
#include "sharing/flows/QZYouTubeVideoSharingFlow.h"

#include "platform/core/ClassRegistry.h"

#include <mutex>

void QZSharingFlowClasses::registerAll() {
    // The flag is shared by all callers for the life of the process. A thread that arrives while
    // another is still registering waits in call_once until the lambda has returned, so it does
    // not go on with a half-filled registry. If the lambda threw, the flag would stay unset and
    // the next call would run it again from the first entry.
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::ClassRegistry;
        // The root that ends the superclass lists below; it has no list of its own.
        ClassRegistry::registerClass<QZAbstractSharingFlow>("QZAbstractSharingFlow");
        // Sits directly under the root, with no picture, video or link base in its list.
        ClassRegistry::registerClass<QZPlaceholderSharingFlow>("QZPlaceholderSharingFlow", {"QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZAbstractImageSharingFlow>("QZAbstractImageSharingFlow",
                                                                 {"QZAbstractSharingFlow"});
        // The test flow derives from the image base, so its list is the same as that of the
        // picture flows further down.
        ClassRegistry::registerClass<QZTestSharingFlow>("QZTestSharingFlow",
                                                        {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZAbstractVideoSharingFlow>("QZAbstractVideoSharingFlow",
                                                                 {"QZAbstractSharingFlow"});
        // The whole chain is written out, direct base first and then the root. The names are plain
        // strings, so a misspelt one would still compile.
        ClassRegistry::registerClass<QZPhotosVideoSharingFlow>("QZPhotosVideoSharingFlow",
                                                               {"QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZMailVideoSharingFlow>("QZMailVideoSharingFlow",
                                                             {"QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZYouTubeVideoSharingFlow>("QZYouTubeVideoSharingFlow",
                                                                {"QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"});
        // Picture flows.
        ClassRegistry::registerClass<QZPhotosImageSharingFlow>("QZPhotosImageSharingFlow",
            {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZMailImageSharingFlow>("QZMailImageSharingFlow",
            {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        // The device and the older Facebook class are entered as siblings: both list the image
        // base, and neither lists the other. The Twitter pair below follows the same pattern.
        ClassRegistry::registerClass<QZFacebookIos6ImageSharingFlow>("QZFacebookIos6ImageSharingFlow",
            {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZFacebookImageSharingFlow>("QZFacebookImageSharingFlow",
            {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZTwitterIos6ImageSharingFlow>("QZTwitterIos6ImageSharingFlow",
            {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZTwitterIos5ImageSharingFlow>("QZTwitterIos5ImageSharingFlow",
            {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZRenrenImageSharingFlow>("QZRenrenImageSharingFlow",
            {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZSinaWeiboImageSharingFlow>("QZSinaWeiboImageSharingFlow",
            {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        // Link flows.
        ClassRegistry::registerClass<QZAbstractTextSharingFlow>("QZAbstractTextSharingFlow", {"QZAbstractSharingFlow"});
        // Link flows list the text base in the middle place where picture flows list the image
        // base.
        ClassRegistry::registerClass<QZMailTextSharingFlow>("QZMailTextSharingFlow",
            {"QZAbstractTextSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZFacebookIos6TextSharingFlow>("QZFacebookIos6TextSharingFlow",
            {"QZAbstractTextSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZFacebookTextSharingFlow>("QZFacebookTextSharingFlow",
            {"QZAbstractTextSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZTwitterIos6TextSharingFlow>("QZTwitterIos6TextSharingFlow",
            {"QZAbstractTextSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZTwitterIos5TextSharingFlow>("QZTwitterIos5TextSharingFlow",
            {"QZAbstractTextSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZSinaWeiboTextSharingFlow>("QZSinaWeiboTextSharingFlow",
            {"QZAbstractTextSharingFlow", "QZAbstractSharingFlow"});
        // Shared by the entries below whose direct base is the video base. It holds the same two
        // names that the Photos, mail and YouTube video entries spell out above.
        const std::vector<std::string> video = {"QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"};
        ClassRegistry::registerClass<QZFacebookIos6VideoSharingFlow>("QZFacebookIos6VideoSharingFlow", video);
        ClassRegistry::registerClass<QZFacebookVideoSharingFlow>("QZFacebookVideoSharingFlow", video);
        // The string must stay equal to what className() returns in the class's header. Flow data
        // keys use these names, so renaming a class also changes its keys.
        ClassRegistry::registerClass<QZRenrenVideoSharingFlow>("QZRenrenVideoSharingFlow", video);
        // One level deeper than the other video flows: the Twitvid base comes first, then the two
        // names of the plain video list, three in all. Leaving one out would hide that superclass
        // from the registry.
        const std::vector<std::string> twitvid = {"QZAbstractTwitvidVideoSharingFlow",
                                                            "QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"};
        // Abstract: known by name only, never made.
        ClassRegistry::registerClass("QZAbstractTwitvidVideoSharingFlow", [] { return std::shared_ptr<platform::Object>(); },
                                     video);
        ClassRegistry::registerClass<QZTwitvidIos6VideoSharingFlow>("QZTwitvidIos6VideoSharingFlow", twitvid);
        ClassRegistry::registerClass<QZTwitvidIos5VideoSharingFlow>("QZTwitvidIos5VideoSharingFlow", twitvid);
    });
}
