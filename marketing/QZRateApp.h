#pragma once

// QZRateApp: the rate-this-app prompt, and the time gate every pop-up of the app shares: the
// user-defaults double "popupTime" (seconds since 2001) of the last pop-up. The rate dialog is
// recorded and stays up until finishRating. Main thread only.

#include "platform/core/Object.h"

#include <memory>

class QZRateAppDelegate {
public:
    virtual ~QZRateAppDelegate() = default;
    // The rate dialog closed.
    virtual void userFinishedRatingApp() {}
};

class QZRateApp : public platform::Object {
public:
    // User-defaults Boolean: the user rated the application.
    static constexpr const char* kUserRatedKey = "qzUserRatedApp";

    static constexpr double kPopUpInterval = 64800;
    // In the news debug mode.
    static constexpr double kDebugPopUpInterval = 90;

    // YES when no pop-up was shown yet ("popupTime" below 100), or the interval has passed since.
    static bool canShowPopUpAlert();
    // Stores now in "popupTime".
    static void resetPopUpAlertTime();

    // Made on first use; the marketing state's reset forgets it.
    static std::shared_ptr<QZRateApp> sharedRateApp();
    static bool hasUserRatedApplication();
    // Shows the rate dialog; the delegate (not retained) hears when it closes.
    void showUserApplicationRateDialog(std::weak_ptr<QZRateAppDelegate> delegate);
    void setDelegate(std::weak_ptr<QZRateAppDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QZRateAppDelegate> delegate() const { return delegate_.lock(); }
    bool isRateDialogShown() const { return dialogShown_; }
    int rateDialogCount() const { return dialogCount_; }
    // The dialog closes, rated or not.
    void finishRating(bool rated);

    std::string className() const override { return "QZRateApp"; }

private:
    std::weak_ptr<QZRateAppDelegate> delegate_;
    bool dialogShown_ = false;
    int dialogCount_ = 0;
};
