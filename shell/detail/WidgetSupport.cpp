/*
 * Asks the current device profile on every call, so no answer is cached here.
 */
#include "shell/detail/WidgetSupport.h"

#include "platform/device/DeviceProfile.h"

namespace shell::detail {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

} // namespace shell::detail
