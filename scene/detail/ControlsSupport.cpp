/*
 * Answers small questions about the device and the network, and shows a plain alert, through the
 * platform's and the application delegate's shared objects.
 */
#include "scene/detail/ControlsSupport.h"

#include "shell/net/QZReachabilityObserver.h"
#include "shell/VessioAppDelegate.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/ui/views/AlertView.h"

namespace scene::detail {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

bool hasInternetReachability() {
    auto observer = VessioAppDelegate::getDelegate()->reachObserver();
    // Without an observer the answer is false, the same as being offline.
    return observer && observer->hasInternetReachability();
}

void showMessageAlert(const std::string& message) {
    auto& bundle = platform::Bundle::main();
    // The message serves as the lookup key for the localized text.
    platform::AlertView::create("", bundle.localizedString(message), {}, bundle.localizedString("OK"))
        ->show();
}

} // namespace scene::detail
