/*
 * Checks the shell's helpers for folders, storage, images, bundle values, base64 and language
 * against a simulated device and a scratch file system. The current DeviceProfile, the main bundle
 * path and the write faults are shared state: a test sets them, calls the helper and sets them
 * anew for the next case. Some answers follow a changed profile at once, but the support for
 * skipping backup is decided once and has to be reset between cases. Base64 needs none of this
 * state and is tested without the fixture.
 */
#include "shell/foundation/QZLocalizationLib.h"
#include "shell/foundation/QZStorageUtil.h"
#include "shell/foundation/QZUIDeviceHardware.h"
#include "shell/foundation/QZUtils.h"

#include "ShellFoundationFixture.h"

#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/data/Url.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class DeviceUtilitiesTest : public ShellFoundationTest {
protected:
    // The path needs a slash, as everything before the last one is made as the parent folder.
    // Without a slash rfind returns npos, and a folder with the file's own name would be made. A
    // failed ASSERT leaves only this helper.
    void write(const std::string& path, const std::string& text = "x") {
        ASSERT_TRUE(FileSystem::createDirectories(path.substr(0, path.rfind('/'))));
        ASSERT_TRUE(FileSystem::writeTextAtomically(path, text));
    }
    // Replaces the device for all code that asks for the current one, until another call or a
    // reset.
    void useDevice(DeviceProfile::Kind kind) { DeviceProfile::setCurrent(DeviceProfile(kind)); }
    // Uses the same folder each time, so a second call overwrites Info.plist and keys from the
    // earlier dictionary are gone. The path is set last, when the file is complete.
    void useBundle(const Dictionary& info) {
        const std::string bundle = scratchFile("bundle");
        ASSERT_TRUE(FileSystem::createDirectories(bundle));
        ASSERT_TRUE(PropertyList::writeFile(bundle + "/Info.plist", info, PropertyList::Format::Xml));
        Bundle::setMainPath(bundle);
    }
    // A bundle image whose pixel width tells which file was read.
    void bundleImage(const std::string& name, int width) {
        const Data png = Image::filled(width, width, Color::white())->encodePng();
        ASSERT_TRUE(FileSystem::writeFileAtomically(scratchFile("bundle") + "/" + name, png));
    }
};

} // namespace

TEST_F(DeviceUtilitiesTest, FoldersLieInTheHome) {
    EXPECT_EQ(QZUtils::documentsPath("a.plist"), home() + "/Documents/a.plist");
    EXPECT_EQ(QZUtils::cachesPath("qzi"), home() + "/Library/Caches/qzi");
    EXPECT_EQ(QZUtils::tempPath("t"), home() + "/tmp/t");
    EXPECT_EQ(QZUtils::documentsPath(), home() + "/Documents");
}

TEST_F(DeviceUtilitiesTest, MovingFolderContentStopsAtTheFirstFailure) {
    const std::string from = scratchFile("from"), to = scratchFile("to");
    EXPECT_FALSE(QZUtils::moveDirectoryContentOfPath(from, to)); // cannot be listed
    for (const char* name : {"a", "b", "c"})
        write(from + "/" + name);
    // The move needs an existing target folder, so this comes before the call that should fail
    // only at b.
    ASSERT_TRUE(FileSystem::createDirectories(to));
    failWritesUnder(to + "/b");
    EXPECT_FALSE(QZUtils::moveDirectoryContentOfPath(from, to));
    EXPECT_TRUE(FileSystem::exists(to + "/a")); // moved before the failure, not undone
    EXPECT_TRUE(FileSystem::exists(from + "/b"));
    EXPECT_TRUE(FileSystem::exists(from + "/c")); // never tried
    FileSystem::resetFaults();
    // A second run picks up where the first stopped: a is no longer in the source, so only b and c
    // are moved.
    EXPECT_TRUE(QZUtils::moveDirectoryContentOfPath(from, to));
    EXPECT_EQ(FileSystem::contentsOfDirectory(to), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(FileSystem::contentsOfDirectory(from).empty());
}

TEST_F(DeviceUtilitiesTest, MigrationMovesTheFolderAndMarksItExcludedFromBackup) {
    write(QZUtils::documentsPath("Animations/idle/1.png"));
    // An older folder in the target place, there to show whether the move replaces it or adds to
    // it.
    write(QZUtils::cachesPath("Animations/stale.png"));
    QZUtils::migrateToCachesAndFlagDoNotBackup("Animations");
    EXPECT_FALSE(FileSystem::exists(QZUtils::documentsPath("Animations")));
    EXPECT_TRUE(FileSystem::exists(QZUtils::cachesPath("Animations/idle/1.png")));
    EXPECT_FALSE(FileSystem::exists(QZUtils::cachesPath("Animations/stale.png"))); // replaced, not merged
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(QZUtils::cachesPath("Animations")));

    // Goes the way back with the same folder, so the mark is needed in its new place as well.
    QZUtils::migrateToDocumentsAndFlagDoNotBackup("Animations");
    EXPECT_TRUE(FileSystem::exists(QZUtils::documentsPath("Animations/idle/1.png")));
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(QZUtils::documentsPath("Animations")));

    // Nothing to move: the folder is made and marked.
    QZUtils::migrateToDocumentsAndFlagDoNotBackup("SoundsTuftin");
    EXPECT_TRUE(FileSystem::isDirectory(QZUtils::documentsPath("SoundsTuftin")));
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(QZUtils::documentsPath("SoundsTuftin")));

    EXPECT_FALSE(QZUtils::addSkipBackupAttributeToItemAtPath(QZUtils::documentsPath("missing")));
    write(QZUtils::documentsPath("f.bin"));
    EXPECT_TRUE(QZUtils::addSkipBackupAttributeToItemAtURL(Url::fileUrl(QZUtils::documentsPath("f.bin"))));
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(QZUtils::documentsPath("f.bin")));
    // Only a file URL names an item on the disk, so a web address is turned down.
    EXPECT_FALSE(QZUtils::addSkipBackupAttributeToItemAtURL(*Url::parse("http://example.com/f.bin")));
}

TEST_F(DeviceUtilitiesTest, StorageGoesToDocumentsOnlyWhereBackupCanBeSkipped) {
    struct Case {
        bool offersKey;
        const char* systemVersion;
        bool supported;
    };
    // The last two rows differ only in the third part of the version, so major and minor alone
    // cannot decide. The final row must stay an unsupported one, because the checks after the loop
    // rely on its answer.
    const Case cases[] = {
        {true, "7.0", true},
        {false, "7.0", false},
        {false, "5.0.1", true}, // the older attribute
        {false, "5.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemVersion);
        // Clears the remembered answer. Without it the first row would decide for all the others.
        resetShellStateForTesting();
        DeviceProfile profile;
        profile.setOffers(DeviceProfile::kExcludedFromBackupKey, c.offersKey);
        profile.setSystemVersion(c.systemVersion);
        DeviceProfile::setCurrent(profile);
        EXPECT_EQ(QZStorageUtil::isDoNotBackupFlagSupported(), c.supported);
        EXPECT_EQ(QZStorageUtil::storegePath("Animations"),
                  c.supported ? QZUtils::documentsPath("Animations") : QZUtils::cachesPath("Animations"));
        EXPECT_EQ(QZStorageUtil::storegePath(),
                  c.supported ? QZUtils::documentsPath() : QZUtils::cachesPath());
    }
    // Decided once per run.
    DeviceProfile::resetCurrent();
    EXPECT_FALSE(QZStorageUtil::isDoNotBackupFlagSupported());

    write(QZUtils::documentsPath("Sounds/a.caf"));
    // Still follows the answer of the last row, no, so the folder goes to Caches although the
    // device has been reset meanwhile.
    QZStorageUtil::migrateToCachesOrDocs("Sounds");
    EXPECT_TRUE(FileSystem::exists(QZUtils::cachesPath("Sounds/a.caf")));
}

TEST_F(DeviceUtilitiesTest, MergeMoveReplacesFilesAndMergesFolders) {
    const std::string from = scratchFile("from"), to = scratchFile("to");
    // The source does not exist yet, which is a failure and not an empty move.
    EXPECT_FALSE(QZStorageUtil::moveAndReplaceFrom(from, to));
    write(from + "/x.txt", "new");
    write(from + "/sub/y.txt", "y");
    ASSERT_TRUE(FileSystem::createDirectories(from + "/empty"));
    write(to + "/x.txt", "old");
    // Has no counterpart in the source, so it survives only if "sub" is merged and not replaced as
    // a folder.
    write(to + "/sub/z.txt", "z");
    EXPECT_TRUE(QZStorageUtil::moveAndReplaceFrom(from, to));
    EXPECT_EQ(FileSystem::readText(to + "/x.txt"), "new");
    EXPECT_EQ(FileSystem::readText(to + "/sub/y.txt"), "y");
    EXPECT_EQ(FileSystem::readText(to + "/sub/z.txt"), "z");
    EXPECT_FALSE(FileSystem::exists(to + "/empty"));     // an empty source folder makes nothing
    EXPECT_TRUE(FileSystem::isDirectory(from + "/sub")); // left behind, emptied
    EXPECT_TRUE(FileSystem::contentsOfDirectory(from + "/sub").empty());

    write(from + "/deep/a.txt");
    failWritesUnder(to + "/deep");
    // The failure arises one level down and must reach the outer call. The source file stays, so
    // nothing is lost.
    EXPECT_FALSE(QZStorageUtil::moveAndReplaceFrom(from, to));
    EXPECT_TRUE(FileSystem::exists(from + "/deep/a.txt"));
}

TEST_F(DeviceUtilitiesTest, UniversalImagesFollowTheDeviceFamily) {
    // An empty dictionary is enough here; the call is needed for the folder and the bundle path.
    useBundle({});
    bundleImage("btn.png", 10);
    bundleImage("btn@2x.png", 20);
    bundleImage("btn_ipad.png", 30);
    bundleImage("plain.png", 10);
    bundleImage("plain@2x.png", 20);
    struct Case {
        DeviceProfile::Kind kind;
        const char* name;
        int width; // 0: no image
        double scale;
    };
    // The width shows which file was chosen and the scale how it is read: "@2x" files give 2 and
    // "_ipad" files 1, even on a retina tablet.
    const Case cases[] = {
        {DeviceProfile::Kind::Phone, "btn.png", 10, 1},
        {DeviceProfile::Kind::RetinaPhone, "btn.png", 20, 2},
        {DeviceProfile::Kind::Pad, "btn.png", 20, 2},         // a non-retina tablet never looks at "_ipad"
        {DeviceProfile::Kind::RetinaPad, "btn.png", 30, 1},   // "_ipad" first
        {DeviceProfile::Kind::RetinaPad, "plain.png", 20, 2}, // no "_ipad": falls back to "@2x"
        {DeviceProfile::Kind::Pad, "missing.png", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + DeviceProfile(c.kind).modelIdentifier());
        useDevice(c.kind);
        auto image = QZUtils::universalImageNamed(c.name);
        if (c.width == 0) {
            EXPECT_FALSE(image);
            // No image is the expected answer here, so the checks that follow must not touch the
            // null pointer.
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->scale(), c.scale);
        // Depends on the scale of the image and not on the display: the 30 pixel image on the
        // retina tablet counts as not retina.
        EXPECT_EQ(QZUtils::isRetinaImage(image), c.scale == 2);
    }
    EXPECT_FALSE(QZUtils::isRetinaImage(nullptr));
}

TEST_F(DeviceUtilitiesTest, DeviceChecksAndBundleValues) {
    useDevice(DeviceProfile::Kind::Phone);
    EXPECT_FALSE(QZUtils::isRetinaDisplay());
    useDevice(DeviceProfile::Kind::RetinaPad);
    EXPECT_TRUE(QZUtils::isRetinaDisplay());

    useBundle({{"CFBundleIdentifier", "com.pelmora.tuftin"}});
    EXPECT_EQ(QZUtils::getBundleID(), "com.pelmora.tuftin");
    // The prefix is fixed and joined to the identifier with a dot.
    EXPECT_EQ(QZUtils::getBundleIDWithPrefix(), "ZRTK482V51.com.pelmora.tuftin");
    // This bundle lacks the exit key, which counts as not exiting on suspend.
    EXPECT_TRUE(QZUtils::isMultitaskingApp());
    useBundle({{"UIApplicationExitsOnSuspend", true}});
    EXPECT_FALSE(QZUtils::isMultitaskingApp());
    useBundle({{"UIApplicationExitsOnSuspend", "YES"}}); // not a number
    EXPECT_TRUE(QZUtils::isMultitaskingApp());
    DeviceProfile profile;
    profile.setOffers(DeviceProfile::kMultitasking, false);
    DeviceProfile::setCurrent(profile);
    // The bundle from before is still in force and just gave true, so the answer now comes from
    // the device, which has to offer multitasking too.
    EXPECT_FALSE(QZUtils::isMultitaskingApp());

    EXPECT_EQ(QZUtils::getDurationStringInMs(0.25), "250");
    EXPECT_EQ(QZUtils::getDurationStringInMs(1.5), "1500");
    // Seconds become whole milliseconds: 0.0004 s is 0.4 ms and gives 0, not a fraction.
    EXPECT_EQ(QZUtils::getDurationStringInMs(0.0004), "0");
}

TEST(QZUtilsBase64Test, StandardAndWebSafeForms) {
    struct Case {
        Data in;
        const char* standard;
        const char* webSafe;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{'f'}, "Zg==", "Zg"},       // 3n+1 bytes: "=="
        {{'f', 'o'}, "Zm8=", "Zm8"}, // 3n+2 bytes: "="
        {{'f', 'o', 'o'}, "Zm9v", "Zm9v"},
        {{'f', 'o', 'o', 'b'}, "Zm9vYg==", "Zm9vYg"},
        {{0xfb, 0xff}, "+/8=", "-_8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        EXPECT_EQ(QZUtils::base64StringFromData(c.in), c.standard);
        EXPECT_EQ(QZUtils::webSafeBase64StringFromData(c.in), c.webSafe);
    }
}

TEST_F(DeviceUtilitiesTest, HardwareModelAndUserLanguage) {
    useDevice(DeviceProfile::Kind::RetinaPad);
    EXPECT_EQ(QZUIDeviceHardware::platform(), "pad-retina");
    // Despite its name the result is a number, and 0 stands for a model that was not found.
    EXPECT_EQ(QZUIDeviceHardware::platformString(), 0); // not one of the table's models

    EXPECT_EQ(QZLocalizationLib::getUserLanguageSetting(), "en");
    EXPECT_FALSE(QZLocalizationLib::isTurkishLanguageSet());
    DeviceProfile profile;
    // The first language in the list counts; "en" in second place must not win.
    profile.setPreferredLanguages({"tr", "en"});
    DeviceProfile::setCurrent(profile);
    // Read again after the profile has changed, so unlike the backup support this answer is not
    // kept from the first call.
    EXPECT_EQ(QZLocalizationLib::getUserLanguageSetting(), "tr");
    EXPECT_TRUE(QZLocalizationLib::isTurkishLanguageSet());
    EXPECT_EQ(QZLocalizationLib::getUserLocale().languageCode(), "tr");
}
