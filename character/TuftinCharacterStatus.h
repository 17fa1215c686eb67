#pragma once

// TuftinCharacterStatus: the one persistent record of the player's progress: the toothpaste
// wallet and its rewards not yet shown, the free packs given, the daily wheel's prize lists and
// times, the puzzle progress, the care flags, the fur mode and the toilet-paper picture URLs.
// It is kept in Documents/"characterStatus.plist" as a keyed archive and written whole.
//
// One status exists per run: the application delegate loads it at launch and every subsystem
// reaches it there. Main thread only.
//
//   auto status = TuftinCharacterStatus::loadStatus();   // the archive, or a fresh status
//   status->didPurchasePack(pack);                       // credits, logs, posts, saves
//   status->saveNewStatusWithDelay();                    // one save a second after the last call

#include "minigames/MinigameStatus.h"

#include "platform/core/Value.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZPuzzleManager;

class TuftinCharacterStatus : public MinigameStatus {
public:
    // A bare status (every field 0, NO or nothing), as the unarchiver makes it before decoding.
    TuftinCharacterStatus() = default;
    ~TuftinCharacterStatus() override;

    std::string className() const override { return "TuftinCharacterStatus"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // Registers the status's archive classes (once per process).
    static void registerArchiveClasses();
    // A fresh status: 3 toothpastes, every puzzle part but the centre one revealed (mask 495).
    // Nothing is written until something saves.
    static std::shared_ptr<TuftinCharacterStatus> newStatus();
    // The archived status, or a fresh one when there is none or it cannot be read; a file that
    // cannot be read is first moved aside as "characterStatus.plist.bad" (replacing an older one).
    // Binds a new puzzle manager to the status.
    static std::shared_ptr<TuftinCharacterStatus> loadStatus();
    // Writes the archive atomically: a failed write leaves the old file whole (and is logged).
    static void saveStatus(const std::shared_ptr<TuftinCharacterStatus>& status);
    // saveStatus of this status.
    void writeStatus() override;
    static std::string statusFilePath();

    // Cancels a pending delayed save, then writes the archive.
    void saveNewStatusNow() override;

    // QZPuzzleData.
    unsigned packsInBundle() const override { return 13; }
    unsigned puzzlesInPack() const override { return 5; }
    unsigned unlockedPuzzles() const override { return unlockedPuzzles_; }
    unsigned revealedPuzzleParts() const override { return revealedPuzzleParts_; }
    unsigned lastPageSeen() const override { return lastPageSeen_; }
    void setUnlockedPuzzles(unsigned count) override { unlockedPuzzles_ = count; }
    void setRevealedPuzzleParts(unsigned mask) override { revealedPuzzleParts_ = mask; }
    void setLastPageSeen(unsigned page) override { lastPageSeen_ = page; }
    void saveData() override { saveNewStatusNow(); }

    // The wallet. Above 999998 toothpastes the wallet is unlimited. Sums saturate at the int range.
    bool hasInfinityPack() const override { return toothpasteCount_ > kUnlimitedAbove; }
    // Adds n (may be negative) unless unlimited; always adds n to the pending count; posts
    // "balanceChanged". No save.
    void addToothpastes(int n);
    // One toothpaste for a finished toothbrushing: unless unlimited, -1, save, post.
    void useToothpaste();
    // Unless unlimited: -n, save, post.
    void payToothpastesForPuzzleUnlock(int n) override;
    // A wheel prize: unless unlimited, +n (not pending), logged as a "daily" pack, post, save.
    void didWonToothPaste(int n) override;
    // Clears the four care flags and saves.
    void resetGameIndicators();

    // Credits a pack: a paid pack also removes the ads; the infinite pack sets the count, the
    // unlock-all pack unlocks every picture, any other pack adds its toothpaste (a pack without
    // toothpaste stops there). Then logs it, posts "didPurchasePack" and saves.
    void didPurchasePack(const std::shared_ptr<PurchasePack>& pack) override;
    // Takes a free pack back: logs the return, removes its toothpaste (also from the pending
    // count), saves and posts "didPurchasePack".
    void didReturnPack(const std::shared_ptr<PurchasePack>& pack) override;
    // The catalogue pack "daily".
    void awardDailyPack() override;
    // A reinstall earns nothing.
    void awardReinstallPack() override {}

    void clearLastRewardTime(bool save);
    void resetLastRewardTime(bool save) override;
    platform::Date dateWithMinutesFromNow(int minutes) const;
    platform::Date dateWithMinutesBeforeNow(int minutes) const;

    // The daily wheel and the daily reminder. The reminder follows the settings "local_reminder_e"
    // (on) and "local_reminder" (its time of day); its notification fires daily at that
    // wall-clock time in the device's zone, and opening the app from 2 s before that time until
    // 5 hours after it credits the pack "dailyReminder", at most once per 18 hours.
    //
    // Today at the reminder time, in the device's zone.
    platform::Date getReferenceRewardTime(bool ignored) const;
    // -2 < time - today's reminder time < 18000.
    bool isDateInRewardTimeframe(double time) const;
    bool isDailyReminderEnabled() const override;
    void setDailyReminderSettingWithoutChangeEvent(bool enabled);
    // The reminder reward when due, then the reminder scheduled again with a new text; when the
    // reminder is off, a reminder the system still holds is adopted instead. Sent on every local
    // notification the running app receives.
    void recalculateDailyReminder();
    // The daily wheel's rule, now: more than 18 hours since the last spin (or a push launch), and
    // both prize lists hold entries.
    bool isDailyWheelDue(bool pushLaunch) const;
    // Made fresh in this run (a first launch, or a status that could not be read): the wheel's
    // rule runs only on a stored status at launch, so no wheel is due before the next start,
    // even once the grid brings the prize lists.
    bool isNewThisRun() const { return newThisRun_; }
    // At launch with a stored status: shouldGiveDailyReward when the wheel is due; then the
    // reminder.
    void recalculateTimeUse();
    // true: "DailyReminderSet" with the reminder's hour; false: "DailyReminderRewarded".
    void writeAnaliticsWithHour(bool withHour);
    // One of the 36 reminder texts, localized, chosen by Random::shared().
    std::string getRandomDailyReminderText() const;
    // Cancels every local notification, then schedules the daily reminder (where the device
    // offers local notifications).
    void enableDailyReminder(bool ignored);
    // With the reminder off and a notification still scheduled: adopts its time of day and turns
    // the reminder on, silently (no change event, no analytics), and schedules it afresh.
    void checkAndSaveDailyNotificationStatus();
    void clearAllNotificationsAndChangeText();
    // Cancels every local notification of the app.
    void cancelDailyReminder(bool ignored);
    // On: schedules and logs "DailyReminderSet"; off: cancels.
    void updateDailyReminderFromSettings();
    // "qzsettingchanged" for either reminder setting.
    void appSettingChange(const platform::Notification& notification);

    // Sets both prize lists (no save).
    void updateWheelWithNormalOrder(std::optional<std::vector<std::string>> normalOrder,
                                    std::optional<std::vector<std::string>> pushOrder);

    // Starts observing "qzsettingchanged".
    void statusInitDone();

    // Pending rewards: nothing while the pending count is 0, else one "toothpaste" entry.
    std::optional<std::vector<AppCircleReward>> getPendingRewards() const override;
    // The reward bubble over the controller's view, centred across and 10 (tablet 20) points below
    // the middle; "FREE" when nothing paid is pending and the pending count is above 0.
    void showRewardsBubble(const std::vector<AppCircleReward>& rewards,
                           const std::shared_ptr<platform::Object>& viewController) override;
    void clearPendingRewards() override;

    // Free packs.
    void markNewsletterSubscriptionCheckStart() override;
    void giveNewsletterSubscriptionPack();
    void removeNewsletterSubscriptionPack();
    void givePushRegistrationPack();
    void removePushRegistrationPack();
    // The newsletter server's answer (nothing for a failed or unreadable reply).
    void gotNewsletterSubscriptionStatus(std::optional<bool> subscribed);
    void checkNewsletterSubscriptionRewardStatus();
    // The enabled push types hold both badge and alert.
    bool isRegisteredForPushNotification() const;
    void checkPushRegistrationRewardStatus();
    void giveFBLikePack();
    bool isFBLikeRewarded() const override { return fbLikeRewarded_; }
    void checkFBLikeRewardStatus();
    void checkRewardsStatus() override;
    bool isNewsletterSubscriptionPackActive() const override;
    bool isPushRegistrationPackActive() const override { return !isRegisteredForPushNotification(); }

    // The virtual currency: ["toothpaste"] and its balance.
    std::vector<std::string> getVCItemIds() const override;
    int getVCBalance(const std::string& itemId) const override;

    int toothpasteCount() const override { return toothpasteCount_; }
    double lastRewardTime() const { return lastRewardTime_; }
    void setLastRewardTime(double time) { lastRewardTime_ = time; }
    double lastDailyReminderRewardTime() const { return lastDailyReminderRewardTime_; }
    void setLastDailyReminderRewardTime(double time) { lastDailyReminderRewardTime_ = time; }
    const std::optional<std::string>& toiletPaperUrl() const override { return toiletPaperUrl_; }
    void setToiletPaperUrl(std::optional<std::string> url) { toiletPaperUrl_ = std::move(url); }
    const std::optional<std::string>& toiletPaperLastUrl() const override { return toiletPaperLastUrl_; }
    void setToiletPaperLastUrl(std::optional<std::string> url) override { toiletPaperLastUrl_ = std::move(url); }
    bool didTuftinWashTeeth() const { return didTuftinWashTeeth_; }
    void setDidTuftinWashTeeth(bool done) { didTuftinWashTeeth_ = done; }
    bool didTuftinShower() const { return didTuftinShower_; }
    void setDidTuftinShower(bool done) { didTuftinShower_ = done; }
    bool didTuftinDriedHair() const { return didTuftinDriedHair_; }
    void setDidTuftinDriedHair(bool done) { didTuftinDriedHair_ = done; }
    bool didTuftinUnrollPaper() const { return didTuftinUnrollPaper_; }
    void setDidTuftinUnrollPaper(bool done) override { didTuftinUnrollPaper_ = done; }
    const std::optional<std::vector<std::string>>& wheelOrderNormal() const override { return wheelOrderNormal_; }
    void setWheelOrderNormal(std::optional<std::vector<std::string>> order) {
        wheelOrderNormal_ = std::move(order);
    }
    const std::optional<std::vector<std::string>>& wheelOrderPush() const override { return wheelOrderPush_; }
    void setWheelOrderPush(std::optional<std::vector<std::string>> order) {
        wheelOrderPush_ = std::move(order);
    }
    int tuftinMode() const { return tuftinMode_; }
    void setTuftinMode(int mode) { tuftinMode_ = mode; }
    bool shouldGiveDailyReward() const { return shouldGiveDailyReward_; }
    void setShouldGiveDailyReward(bool give) { shouldGiveDailyReward_ = give; }
    double newsletterRewardDate() const { return newsletterRewardDate_; }
    bool newsletterDidReceiveReward() const override { return newsletterDidReceiveReward_; }
    bool pushRegisterDidReceiveReward() const { return pushRegisterDidReceiveReward_; }
    void setPushRegisterDidReceiveReward(bool given) { pushRegisterDidReceiveReward_ = given; }
    bool fbLikeRewarded() const { return fbLikeRewarded_; }
    void setFbLikeRewarded(bool given) { fbLikeRewarded_ = given; }
    const std::shared_ptr<QZPuzzleManager>& puzzleManager() const override { return puzzleManager_; }
    void setPuzzleManager(std::shared_ptr<QZPuzzleManager> manager) { puzzleManager_ = std::move(manager); }
    bool hasUnlockAllPuzzles() const override { return hasUnlockAllPuzzles_; }
    void setHasUnlockAllPuzzles(bool has) { hasUnlockAllPuzzles_ = has; }
    bool returnToPuzzlesAfterFbSso() const { return returnToPuzzlesAfterFbSso_; }
    void setReturnToPuzzlesAfterFbSso(bool value) { returnToPuzzlesAfterFbSso_ = value; }

    static constexpr int kUnlimitedAbove = 999998;
    static constexpr unsigned kFreshPuzzleParts = 495; // every part but the centre (bit 4)
    static constexpr int kFreshToothpasteCount = 3;

private:
    void init();
    // The reminder's next firing: the first reminder time strictly after now, in whole calendar
    // days of the device's zone.
    platform::Date nextDailyReminderFireDate() const;
    void postBalanceChanged();
    // The catalogue pack with that id and its toothpaste amount (null and 0 when it is missing).
    std::shared_ptr<PurchasePack> freePack(const char* packId, int& amount) const;
    // Free-pack rules: give when not given yet, take back when given; a pack with no toothpaste
    // (or none in the table) changes nothing. givenAt, when given, dates the gift.
    void giveFreePack(const char* packId, bool& given, double* givenAt = nullptr);
    void takeBackFreePack(const char* packId, bool& given, double* givenAt = nullptr);

    int pendingToothpasteCount_ = 0;
    int toothpasteCount_ = 0;
    std::optional<std::vector<std::string>> wheelOrderNormal_;
    std::optional<std::vector<std::string>> wheelOrderPush_;
    double lastRewardTime_ = 0;
    double lastDailyReminderRewardTime_ = 0;
    std::optional<std::string> toiletPaperUrl_;
    std::optional<std::string> toiletPaperLastUrl_;
    bool didTuftinWashTeeth_ = false;
    bool didTuftinShower_ = false;
    bool didTuftinDriedHair_ = false;
    bool didTuftinUnrollPaper_ = false;
    int tuftinMode_ = 0;
    bool shouldGiveDailyReward_ = false;
    bool newThisRun_ = false; // not archived
    double newsletterRewardDate_ = 0;
    bool newsletterDidReceiveReward_ = false;
    bool pushRegisterDidReceiveReward_ = false;
    bool fbLikeRewarded_ = false;
    bool hasUnlockAllPuzzles_ = false;
    bool returnToPuzzlesAfterFbSso_ = false;
    std::shared_ptr<QZPuzzleManager> puzzleManager_;
    unsigned unlockedPuzzles_ = 0;
    unsigned revealedPuzzleParts_ = 0;
    unsigned lastPageSeen_ = 0;
    platform::NotificationCenter::Token settingsObserver_ = 0;
};
