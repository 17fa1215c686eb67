/*
 * Creates, loads, saves and decodes the persistent status, and hooks it up to setting changes. A
 * status is made in one of two ways: newStatus gives the starting values, or loadStatus has the
 * unarchiver run initWithCoder on the stored file. Both end in statusInitDone, which registers the
 * settings observer. Saving goes the other way, through saveStatus and encodeWithCoder, under the
 * same keys. A file that exists but yields no status is moved aside before a fresh one takes its
 * place.
 */
#include "character/TuftinCharacterStatus.h"

#include "character/CharacterConstants.h"

#include "minigames/QZPuzzleManager.h"
#include "shell/foundation/QZFileLib.h"
#include "shell/ShellConstants.h"
#include "store/status/StatusCoding.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/files/Sandbox.h"

#include <mutex>

namespace {

// These strings are the field names inside saved files, so they are part of the file format. With
// a changed string, the value stored under the old one is no longer found. Some differ from the
// field they hold: "kOpenedPuzzlesCount" stores unlockedPuzzles_, and "kDailyReminderTime" stores
// the time of the last reminder reward.
constexpr char kPendingToothpasteCountKey[] = "PendingToothpasteCount";
constexpr char kToothpasteCountKey[] = "ToothpasteCount";
constexpr char kUnlockAllPuzzlesKey[] = "unlockAllPuzzles";
constexpr char kLastRewardTimeKey[] = "lastRewardTimeKey";
constexpr char kDailyReminderTimeKey[] = "kDailyReminderTime";
constexpr char kToiletPaperUrlKey[] = "kToiletPaperUrl";
constexpr char kToiletPaperLastUrlKey[] = "kToiletPaperLastUrl";
constexpr char kOpenedPuzzlesCountKey[] = "kOpenedPuzzlesCount";
constexpr char kOpenedPuzzlePartsKey[] = "kOpenedPuzzleParts";
constexpr char kLastGalleryPageKey[] = "kLastGalleryPage";
constexpr char kReturnToGalleryKey[] = "kReturnToGallery";
constexpr char kDidWashTeethKey[] = "kDidTuftinWashTeeth";
constexpr char kDidShowerKey[] = "kDidTuftinShower";
constexpr char kDidDryHairKey[] = "kDidTuftinDriedHair";
constexpr char kDidUnrollPaperKey[] = "kDidTuftinUnrollPaper";
constexpr char kWheelOrderNormalKey[] = "kWheelOrderNormal";
constexpr char kWheelOrderPushKey[] = "kWheelOrderPush";
constexpr char kTuftinModeKey[] = "tuftinMode";
constexpr char kNewsletterDateKey[] = "kNewsSubDate";
constexpr char kNewsletterRewardedKey[] = "kNewsOK";
constexpr char kPushRegisterRewardedKey[] = "kPushReg";
constexpr char kFBLikeRewardedKey[] = "kFBL";

} // namespace

// The observer's callback captures a raw this, so the registration must not outlive the object. A
// token of 0 means statusInitDone never ran, as when decoding was refused.
TuftinCharacterStatus::~TuftinCharacterStatus() {
    if (settingsObserver_)
        platform::NotificationCenter::defaultCenter().removeObserver(settingsObserver_);
}

// Loading and saving both call this, since either may come first: a fresh status can be saved
// without a load before it. The base class registers its own types first.
void TuftinCharacterStatus::registerArchiveClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        QZCharacterStatusWithRewards::registerArchiveClasses();
        platform::ClassRegistry::registerClass<TuftinCharacterStatus>(
            "TuftinCharacterStatus", {"QZCharacterStatusWithRewards", "CharacterStatus"});
    });
}

std::string TuftinCharacterStatus::statusFilePath() {
    return platform::Sandbox::documentsPath() + "/" + kCharacterStatusFileName;
}

// Setup is a separate step after make_shared because statusInitDone uses weak_from_this, which is
// still empty inside a constructor.
std::shared_ptr<TuftinCharacterStatus> TuftinCharacterStatus::newStatus() {
    auto status = std::make_shared<TuftinCharacterStatus>();
    status->init();
    return status;
}

// Runs for fresh statuses, not for decoded ones, so newThisRun_ stays false on a status read from
// the file.
void TuftinCharacterStatus::init() {
    newThisRun_ = true;
    // Nine parts give the full mask 511; without the centre's bit 4 (16) that leaves 495.
    revealedPuzzleParts_ = kFreshPuzzleParts;
    toothpasteCount_ = kFreshToothpasteCount;
    checkAndSaveDailyNotificationStatus();
    statusInitDone();
}

// A missing file leads straight to a fresh status. A file that cannot be read, opened as an
// archive or decoded leaves status null too, but is set aside first.
std::shared_ptr<TuftinCharacterStatus> TuftinCharacterStatus::loadStatus() {
    registerArchiveClasses();
    const std::string path = statusFilePath();
    std::shared_ptr<TuftinCharacterStatus> status;
    if (platform::FileSystem::exists(path)) {
        if (const auto data = platform::FileSystem::readFile(path))
            if (auto unarchiver = platform::KeyedUnarchiver::create(*data)) {
                status = unarchiver->decodeObjectOfClass<TuftinCharacterStatus>(kCharacterStatusRootKey);
                unarchiver->finishDecoding();
            }
        // Whatever the file held (bought toothpaste among it) must survive the fresh status's first save.
        if (!status)
            QZFileLib::setAsideUnreadableFile(path, "character status");
    }
    if (!status)
        status = newStatus();
    // The manager is not archived, so each load makes one and links both ways: the status holds
    // it, and it gets the status as its data. While initWithCoder or init runs, puzzleManager() is
    // therefore still null.
    auto manager = std::make_shared<QZPuzzleManager>();
    status->setPuzzleManager(manager);
    manager->setData(status);
    return status;
}

// A null status is ignored. A failed write is logged but not reported to the caller.
void TuftinCharacterStatus::saveStatus(const std::shared_ptr<TuftinCharacterStatus>& status) {
    if (!status)
        return;
    registerArchiveClasses();
    platform::Error error;
    if (!platform::KeyedArchiver::archiveRootObject(status, statusFilePath(), kCharacterStatusRootKey,
                                                    &error))
        platform::Log::warning(
            platform::format("character status not saved: %s", error.localizedDescription()));
}

void TuftinCharacterStatus::writeStatus() {
    saveStatus(sharedAs<TuftinCharacterStatus>());
}

// Without the cancel, a delayed save still pending would write the file a second time.
void TuftinCharacterStatus::saveNewStatusNow() {
    cancelDelayedSave();
    saveStatus(sharedAs<TuftinCharacterStatus>());
}

// newThisRun_, shouldGiveDailyReward_, the puzzle manager and the observer token are left out:
// they belong to the current run. A new persistent field needs a line here and its counterpart in
// initWithCoder.
void TuftinCharacterStatus::encodeWithCoder(platform::KeyedArchiver& coder) {
    QZCharacterStatusWithRewards::encodeWithCoder(coder);
    coder.encodeInt(kPendingToothpasteCountKey, pendingToothpasteCount_);
    coder.encodeInt(kToothpasteCountKey, toothpasteCount_);
    coder.encodeBool(kUnlockAllPuzzlesKey, hasUnlockAllPuzzles_);
    coder.encodeDouble(kLastRewardTimeKey, lastRewardTime_);
    coder.encodeDouble(kDailyReminderTimeKey, lastDailyReminderRewardTime_);
    StatusCoding::encodeString(coder, kToiletPaperUrlKey, toiletPaperUrl_);
    StatusCoding::encodeString(coder, kToiletPaperLastUrlKey, toiletPaperLastUrl_);
    coder.encodeInt(kOpenedPuzzlesCountKey, unlockedPuzzles_);
    coder.encodeInt(kOpenedPuzzlePartsKey, revealedPuzzleParts_);
    coder.encodeInt(kLastGalleryPageKey, lastPageSeen_);
    coder.encodeBool(kReturnToGalleryKey, returnToPuzzlesAfterFbSso_);
    coder.encodeBool(kDidWashTeethKey, didTuftinWashTeeth_);
    coder.encodeBool(kDidShowerKey, didTuftinShower_);
    coder.encodeBool(kDidDryHairKey, didTuftinDriedHair_);
    coder.encodeBool(kDidUnrollPaperKey, didTuftinUnrollPaper_);
    StatusCoding::encodeStrings(coder, kWheelOrderNormalKey, wheelOrderNormal_);
    StatusCoding::encodeStrings(coder, kWheelOrderPushKey, wheelOrderPush_);
    coder.encodeInt(kTuftinModeKey, tuftinMode_);
    coder.encodeDouble(kNewsletterDateKey, newsletterRewardDate_);
    coder.encodeBool(kNewsletterRewardedKey, newsletterDidReceiveReward_);
    coder.encodeBool(kPushRegisterRewardedKey, pushRegisterDidReceiveReward_);
    coder.encodeBool(kFBLikeRewardedKey, fbLikeRewarded_);
    // These share the file with the toothpaste count, so a balance and the record of the purchases
    // behind it are replaced together.
    encodeCreditedTransactions(coder);
    encodeOwedPurchaseEvents(coder);
}

// Returning false rejects the whole file. The checks come before this class's own fields are read;
// a count that is absent passes them, one of the wrong type does not.
bool TuftinCharacterStatus::initWithCoder(platform::KeyedUnarchiver& coder) {
    if (!QZCharacterStatusWithRewards::initWithCoder(coder))
        return false;
    // A count that is not a number is a damaged file, not a balance of 0: the file is set aside
    // instead of being saved over.
    for (const char* key : {kPendingToothpasteCountKey, kToothpasteCountKey})
        if (!StatusCoding::holdsNumberOrNothing(coder, key)) {
            platform::Log::warning(platform::format("character status: %s is not a number", key));
            return false;
        }
    if (!decodeCreditedTransactions(coder)) {
        platform::Log::warning("character status: the credited transactions are not a list of texts");
        return false;
    }
    // Unlike the credited transactions, the owed events do not decide whether the file is
    // accepted.
    decodeOwedPurchaseEvents(coder);
    pendingToothpasteCount_ = StatusCoding::decodeInt(coder, kPendingToothpasteCountKey);
    toothpasteCount_ = StatusCoding::decodeInt(coder, kToothpasteCountKey);
    setHasUnlockAllPuzzles(coder.decodeBoolForKey(kUnlockAllPuzzlesKey));
    setLastRewardTime(coder.decodeDoubleForKey(kLastRewardTimeKey));
    setLastDailyReminderRewardTime(coder.decodeDoubleForKey(kDailyReminderTimeKey));
    setToiletPaperUrl(coder.decodeStringForKey(kToiletPaperUrlKey));
    setToiletPaperLastUrl(coder.decodeStringForKey(kToiletPaperLastUrlKey));
    // Must be read before the check below, which depends on it: with a count of 0, a stored mask
    // of 511 is replaced by 495.
    setUnlockedPuzzles(StatusCoding::decodeUnsigned(coder, kOpenedPuzzlesCountKey));
    setRevealedPuzzleParts(StatusCoding::decodeUnsigned(coder, kOpenedPuzzlePartsKey));
    // The first picture always starts with every part but the centre revealed.
    if (unlockedPuzzles_ == 0)
        setRevealedPuzzleParts(kFreshPuzzleParts);
    setLastPageSeen(StatusCoding::decodeUnsigned(coder, kLastGalleryPageKey));
    setReturnToPuzzlesAfterFbSso(coder.decodeBoolForKey(kReturnToGalleryKey));
    didTuftinWashTeeth_ = coder.decodeBoolForKey(kDidWashTeethKey);
    didTuftinShower_ = coder.decodeBoolForKey(kDidShowerKey);
    didTuftinDriedHair_ = coder.decodeBoolForKey(kDidDryHairKey);
    didTuftinUnrollPaper_ = coder.decodeBoolForKey(kDidUnrollPaperKey);
    setWheelOrderNormal(StatusCoding::decodeStrings(coder, kWheelOrderNormalKey));
    setWheelOrderPush(StatusCoding::decodeStrings(coder, kWheelOrderPushKey));
    tuftinMode_ = StatusCoding::decodeInt(coder, kTuftinModeKey);
    newsletterRewardDate_ = coder.decodeDoubleForKey(kNewsletterDateKey);
    newsletterDidReceiveReward_ = coder.decodeBoolForKey(kNewsletterRewardedKey);
    pushRegisterDidReceiveReward_ = coder.decodeBoolForKey(kPushRegisterRewardedKey);
    fbLikeRewarded_ = coder.decodeBoolForKey(kFBLikeRewardedKey);
    // Needs the reward times and both wheel lists decoded above; with the lists still unset, no
    // wheel would be due.
    recalculateTimeUse();
    // Comes last, so setting changes posted during decoding do not reach a half-filled status.
    statusInitDone();
    return true;
}

// The token doubles as the "already observing" flag: a second call returns at once, so one change
// is not handled twice.
void TuftinCharacterStatus::statusInitDone() {
    if (settingsObserver_)
        return;
    // The owner is held weakly: a status that is gone is not called.
    settingsObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), kQZSettingChangedNotification, nullptr,
        [this](const platform::Notification& notification) { appSettingChange(notification); });
}

// Both lists are replaced together. Passing nothing for either one clears it, and the wheel is
// then not due, since that takes entries in both.
void TuftinCharacterStatus::updateWheelWithNormalOrder(std::optional<std::vector<std::string>> normalOrder,
                                                       std::optional<std::vector<std::string>> pushOrder) {
    wheelOrderNormal_ = std::move(normalOrder);
    wheelOrderPush_ = std::move(pushOrder);
}
