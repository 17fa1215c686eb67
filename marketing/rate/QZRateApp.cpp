/*
 * Picks the store id from the device's idiom and hands it, with the caller's delegate, to the
 * inherited dialog code; the shared object sits in the marketing state, so its users share one
 * open-dialog state.
 */
#include "marketing/rate/QZRateApp.h"

#include "marketing/detail/MarketingState.h"

#include "platform/device/DeviceProfile.h"

std::shared_ptr<QZRateApp> QZRateApp::sharedRateApp() {
    auto& rate = marketing::detail::marketingState().sharedRateApp;
    if (!rate)
        rate = std::make_shared<QZRateApp>();
    return rate;
}

std::string QZRateApp::applicationStoreId() {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    return tablet ? kTabletStoreId : kPhoneStoreId;
}

void QZRateApp::showUserApplicationRateDialog(std::weak_ptr<QZRateAppDelegate> delegate) {
    QZRateThisApp::showUserApplicationRateDialog(std::move(delegate), applicationStoreId());
}
