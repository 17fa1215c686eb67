#include "sharing/flows/QZSharingFlowClasses.h"

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/QZFacebookIos6VideoSharingFlow.h"
#include "sharing/flows/QZFacebookVideoSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/flows/QZPlaceholderSharingFlow.h"
#include "sharing/flows/QZRenrenVideoSharingFlow.h"
#include "sharing/flows/QZTestSharingFlow.h"
#include "sharing/flows/QZTwitvidIos5VideoSharingFlow.h"
#include "sharing/flows/QZTwitvidIos6VideoSharingFlow.h"

#include "platform/core/ClassRegistry.h"

#include <mutex>

void QZSharingFlowClasses::registerAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::ClassRegistry;
        ClassRegistry::registerClass<QZAbstractSharingFlow>("QZAbstractSharingFlow");
        ClassRegistry::registerClass<QZPlaceholderSharingFlow>("QZPlaceholderSharingFlow", {"QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZAbstractImageSharingFlow>("QZAbstractImageSharingFlow",
                                                                 {"QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZTestSharingFlow>("QZTestSharingFlow",
                                                        {"QZAbstractImageSharingFlow", "QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZAbstractVideoSharingFlow>("QZAbstractVideoSharingFlow",
                                                                 {"QZAbstractSharingFlow"});
        ClassRegistry::registerClass<QZPhotosVideoSharingFlow>("QZPhotosVideoSharingFlow",
                                                               {"QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"});
        const std::vector<std::string> video = {"QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"};
        ClassRegistry::registerClass<QZFacebookIos6VideoSharingFlow>("QZFacebookIos6VideoSharingFlow", video);
        ClassRegistry::registerClass<QZFacebookVideoSharingFlow>("QZFacebookVideoSharingFlow", video);
        ClassRegistry::registerClass<QZRenrenVideoSharingFlow>("QZRenrenVideoSharingFlow", video);
        const std::vector<std::string> twitvid = {"QZAbstractTwitvidVideoSharingFlow",
                                                            "QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"};
        // Abstract: known by name only, never made.
        ClassRegistry::registerClass("QZAbstractTwitvidVideoSharingFlow", [] { return std::shared_ptr<platform::Object>(); },
                                     video);
        ClassRegistry::registerClass<QZTwitvidIos6VideoSharingFlow>("QZTwitvidIos6VideoSharingFlow", twitvid);
        ClassRegistry::registerClass<QZTwitvidIos5VideoSharingFlow>("QZTwitvidIos5VideoSharingFlow", twitvid);
    });
}
