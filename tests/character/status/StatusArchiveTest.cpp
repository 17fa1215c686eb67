/*
 * Checks how a status is written to its property list file and read back, including files that are
 * old, odd or damaged. A test produces the file through a real status, a hand-made record or raw
 * bytes, then calls loadStatus and looks at the result. Many values of a wrong type simply read as
 * missing, but a wrong type in a balance, the credited transactions or the rewards owed on a spend
 * condemns the whole file. Such a file is moved aside under a ".bad" name and a fresh status takes
 * its place.
 */
#include "StatusFixture.h"

#include "minigames/QZPuzzleManager.h"
#include "shell/foundation/QZLogSystem.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/data/Coding.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/testing/media/DamagedLists.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

using testing::ElementsAreArray;

namespace {

// The order is part of the check: the round-trip test expects these names first and in this
// sequence. A new archived key needs its place here, and the record size of 38 in
// FreshStatusArchivesNilsAndDefaults has to grow with it.
const std::vector<std::string> kArchiveKeys = {
    "appCircleInstalls",
    "tjrwrd",
    "rInit",
    "kReturnToFacebookInvite",
    "kFacebookInviteExcludeIds",
    "kFacebookInviteShowAfterTime",
    "kFacebookInviteLastFewTimes",
    "uops",
    "recs",
    "kTransactionLog",
    // The server rewards' ids, saved with the credit they gave.
    "qzUnspentRewards",
    "qzRefusedRewards",
    "qzCreditOnSpendRewards",
    "PendingToothpasteCount",
    "ToothpasteCount",
    "unlockAllPuzzles",
    "lastRewardTimeKey",
    "kDailyReminderTime",
    "kToiletPaperUrl",
    "kToiletPaperLastUrl",
    "kOpenedPuzzlesCount",
    "kOpenedPuzzleParts",
    "kLastGalleryPage",
    "kReturnToGallery",
    "kDidTuftinWashTeeth",
    "kDidTuftinShower",
    "kDidTuftinDriedHair",
    "kDidTuftinUnrollPaper",
    "kWheelOrderNormal",
    "kWheelOrderPush",
    "tuftinMode",
    "kNewsSubDate",
    "kNewsOK",
    "kPushReg",
    "kFBL",
    "qzCreditedTransactions",
    // Purchases credited whose completion event is still to be logged.
    "qzOwedPurchaseEvents",
};

// Writes whatever keys a test gives, under a class name of its choice: archives of older
// versions, damaged ones, or ones naming a class this program does not have.
class HandMadeRecord : public platform::Object, public platform::Coding {
public:
    HandMadeRecord(std::string name, platform::Dictionary keys)
        : name_(std::move(name)), keys_(std::move(keys)) {}
    // The archive stores this name, and the loader picks the class to decode by it. That lets a
    // record pass for a TuftinCharacterStatus or name a class that nobody registered.
    std::string className() const override { return name_; }
    // Writes only the given keys, so whatever a test leaves out is absent from the file rather
    // than stored as a default.
    void encodeWithCoder(platform::KeyedArchiver& coder) override {
        for (const auto& [key, value] : keys_)
            coder.encodeValue(key, value);
    }
    // Records of this kind are only written. Reading goes to the class registered under the stored
    // name, so there is nothing to decode here.
    bool initWithCoder(platform::KeyedUnarchiver&) override { return false; }

private:
    std::string name_;
    platform::Dictionary keys_;
};

void writeStatusFile(const std::string& className, platform::Dictionary keys) {
    TuftinCharacterStatus::registerArchiveClasses();
    auto record = std::make_shared<HandMadeRecord>(className, std::move(keys));
    // The root key has to be the one loadStatus looks up, or the file would count as damaged
    // whatever its keys. A failed assertion here leaves only this helper, and the calling test
    // goes on.
    ASSERT_TRUE(platform::KeyedArchiver::archiveRootObject(record, TuftinCharacterStatus::statusFilePath(),
                                                           kCharacterStatusRootKey));
}

// Reads the bytes unchanged for exact comparison. A file that cannot be opened gives an empty
// string, so equality alone does not prove that the file exists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeRaw(const std::string& path, const std::string& bytes) {
    // The stream is a temporary that replaces the old content and is closed at the end of the
    // statement, so the bytes are in the file when the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

class StatusArchiveTest : public StatusFixture {};

TEST_F(StatusArchiveTest, FreshStatusHasThreeToothpastesAndTheCentreHiddenAndWritesNothing) {
    auto status = TuftinCharacterStatus::loadStatus();
    EXPECT_EQ(status->toothpasteCount(), 3);
    EXPECT_EQ(status->revealedPuzzleParts(), 495u);
    EXPECT_EQ(status->unlockedPuzzles(), 0u);
    EXPECT_EQ(status->getPendingRewards(), std::nullopt);
    EXPECT_TRUE(status->transactionLog().empty());
    EXPECT_TRUE(status->receipts().empty());
    EXPECT_FALSE(status->shouldGiveDailyReward());
    ASSERT_NE(status->puzzleManager(), nullptr);
    // The manager works on the status object itself and not on a copy, which is why its changes
    // show up in the status at once. The cast gives the address of the QZPuzzleData base, which is
    // what data() points to.
    EXPECT_EQ(status->puzzleManager()->data().get(), static_cast<QZPuzzleData*>(status.get()));
    EXPECT_FALSE(statusSaved());
    // Stronger than the line above: loading may not leave a file of any name in the documents
    // folder.
    EXPECT_TRUE(platform::FileSystem::contentsOfDirectory(platform::Sandbox::documentsPath()).empty());
}

TEST_F(StatusArchiveTest, RoundTripKeepsEveryFieldAndWritesTheKeysInOrder) {
    addPack("com.pelmora.mirrow.toothpastesmallpack", PurchasePackTypeSmall, 5);
    {
        auto status = TuftinCharacterStatus::loadStatus();
        status->didPurchasePackWithId(
            "com.pelmora.mirrow.toothpastesmallpack"); // 8, pending 5, one log entry
        status->addReceipt("receipt-1");
        status->setUnlockedPuzzles(4);
        status->setRevealedPuzzleParts(7);
        status->setLastPageSeen(2);
        status->setLastRewardTime(1000.5);
        status->setLastDailyReminderRewardTime(2000.25);
        status->setToiletPaperUrl("http://example.test/paper");
        status->setToiletPaperLastUrl("http://example.test/old");
        status->setDidTuftinShower(true);
        status->setDidTuftinUnrollPaper(true);
        status->setTuftinMode(2);
        status->updateWheelWithNormalOrder(std::vector<std::string>{"1", "2"}, std::vector<std::string>{"3"});
        status->setFbLikeRewarded(true);
        status->setReturnToPuzzlesAfterFbSso(true);
        status->setReturnToFacebookInvite(true);
        status->setFacebookInviteExcludeIds(std::vector<std::string>{"friend"});
        status->setFacebookInviteShowAfterTime(1.5e9);
        status->setFacebookInviteLastFewTimes(std::vector<double>{1.4e9});
        // Ten seconds before the test clock's now. An entry more than a day old would be dropped
        // on loading and break the comparison below.
        status->setAppCircleInstalls(std::vector<double>{415706400 - 10});
        status->setTapJoyPendingReward("tj");
        status->setDidGiveInitialReward(true);
        status->addCreditedTransaction("1000000007");
        // This call writes the file, so it comes last: values set before it are certain to be in
        // the archive.
        status->addToUsedOffersPacks("offer"); // saves
    }

    // The file as the command-line reader sees it.
    const std::string xml = home_->file("status.xml");
    // Needs the plistutil program on the search path. A reader from outside this code base
    // confirms the format independently of the archiver's own decoding.
    const std::string command = "plistutil -i '" + statusPath() + "' -o '" + xml + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = readAll(xml);
    EXPECT_NE(text.find("<string>NSKeyedArchiver</string>"), std::string::npos);
    EXPECT_NE(text.find("<string>TuftinCharacterStatus</string>"), std::string::npos);
    EXPECT_NE(text.find("<string>QZPurchaseTransaction</string>"), std::string::npos);
    const auto root = text.find("<key>characterStatus</key>");
    ASSERT_NE(root, std::string::npos);
    std::vector<std::string> keys;
    // Only names made of letters match, which skips the archive's own keys such as "$class" and
    // "CF$UID" and leaves the keys that the classes wrote.
    const std::regex key("<key>([A-Za-z]*)</key>");
    // Starts one character past the start of the root key's tag, so that this tag is not matched
    // itself and the first hit is the first key of the status.
    for (auto it =
             std::sregex_iterator(text.begin() + static_cast<std::ptrdiff_t>(root) + 1, text.end(), key);
         it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1]);
    // 37 status keys and 5 of the one log entry make at least 42. The assertion also keeps the
    // range built from the first 37 names inside the list.
    ASSERT_GE(keys.size(), kArchiveKeys.size() + 5);
    EXPECT_THAT(std::vector<std::string>(keys.begin(),
                                         keys.begin() + static_cast<std::ptrdiff_t>(kArchiveKeys.size())),
                ElementsAreArray(kArchiveKeys));
    EXPECT_NE(text.find("<key>kObjectId</key>"), std::string::npos);
    const std::vector<std::string> entryKeys{"kObjectId", "kTimeStamp", "kObjectType", "kTAmount",
                                             "kBalance"};
    // Looks for the five entry keys as one unbroken run, so a changed order or a key in between
    // counts as not found.
    const auto entry = std::search(keys.begin(), keys.end(), entryKeys.begin(), entryKeys.end());
    EXPECT_NE(entry, keys.end()) << "transaction entry keys out of order";

    auto loaded = TuftinCharacterStatus::loadStatus();
    EXPECT_EQ(loaded->toothpasteCount(), 8);
    EXPECT_EQ(pending(*loaded), 5);
    EXPECT_EQ(loaded->unlockedPuzzles(), 4u);
    EXPECT_EQ(loaded->revealedPuzzleParts(), 7u);
    EXPECT_EQ(loaded->lastPageSeen(), 2u);
    EXPECT_EQ(loaded->lastRewardTime(), 1000.5);
    EXPECT_EQ(loaded->lastDailyReminderRewardTime(), 2000.25);
    EXPECT_EQ(loaded->toiletPaperUrl(), "http://example.test/paper");
    EXPECT_EQ(loaded->toiletPaperLastUrl(), "http://example.test/old");
    EXPECT_FALSE(loaded->didTuftinWashTeeth());
    EXPECT_TRUE(loaded->didTuftinShower());
    EXPECT_FALSE(loaded->didTuftinDriedHair());
    EXPECT_TRUE(loaded->didTuftinUnrollPaper());
    EXPECT_EQ(loaded->tuftinMode(), 2);
    EXPECT_EQ(loaded->wheelOrderNormal(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(loaded->wheelOrderPush(), (std::vector<std::string>{"3"}));
    EXPECT_TRUE(loaded->fbLikeRewarded());
    EXPECT_TRUE(loaded->returnToPuzzlesAfterFbSso());
    EXPECT_TRUE(loaded->returnToFacebookInvite());
    EXPECT_EQ(loaded->facebookInviteExcludeIds(), (std::vector<std::string>{"friend"}));
    EXPECT_EQ(loaded->facebookInviteShowAfterTime(), 1.5e9);
    EXPECT_EQ(loaded->facebookInviteLastFewTimes(), (std::vector<double>{1.4e9}));
    EXPECT_EQ(loaded->appCircleInstalls(), (std::vector<double>{415706400 - 10}));
    EXPECT_EQ(loaded->tapJoyPendingReward(), "tj");
    EXPECT_TRUE(loaded->didGiveInitialReward());
    EXPECT_TRUE(loaded->didUseOfferPackWithId("offer"));
    EXPECT_EQ(loaded->creditedTransactions(), std::vector<std::string>{"1000000007"});
    EXPECT_EQ(loaded->receipts(), std::vector<std::string>{"receipt-1"});
    ASSERT_EQ(loaded->transactionLog().size(), 1u);
    // Safe to take by reference: the size was asserted just above and loaded outlives its use.
    const auto& logged = *loaded->transactionLog()[0];
    EXPECT_EQ(logged.oid(), "com.pelmora.mirrow.toothpastesmallpack");
    EXPECT_EQ(logged.type(), "toothpaste");
    EXPECT_EQ(logged.amount(), 5);
    EXPECT_EQ(logged.balance(), 8);
    EXPECT_EQ(logged.ts(), "1394013600000"); // the clock's now in milliseconds since 1970
    // Values that are not archived start anew.
    EXPECT_FALSE(loaded->pendingRewardsContainsPaidItem());
    EXPECT_FALSE(loaded->canShowRewardsBubble());
}

TEST_F(StatusArchiveTest, FreshStatusArchivesNilsAndDefaults) {
    // A save asked for explicitly writes even a status that nothing has changed, unlike loading,
    // which writes nothing.
    TuftinCharacterStatus::newStatus()->saveNewStatusNow();
    const auto top = platform::PropertyList::readFile(statusPath());
    ASSERT_TRUE(top);
    const auto& objects = *(*top)["$objects"].array();
    // A keyed archive keeps its objects in one flat list. Index 0 is the "$null" marker, so the
    // root record stands at index 1.
    const auto& record = objects.at(1);
    ASSERT_TRUE(record.isDictionary());
    // Keys whose value is nil are written too, so the size does not depend on which fields are
    // set.
    EXPECT_EQ(record.size(), 38u); // "$class" and the 37 keys
    auto loaded = TuftinCharacterStatus::loadStatus();
    EXPECT_EQ(loaded->toothpasteCount(), 3);
    EXPECT_EQ(loaded->wheelOrderNormal(), std::nullopt);
    EXPECT_EQ(loaded->toiletPaperUrl(), std::nullopt);
    EXPECT_EQ(loaded->appCircleInstalls(), std::nullopt);
    EXPECT_EQ(loaded->usedOfferPacks(), std::nullopt);
}

TEST_F(StatusArchiveTest, OlderAndOddArchivesDecodeKeyByKey) {
    struct Case {
        const char* what;
        platform::Dictionary keys;
        int count;
        unsigned unlocked;
        unsigned mask;
    };
    // An absent toothpaste key reads as 0, not as the 3 of a fresh status. With no finished
    // picture the mask becomes 495 whatever was stored, so 7 is lost there but kept when the count
    // is 2. Out-of-range numbers are clamped: 1LL << 40 becomes 2147483647 and -3 puzzles become
    // 0, which in turn forces the mask to 495 again.
    const Case cases[] = {
        {"no toothpaste key", {{"kOpenedPuzzleParts", 3}}, 0, 0, 495},
        {"first picture forces the mask", {{"ToothpasteCount", 9}, {"kOpenedPuzzleParts", 7}}, 9, 0, 495},
        {"later picture keeps its mask",
         {{"ToothpasteCount", 9}, {"kOpenedPuzzlesCount", 2}, {"kOpenedPuzzleParts", 7}},
         9,
         2,
         7},
        {"a count past the int range", {{"ToothpasteCount", 1LL << 40}}, 2147483647, 0, 495},
        {"negative puzzles", {{"kOpenedPuzzlesCount", -3}, {"kOpenedPuzzleParts", 1}}, 0, 0, 495},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeStatusFile("TuftinCharacterStatus", c.keys);
        auto status = TuftinCharacterStatus::loadStatus();
        EXPECT_EQ(status->toothpasteCount(), c.count);
        EXPECT_EQ(status->unlockedPuzzles(), c.unlocked);
        EXPECT_EQ(status->revealedPuzzleParts(), c.mask);
        // Odd values like these are corrected while decoding and must not send the file aside.
        EXPECT_FALSE(platform::FileSystem::exists(statusPath() + ".bad"));
    }
}

// A file from before the rewards owed on a spend: its refusals and unconfirmed spends load as they
// were, with nothing owed.
TEST_F(StatusArchiveTest, AnOlderFilesRewardRecordsLoad) {
    // Leaves out "qzCreditOnSpendRewards" and "qzOwedPurchaseEvents", so both have to load as
    // empty lists. Wrapping the inner array in a Value makes it one element of the outer list,
    // matching the nested {{"push"}} expected below.
    writeStatusFile("TuftinCharacterStatus",
                    {{"ToothpasteCount", 5},
                     {"qzUnspentRewards", platform::Array{platform::Value(platform::Array{"push"})}},
                     {"qzRefusedRewards", platform::Array{"daily"}}});
    auto status = TuftinCharacterStatus::loadStatus();
    EXPECT_EQ(status->toothpasteCount(), 5);
    EXPECT_EQ(status->refusedRewards(), std::vector<std::string>{"daily"});
    EXPECT_EQ(status->unspentRewards(), std::vector<std::vector<std::string>>{{"push"}});
    EXPECT_TRUE(status->creditOnSpendRewards().empty());
    EXPECT_TRUE(status->owedPurchaseEvents().empty());
    EXPECT_FALSE(platform::FileSystem::exists(statusPath() + ".bad"));
}

TEST_F(StatusArchiveTest, ValuesOfTheWrongTypeDecodeAsMissing) {
    // One bad element spoils its whole list: {"1", 2, "3"} is dropped entirely, not cut down to
    // "1" and "3".
    writeStatusFile("TuftinCharacterStatus", {{"ToothpasteCount", 4},
                                              {"kWheelOrderNormal", platform::Array{"1", 2, "3"}},
                                              {"kWheelOrderPush", "not a list"},
                                              {"kToiletPaperUrl", 17},
                                              {"recs", platform::Array{"r", platform::Dictionary{}}},
                                              {"uops", platform::Array{"a", "a"}},
                                              {"kTransactionLog", platform::Array{"not an entry"}},
                                              {"appCircleInstalls", platform::Array{"x"}},
                                              {"kFacebookInviteLastFewTimes", platform::Array{1.0, "y"}}});
    auto status = TuftinCharacterStatus::loadStatus();
    // The 4 proves that the file itself was accepted, since a fresh status would show 3.
    EXPECT_EQ(status->toothpasteCount(), 4);
    EXPECT_EQ(status->wheelOrderNormal(), std::nullopt);
    EXPECT_EQ(status->wheelOrderPush(), std::nullopt);
    EXPECT_EQ(status->toiletPaperUrl(), std::nullopt);
    // Lists without an optional come back empty, while the optional fields around them come back
    // as nullopt.
    EXPECT_TRUE(status->receipts().empty());
    EXPECT_EQ(status->usedOfferPacks(), std::vector<std::string>{"a"}); // restored as a set
    EXPECT_TRUE(status->transactionLog().empty());
    EXPECT_EQ(status->appCircleInstalls(), std::nullopt);
    EXPECT_EQ(status->facebookInviteLastFewTimes(), std::nullopt);
}

TEST_F(StatusArchiveTest, InstallOffersOlderThanADayAreDropped) {
    // The test clock's now in seconds since the start of 2001. Adding 978307200 gives 1394013600,
    // the time that the round-trip test sees in milliseconds since 1970.
    const double now = 415706400;
    writeStatusFile("TuftinCharacterStatus",
                    {{"appCircleInstalls", platform::Array{now - 86401, now - 86400, now - 5}}});
    // The limit is inclusive: an entry of exactly 86400 seconds stays and one of 86401 goes. The
    // rest keep their order.
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->appCircleInstalls(),
              (std::vector<double>{now - 86400, now - 5}));
}

TEST_F(StatusArchiveTest, DamagedFileGivesAFreshStatusAndIsSetAside) {
    const std::string path = statusPath();
    // Well-formed XML with a plain dictionary, so parsing succeeds and the rejection has to come
    // from the lack of archive structure.
    const std::string xmlPlist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                                 "version=\"1.0\"><dict><key>a</key><integer>1</integer>"
                                 "</dict></plist>\n";
    struct Case {
        const char* what;
        // Deferred, because the cases share one path: each file has to be written right before it
        // is loaded.
        std::function<void()> write;
    };
    const Case cases[] = {
        {"garbage bytes", [&] { writeRaw(path, "garbage"); }},
        {"an empty file", [&] { writeRaw(path, ""); }},
        {"a property list that is not a keyed archive", [&] { writeRaw(path, xmlPlist); }},
        {"a key holding U+0000",
         [&] {
             const auto bytes = platform::testing::propertyListWithNulKey();
             writeRaw(path, std::string(bytes.begin(), bytes.end()));
         }},
        {"an unknown class",
         [&] {
             writeStatusFile("NoSuchStatus", {{"ToothpasteCount", 40}});
         }},
        // A balance that reads as 0 would be saved over what was paid for.
        {"a string where the toothpaste count belongs",
         [&] {
             writeStatusFile("TuftinCharacterStatus", {{"ToothpasteCount", "12"}});
         }},
        {"a list where the pending count belongs",
         [&] {
             writeStatusFile("TuftinCharacterStatus",
                             {{"ToothpasteCount", 12}, {"PendingToothpasteCount", platform::Array{}}});
         }},
        {"credited transactions that are not texts",
         [&] {
             writeStatusFile("TuftinCharacterStatus",
                             {{"ToothpasteCount", 12}, {"qzCreditedTransactions", platform::Array{1, 2}}});
         }},
        // Rewards owed on a spend that read as none would be lost once the server took it.
        {"rewards owed on a spend that are not lists of texts",
         [&] {
             writeStatusFile("TuftinCharacterStatus",
                             {{"ToothpasteCount", 12}, {"qzCreditOnSpendRewards", platform::Array{"daily"}}});
         }},
        {"another archived class",
         [&] {
             // The root key is right and the class is known, so only the check of the decoded
             // object's type can reject this file.
             Settings::registerArchiveClasses();
             ASSERT_TRUE(platform::KeyedArchiver::archiveRootObject(std::make_shared<Settings>(), path,
                                                                    kCharacterStatusRootKey));
         }},
        {"a keyed archive without the root key",
         [&] {
             // The reverse case: a proper status stored under a root key that loadStatus does not
             // ask for.
             ASSERT_TRUE(platform::KeyedArchiver::archiveRootObject(TuftinCharacterStatus::newStatus(), path,
                                                                    "settingsKey"));
         }},
    };
    std::vector<std::string> warnings;
    const auto sink = platform::Log::addSink([&](platform::LogLevel level, const std::string& text) {
        if (level >= platform::LogLevel::Warning)
            warnings.push_back(text);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        // Taken before loading, because loading moves the file away.
        const std::string damaged = readAll(path);
        // Forgets earlier warnings, so the check below can be met only by this load.
        warnings.clear();
        auto status = TuftinCharacterStatus::loadStatus();
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& text) {
            return text.find("characterStatus.plist.bad") != std::string::npos;
        }));
        EXPECT_EQ(status->toothpasteCount(), 3);
        EXPECT_EQ(status->revealedPuzzleParts(), 495u);
        EXPECT_FALSE(platform::FileSystem::exists(path));
        // Has to be checked before the content: for the empty file, a copy that was never made
        // would read as the same empty string.
        ASSERT_TRUE(platform::FileSystem::exists(path + ".bad")); // the latest one, replacing an older
        EXPECT_EQ(readAll(path + ".bad"), damaged);
        // Saving afterwards makes a new file under the normal name with 3 + 5 = 8 and must leave
        // the copy alone.
        status->addToothpastes(5);
        status->saveNewStatusNow();
        EXPECT_EQ(savedStatus()->toothpasteCount(), 8);
        EXPECT_EQ(readAll(path + ".bad"), damaged);
    }
    platform::Log::removeSink(sink);
}

// A second damaged file must not destroy the copy of the first: the newest three are kept,
// numbered by age, and each set-aside is one line of the app log.
TEST_F(StatusArchiveTest, DamagedFilesAreKeptNumberedAndEachIsLoggedOnce) {
    const std::string path = statusPath();
    std::vector<std::string> damaged;
    for (int run = 0; run < 4; ++run) {
        // A text in place of the count makes the file unreadable, and the run number in it makes
        // each copy recognisable later.
        writeStatusFile("TuftinCharacterStatus", {{"ToothpasteCount", "paid " + std::to_string(run)}});
        damaged.push_back(readAll(path));
        auto status = TuftinCharacterStatus::loadStatus();
        EXPECT_EQ(status->toothpasteCount(), 3);
        // Puts a good file back under the normal name. The load that follows reads it and must set
        // nothing aside.
        status->saveNewStatusNow();
        EXPECT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), 3) << "the fresh file reads";
    }
    // The newest copy has no number and older ones move up by one. After runs 0 to 3 the three
    // names hold runs 3, 2 and 1, and run 0 has dropped out.
    EXPECT_EQ(readAll(path + ".bad"), damaged[3]);
    EXPECT_EQ(readAll(path + ".bad.1"), damaged[2]);
    EXPECT_EQ(readAll(path + ".bad.2"), damaged[1]);
    EXPECT_FALSE(platform::FileSystem::exists(path + ".bad.3"));
    const std::string log = readAll(QZLogSystem::logStorePath() + "/" + QZLogSystem::kLogFileName);
    std::size_t lines = 0;
    // Searching again from at + 1 steps past the match just found, so each occurrence is counted
    // once.
    for (auto at = log.find("characterStatus.plist cannot be read"); at != std::string::npos;
         at = log.find("characterStatus.plist cannot be read", at + 1))
        ++lines;
    // Eight loads ran but only the four of damaged files may be logged.
    EXPECT_EQ(lines, 4u) << log;
}

TEST_F(StatusArchiveTest, FailedWriteKeepsTheOldFileWhole) {
    auto status = TuftinCharacterStatus::loadStatus();
    status->addToothpastes(2);
    status->saveNewStatusNow();
    // The file now holds 3 + 2 = 5. Its exact bytes are kept to show that a failed save does not
    // leave a partly written file behind.
    const std::string before = readAll(statusPath());

    platform::FileSystem::Faults faults;
    // Makes file operations under the documents folder fail, which is where the status file lives.
    faults.failUnder = {platform::Sandbox::documentsPath()};
    platform::FileSystem::setFaults(faults);
    status->addToothpastes(10);
    status->saveNewStatusNow(); // fails quietly; the status in memory stays authoritative
    EXPECT_EQ(readAll(statusPath()), before);
    // 5 + 10 = 15: the failed save does not roll back the credit in memory.
    EXPECT_EQ(status->toothpasteCount(), 15);

    platform::FileSystem::resetFaults();
    // Nothing is added in between, so a plain second save is enough to bring the file up to the
    // balance in memory.
    status->saveNewStatusNow();
    EXPECT_EQ(savedStatus()->toothpasteCount(), 15);
}

} // namespace
