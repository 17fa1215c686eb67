/*
 * Checks that the delegate's settings survive a save and a load as a keyed archive, and that a
 * file it cannot read is moved to a ".bad" sibling before a save can replace it. Tests launch or
 * set the launch flag before they expect a save to write, and the same save also writes the offers
 * when they are marked as changed. Loads that must prove something about the file use a delegate
 * with no settings in memory yet. Damaged archives come from HandMadeRecord, whose encoder and
 * class name each test chooses.
 */
#include "DelegateFixture.h"

#include "marketing/grid/AppsGridOffers.h"
#include "store/Settings.h"
#include "store/upgrade/UpgradePacket.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/data/Coding.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/data/PropertyList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A record written under any class name with whatever keys a test gives: damaged or foreign
// archives in the keyed-archive shape.
class HandMadeRecord : public platform::Object, public platform::Coding {
public:
    HandMadeRecord(std::string name, std::function<void(platform::KeyedArchiver&)> encode)
        : name_(std::move(name)), encode_(std::move(encode)) {}
    // This name goes into the archive in place of the C++ type, so a record named "Settings" is
    // read back as the real Settings class, with the keys the test chose.
    std::string className() const override { return name_; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override { encode_(coder); }
    // The Coding interface requires this. Records of this type are only written here, so it reads
    // nothing.
    bool initWithCoder(platform::KeyedUnarchiver&) override { return true; }

private:
    std::string name_;
    std::function<void(platform::KeyedArchiver&)> encode_;
};

// Copies the characters without a terminating zero, so an empty text gives empty data.
platform::Data bytesOf(const std::string& text) {
    return platform::Data(text.begin(), text.end());
}

class SettingsArchiveTest : public DelegateFixture {
protected:
    std::string path() const { return TuftinAppDelegate::settingsFilePath(); }
    // This has to match the name the delegate uses when it moves a damaged file away.
    std::string asidePath() const { return path() + ".bad"; }
    // A failed assertion here leaves only this helper, not the calling test. The folder is created
    // first because a test may write the file before any launch has made it.
    void writeSettingsFile(const platform::Data& bytes) {
        ASSERT_TRUE(platform::FileSystem::createDirectories(platform::Sandbox::documentsPath()));
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path(), bytes));
    }
    // With nullopt the packet has no receipt, which differs from an empty string: that gives a
    // receipt of zero bytes.
    static std::shared_ptr<UpgradePacket> noAdsPacket(std::optional<std::string> receipt) {
        return std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifier(),
                                               receipt ? std::optional(bytesOf(*receipt)) : std::nullopt);
    }
};

TEST_F(SettingsArchiveTest, RoundTripsAnUpgradePacketWithItsReceipt) {
    EXPECT_EQ(TuftinAppDelegate::settingsFilePath(), documents("appSettings.plist"));
    // The launch is needed for the save below to write anything.
    launch();
    ASSERT_TRUE(delegate()->settings());
    EXPECT_FALSE(delegate()->settings()->upgradedPackages()) << "a new record holds no upgrades";
    delegate()->settings()->addUpgradePacket(noAdsPacket("receipt bytes"));
    delegate()->saveSettings();

    // A second delegate does the loading, so the packet can only come from the file and not from
    // the first one's memory.
    auto reloaded = TuftinAppDelegate::create();
    reloaded->loadSettings();
    const auto packet = reloaded->settings()->packetForId(UpgradePacket::getUpgradeIdentifier());
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->receipt(), bytesOf("receipt bytes"));
    EXPECT_FALSE(platform::FileSystem::exists(asidePath()));

    // The file is the keyed archive of the platform's shape, with the class names in it.
    const auto plist = platform::PropertyList::readFile(path());
    ASSERT_TRUE(plist && plist->isDictionary());
    EXPECT_EQ(plist->dictionary()->get("$archiver").asString(), "NSKeyedArchiver");
    EXPECT_TRUE(plist->dictionary()->get("$top").dictionary()->contains("settingsKey"));
    // Flattening the archive to text lets the names be found wherever the archiver put them,
    // without fixing the order of its objects. It shows that a name is present, not where it
    // belongs.
    const std::string text = platform::Json::serialize(*plist);
    for (const char* name : {"Settings", "UpgradePacket", "kUpgradePackages", "kPacketId", "kReceipt"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(SettingsArchiveTest, NothingIsSavedBeforeTheLaunchSequenceNotEvenTheOffers) {
    delegate()->loadSettings();
    delegate()->settings()->addUpgradePacket(noAdsPacket(std::nullopt));
    // Settings are loaded and the offers are marked, so the missing launch flag is the only thing
    // holding back both files.
    AppsGridOffers::sharedOffers()->setDidChange(true);
    delegate()->saveSettings();
    EXPECT_FALSE(platform::FileSystem::exists(path()));
    EXPECT_FALSE(platform::FileSystem::exists(AppsGridOffers::dataFilePath()));

    delegate()->setDidLaunchTheAppAfterExtract(true);
    delegate()->saveSettings();
    EXPECT_TRUE(platform::FileSystem::exists(path()));
    EXPECT_TRUE(platform::FileSystem::exists(AppsGridOffers::dataFilePath())) << "changed offers are saved";
    EXPECT_FALSE(AppsGridOffers::sharedOffers()->didChange());
}

TEST_F(SettingsArchiveTest, UnchangedOffersAreNotWrittenAndAMissingRecordStillSavesThem) {
    launch();
    delegate()->saveSettings();
    EXPECT_FALSE(platform::FileSystem::exists(AppsGridOffers::dataFilePath()));
    delegate()->setSettings(nullptr);
    // The first save wrote this file. It is removed so that the check below speaks for the second
    // save alone.
    platform::FileSystem::removeItem(path());
    AppsGridOffers::sharedOffers()->setDidChange(true);
    delegate()->saveSettings();
    EXPECT_FALSE(platform::FileSystem::exists(path())) << "no record, nothing to archive";
    EXPECT_TRUE(platform::FileSystem::exists(AppsGridOffers::dataFilePath()));
}

TEST_F(SettingsArchiveTest, AnArchiveWithoutARecordLoadsEmptyAndStaysInPlace) {
    Settings::registerArchiveClasses();
    // The archive is sound, but its record sits under "otherKey", so nothing is found under
    // "settingsKey". That counts as having no record rather than as damage, and the file is not
    // moved.
    writeSettingsFile(platform::KeyedArchiver::archivedData(
        "otherKey", std::make_shared<HandMadeRecord>("Settings", [](platform::KeyedArchiver&) {})));
    delegate()->loadSettings();
    ASSERT_TRUE(delegate()->settings());
    EXPECT_FALSE(delegate()->settings()->isAnyUpgradePurchased());
    EXPECT_FALSE(platform::FileSystem::exists(asidePath()));
}

TEST_F(SettingsArchiveTest, DamagedFilesLoadEmptyAndAreSetAsideBeforeAnySave) {
    // With the real classes registered, a load fails because of the damage in the case and not
    // because "Settings" itself is unknown.
    Settings::registerArchiveClasses();
    // Puts the record under the key the delegate reads, so the damage lies in the class name or
    // the contents.
    auto archive = [](const char* className, std::function<void(platform::KeyedArchiver&)> encode) {
        return platform::KeyedArchiver::archivedData("settingsKey",
                                                     std::make_shared<HandMadeRecord>(className, std::move(encode)));
    };
    auto packet = [](std::function<void(platform::KeyedArchiver&)> encode) {
        // The encoder is captured by value because it runs later, inside archivedData, when the
        // parameter of the outer lambda no longer exists.
        return [encode](platform::KeyedArchiver& coder) {
            coder.encodeObjectDictionary(
                "kUpgradePackages",
                {{UpgradePacket::getUpgradeIdentifier(), std::make_shared<HandMadeRecord>("UpgradePacket", encode)}});
        };
    };
    struct Case {
        const char* name;
        platform::Data bytes;
    };
    // The damage moves inwards from case to case: first bytes that are no property list, then a
    // list that is no archive, then a wrong root, and last a wrong value deep inside. In the last
    // one both class names are known, but kPacketId holds the number 7 instead of a string, and
    // that alone makes the whole file count as damaged.
    const Case cases[] = {
        {"garbage bytes", bytesOf("garbage")},
        {"an empty file", {}},
        {"a property list that is not a keyed archive",
         platform::PropertyList::serialize(platform::Value(platform::Dictionary{{"settingsKey", "x"}}),
                                           platform::PropertyList::Format::Binary)},
        {"an unknown class under the root", archive("NoSuchSettings", [](platform::KeyedArchiver&) {})},
        {"a string where the record belongs",
         [] {
             platform::KeyedArchiver coder;
             coder.encodeValue("settingsKey", "not a record");
             return coder.encodedData();
         }()},
        {"a string where the upgrades belong",
         archive("Settings", [](platform::KeyedArchiver& coder) { coder.encodeValue("kUpgradePackages", "x"); })},
        {"a packet of an unknown class",
         archive("Settings",
                 [](platform::KeyedArchiver& coder) {
                     coder.encodeObjectDictionary(
                         "kUpgradePackages",
                         {{"id", std::make_shared<HandMadeRecord>("NoSuchPacket", [](platform::KeyedArchiver&) {})}});
                 })},
        {"a packet whose id is a number",
         archive("Settings", packet([](platform::KeyedArchiver& coder) { coder.encodeInt("kPacketId", 7); }))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An older damaged file is already in the way, so the move has to replace it and not fail
        // or keep the old bytes.
        platform::FileSystem::writeFileAtomically(asidePath(), bytesOf("an older damaged file"));
        writeSettingsFile(c.bytes);
        // A new delegate for each case keeps settings from the previous round out of the result.
        auto loading = TuftinAppDelegate::create();
        loading->loadSettings();
        ASSERT_TRUE(loading->settings());
        EXPECT_FALSE(loading->settings()->isAnyUpgradePurchased());
        EXPECT_FALSE(platform::FileSystem::exists(path())) << "moved aside before anything can overwrite it";
        EXPECT_EQ(platform::FileSystem::readFile(asidePath()), c.bytes) << "the latest damaged file is kept";

        // Once the flag is set, a save writes a new file at the usual path. The bytes set aside
        // must stay as they were, or the damaged original would be lost after all.
        loading->setDidLaunchTheAppAfterExtract(true);
        loading->saveSettings();
        EXPECT_EQ(platform::FileSystem::readFile(asidePath()), c.bytes);
        EXPECT_TRUE(platform::FileSystem::exists(path()));
    }
}

} // namespace
