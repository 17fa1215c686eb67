#include "sharing/flows/QZSharingFlowClasses.h"

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/flows/QZMailVideoSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/flows/QZPlaceholderSharingFlow.h"
#include "sharing/flows/QZTestSharingFlow.h"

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
        ClassRegistry::registerClass<QZMailVideoSharingFlow>("QZMailVideoSharingFlow",
                                                             {"QZAbstractVideoSharingFlow", "QZAbstractSharingFlow"});
    });
}
