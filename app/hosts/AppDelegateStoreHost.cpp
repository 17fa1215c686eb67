/*
 * Passes a settings save to the delegate, locked while it runs.
 */
#include "app/hosts/AppDelegateStoreHost.h"

#include "app/TuftinAppDelegate.h"

namespace app {

void AppDelegateStoreHost::saveSettings() {
    if (const auto delegate = delegate_.lock())
        delegate->saveSettings();
}

} // namespace app
