#pragma once

// QZTembrel: class-level entry points of the marketing library.

#include "platform/core/Value.h"

#include <string>
#include <vector>

class QZTembrel {
public:
    // The grid's rewarded-video provider ids, in order; empty when the grid has none.
    static std::vector<std::string> getAdRewardsProviders();

    // Whether screens should size the status bar as zero. This application never turns the
    // library's switch on (tests do), so the answer is false.
    static bool statusBarZeroSizeOniOS7();
    static void setStatusBarZeroSizeOniOS7(bool zero);

    // The short installation id the outside networks know the user by.
    static std::string getAppUUIDShort();

    // The library's version, which the application checks at launch.
    static std::string getLibVersion() { return "2.9.5"; }
    // Hands the payload of the push message that opened the app to the shared grid.
    static void setPushNotificationPayload(const platform::Dictionary& payload);
};
