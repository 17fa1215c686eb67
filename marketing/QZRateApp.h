#pragma once

// QZRateApp: the rate-this-app prompt. So far its time gate, which every pop-up of the app shares:
// the user-defaults double "popupTime" (seconds since 2001) of the last pop-up.

class QZRateApp {
public:
    static constexpr double kPopUpInterval = 64800;
    // In the news debug mode.
    static constexpr double kDebugPopUpInterval = 90;

    // YES when no pop-up was shown yet ("popupTime" below 100), or the interval has passed since.
    static bool canShowPopUpAlert();
    // Stores now in "popupTime".
    static void resetPopUpAlertTime();
};
