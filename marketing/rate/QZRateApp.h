#pragma once

// QZRateApp: the application's rate-this-app prompt, QZRateThisApp bound to the application's
// store id per device family, with a shared instance of its own. Main thread only.

#include "marketing/rate/QZRateThisApp.h"

class QZRateApp : public QZRateThisApp {
public:
    static constexpr const char* kPhoneStoreId = "804216113";
    static constexpr const char* kTabletStoreId = "804216547";

    // Made on first use; the marketing state's reset forgets it.
    static std::shared_ptr<QZRateApp> sharedRateApp();
    // The tablet id on tablets, the phone id on every other device.
    static std::string applicationStoreId();
    using QZRateThisApp::showUserApplicationRateDialog;
    void showUserApplicationRateDialog(std::weak_ptr<QZRateAppDelegate> delegate);

    std::string className() const override { return "QZRateApp"; }
};
