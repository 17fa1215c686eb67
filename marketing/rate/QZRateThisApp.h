#pragma once

// QZRateThisApp: whether the user may be asked to rate the application now, the rate dialog in a
// window overlay on the key window, the record of each ask in Documents/"properties.plist", the
// store's review link and the written comment posted to the maker's server.
//
// Every pop-up of the app shares one time gate: the user-defaults double "popupTime" (seconds
// since 2001) of the last one. At most one dialog per object is open; the overlay is held as
// rateAppView until it has slid away. The opener (not retained) hears userFinishedRatingApp.
// Main thread only.

#include "marketing/rate/QZRateThisAppViewControllerDelegate.h"

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class QZAGWindowView;
class QZRateThisAppView;

class QZRateAppDelegate {
public:
    virtual ~QZRateAppDelegate() = default;
    // The rate dialog closed.
    virtual void userFinishedRatingApp() {}
};

class QZRateThisApp : public platform::Object, public QZRateThisAppViewControllerDelegate {
public:
    static constexpr const char* kPropertiesFile = "properties.plist";
    static constexpr const char* kAskCountKey = "didUserRateApp";
    static constexpr const char* kAskDateKey = "didUserRateAppDateAtDate";
    // Written by the dialog on "OK".
    static constexpr const char* kStarsKey = "qzrta_stars";
    static constexpr double kPauseAfterAsk = 57600;
    static constexpr double kPopUpInterval = 64800;
    // In the news debug mode.
    static constexpr double kDebugPopUpInterval = 90;
    static constexpr int kMostCommentCharacters = 10000;
    static constexpr int kAsksThatEndAsking = 3;
    static constexpr const char* kRateCommentPath = "/rest/parlane/v1/rate-app/%@/";
    // The store's own review page, for a grid without a link of its own.
    static constexpr const char* kDefaultReviewLink =
        "itms-apps://reviews.store.invalid/WebObjects/MZStore.woa/wa/viewContentsUserReviews?"
        "type=Purple+Software&id=%@";

    // The library's shared instance (the application uses QZRateApp's).
    static std::shared_ptr<QZRateThisApp> sharedRateApp();
    // NO when the user should not be asked; else shows the dialog through the library's instance.
    static bool rateApp(std::weak_ptr<QZRateAppDelegate> delegate, const std::string& applicationId);
    // YES means: do not ask now.
    static bool hasUserRatedApplication();
    // YES when no pop-up was shown yet ("popupTime" below 100), or the interval has passed since.
    static bool canShowPopUpAlert();
    // Stores now in "popupTime".
    static void resetPopUpAlertTime();
    // Counts an ask (3 at once when the user chose the store) and restarts the gate.
    static void userWasAskedToRateApplication(bool rated);
    static std::string documentsPath(const std::string& name);

    // The link template with its first "%@" replaced by the id; every other "%" stays as it is.
    static std::string reviewLink(const std::string& linkTemplate, const std::string& applicationId);
    // The comment cut to its first 10000 UTF-16 units, never inside a surrogate pair.
    static std::string cutComment(const std::string& comment);

    void initAndUseApplicationId(std::string applicationId) { applicationIdString_ = std::move(applicationId); }
    // Nothing while a dialog is open.
    void showUserApplicationRateDialog(std::weak_ptr<QZRateAppDelegate> delegate, const std::string& applicationId);
    void rateDialogFinished(bool rated) override;
    void sendRateComment(const std::string& comment, int stars) override;

    void setDelegate(std::weak_ptr<QZRateAppDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QZRateAppDelegate> delegate() const { return delegate_.lock(); }
    const std::string& applicationIdString() const { return applicationIdString_; }
    const std::shared_ptr<QZAGWindowView>& rateAppView() const { return rateAppView_; }
    // The open dialog's panel, or null.
    std::shared_ptr<QZRateThisAppView> rateView() const;
    bool isRateDialogShown() const { return rateAppView_ != nullptr; }

    std::string className() const override { return "QZRateThisApp"; }

private:
    std::weak_ptr<QZRateAppDelegate> delegate_;
    std::string applicationIdString_;
    std::shared_ptr<QZAGWindowView> rateAppView_;
};
