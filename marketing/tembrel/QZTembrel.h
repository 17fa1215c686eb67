#pragma once

// QZTembrel: the marketing library's class-level facade. This application never starts it: it
// uses the stateless operations (library version, installation ids, the grid's ad values, the
// push payload, the status-bar switch). initWithDelegate starts the library's start-up object
// (QZTembrelInternal) for a host delegate; until then every started-only operation answers
// nothing (null, NO) and changes nothing. Main thread only.
//
//   if (QZTembrel::getLibVersion() != kExpected) ...;
//   QZTembrel::initWithDelegate(host, /*debug*/ false);   // a host that wants the library to drive

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
} // namespace platform

class QZTembrelDelegate;

class QZTembrel {
public:
    // The library's version, which the application checks at launch.
    static std::string getLibVersion() { return "2.9.5"; }

    // ---- start (the delegate is not retained)
    static void initWithDelegate(std::weak_ptr<QZTembrelDelegate> delegate);
    static void initWithDelegate(std::weak_ptr<QZTembrelDelegate> delegate, bool debug);
    static bool isStarted();
    // Started only.
    static void setDelegate(std::weak_ptr<QZTembrelDelegate> delegate);

    // ---- started only: null or NO otherwise
    static std::shared_ptr<platform::Button> getGridButton();
    static std::shared_ptr<platform::Image> getGridButtonImage();
    static std::shared_ptr<platform::Image> getGridButtonImageRetina();
    static bool showPendingNewsIfAvailable();
    static bool showAppsGridViewIfAvailable();
    static void registerForPushNotificationsIfEnabled();
    static void registerPushNotificationsToken(const std::optional<platform::Data>& token);

    // ---- stateless
    // The grid button keeps its plain picture on retina screens.
    static void disableRetinaGridButton();
    // The installation id, and its short form the outside networks know the user by.
    static std::string getAppUUID();
    static std::string getAppUUIDShort();
    // The grid's ad values; empty lists, 0 and none when the grid has none.
    static std::vector<std::string> getAdRewardsProviders();
    static std::vector<std::string> getInterstitalAdProviders();
    static std::vector<std::string> getBannerAdProviders();
    static int getInterstitalAdsTimespan();
    static std::optional<platform::Dictionary> getExtendedAppAttributes();
    static int getFloaterAdTimespan();
    static std::optional<std::string> getFloaterAdUrl();
    static int getVideoRollAdTimespan();
    static std::optional<std::string> getVideoPreRollAdUrl();
    static std::optional<std::string> getVideoPostRollAdUrl();
    // The app was opened by a push message: the news waits longer at start-up, the grid sends
    // "rp", and the grid and news fetch again.
    static void setPushReceivedMode();
    // Hands the payload of the push message that opened the app to the shared grid.
    static void setPushNotificationPayload(const platform::Dictionary& payload);
    static void cleanAppIfAppVersionChanged();

    // Whether screens should size the status bar as zero: only with the switch on and a platform
    // that reports the background-refresh status. This application never turns the switch on.
    static bool statusBarZeroSizeOniOS7();
    static void setStatusBarZeroSizeOniOS7(bool zero);
};
