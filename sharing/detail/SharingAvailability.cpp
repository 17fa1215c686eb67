/*
 * Decides from the flow id, the device's abilities and the caller's sign-on manager whether a
 * destination can be offered. Nothing is cached, so a later call can give another answer, for
 * instance after a mail account is set up.
 */
#include "sharing/detail/SharingAvailability.h"

#include "sharing/core/QZSharingFlow.h"

#include "platform/device/DeviceProfile.h"
#include "platform/messageui/MailComposeViewController.h"

namespace sharing::detail {

bool isFlowAvailable(std::string_view id, bool withSignOnManager) {
    const bool social = platform::DeviceProfile::current().offers(platform::DeviceProfile::kSocialFramework);
    if (id == QZSharingFlow::kPhotos || id == QZSharingFlow::kYouTube || id == QZSharingFlow::kRenren)
        return true;
    if (id == QZSharingFlow::kMail)
        return platform::MailComposeViewController::canSendMail();
    // Without the social framework, a sign-on manager still makes this true, while Twitter and
    // Sina Weibo below get false.
    if (id == QZSharingFlow::kFacebook)
        return social || withSignOnManager;
    if (id == QZSharingFlow::kTwitter || id == QZSharingFlow::kSinaWeibo)
        return social;
    return false;
}

} // namespace sharing::detail
