/*
 * Checks a keychain kept in a file, and the device identifiers stored in it, by calling the static
 * functions and then looking at the folder on disk. The folder, the switch that makes writes fail
 * and the current device profile are state of the whole process, so the fixture gives each test a
 * folder of its own and resets the keychain and the profile afterwards. Calling resetForTesting()
 * and then setDirectory() with the same folder plays a new run of the app over the same file. The
 * last test forks real processes to write to one file together.
 */
#include "platform/security/Keychain.h"
#include "platform/security/DeviceIdentity.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/data/Uuid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

Data bytes(std::string_view s) {
    return Data(s.begin(), s.end());
}

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // folder. Whatever an earlier process with the same id left there is removed before use.
        root_ = fs::temp_directory_path() / ("tuftin-keychain-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // Beside the temporary home, as the keychain lives outside the app home.
        Keychain::setDirectory((root_ / "keychain").string());
    }
    void TearDown() override {
        Keychain::resetForTesting();
        DeviceProfile::resetCurrent();
        fs::remove_all(root_);
    }
    // Gives the raw file, so tests can see how items are stored and whether a failed write touched
    // anything. A file that cannot be opened reads as an empty string.
    std::string fileText() {
        std::ifstream in(Keychain::filePath());
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Sorted because a directory iterator promises no order. The keychain folder must exist, or
    // the iterator throws.
    std::vector<std::string> setAsideFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(root_ / "keychain"))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path root_;
};

} // namespace

TEST_F(KeychainTest, ItemsPersistPerServiceAccountAndGroup) {
    EXPECT_FALSE(Keychain::find("svc", "base3", "grp"));
    EXPECT_TRUE(Keychain::add({"svc", "base3", "grp", bytes("first")}));
    EXPECT_FALSE(Keychain::add({"svc", "base3", "grp", bytes("again")})); // already there
    EXPECT_FALSE(Keychain::update({"svc", "other", "grp", bytes("x")}));  // not there
    EXPECT_TRUE(Keychain::add({"svc", "base3", "other-group", bytes("group two")}));
    // set() stores an item whether or not it is there, where add() needs it absent and update()
    // needs it present. The value holds 0 and 255 to show that it is kept as bytes, not as text
    // ending at a zero.
    EXPECT_TRUE(Keychain::set({"svc", "vbase3", "grp", Data{0, 1, 2, 255}}));
    EXPECT_TRUE(Keychain::update({"svc", "base3", "grp", bytes("second")}));

    // Every call reads the file: a fresh start of the folder sees the same items.
    Keychain::resetForTesting();
    Keychain::setDirectory((root_ / "keychain").string());
    EXPECT_EQ(Keychain::find("svc", "base3", "grp"), bytes("second"));
    EXPECT_EQ(Keychain::find("svc", "base3", "other-group"), bytes("group two"));
    EXPECT_EQ(Keychain::find("svc", "vbase3", "grp"), (Data{0, 1, 2, 255}));
    EXPECT_FALSE(Keychain::find("other-svc", "base3", "grp"));

    // Removing one item leaves the one that differs only in its access group; a second removal
    // finds nothing and says so.
    EXPECT_TRUE(Keychain::remove("svc", "base3", "grp"));
    EXPECT_FALSE(Keychain::remove("svc", "base3", "grp"));
    EXPECT_FALSE(Keychain::find("svc", "base3", "grp"));
    EXPECT_TRUE(Keychain::find("svc", "base3", "other-group"));
}

TEST_F(KeychainTest, FileIsPrivateAndOutsideTheHome) {
    ASSERT_TRUE(Keychain::set({"svc", "acc", "", bytes("secret")}));
    struct stat st;
    ASSERT_EQ(::stat(Keychain::filePath().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(Keychain::directory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fileText().find("secret"), std::string::npos); // stored as base64, not plain
    // No temporary file is left behind; the lock file the runs share is private too.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(root_ / "keychain"))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"keychain.json", "keychain.lock"}));
    ASSERT_EQ(::stat((root_ / "keychain" / "keychain.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(KeychainTest, DefaultDirectoryFollowsXdgStateHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied into a string because the pointer from getenv may no longer hold after setenv changes
    // the variable.
    std::string savedValue = saved ? saved : "";
    setenv("XDG_STATE_HOME", "/srv/state", 1);
    EXPECT_EQ(Keychain::defaultDirectory(), "/srv/state/tuftin-keychain");
    setenv("XDG_STATE_HOME", "relative", 1); // not absolute: ignored, as the XDG rules say
    // The 29 characters are the length of the expected ending, so the home folder before it, which
    // differs between machines, stays out of the comparison.
    EXPECT_EQ(Keychain::defaultDirectory().substr(Keychain::defaultDirectory().size() - 29),
              "/.local/state/tuftin-keychain");
    // A variable that was not set must be unset again; setting it to an empty string would be a
    // different state for later tests.
    if (saved)
        setenv("XDG_STATE_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

TEST_F(KeychainTest, CorruptFileIsSetAsideNotOverwritten) {
    // Four kinds of damage: text that is no JSON, an item without its other fields, a value that
    // is not base64, and a list where an object is expected.
    for (const char* corrupt : {"{not json", R"({"items":[{"service":"s"}]})", R"({"items":[{"service":"s",
        "account":"a","accessGroup":"","value":"!!!"}]})",
                                R"([1,2])"}) {
        SCOPED_TRACE(corrupt);
        fs::create_directories(root_ / "keychain");
        std::ofstream(Keychain::filePath()) << corrupt;
        // A mere lookup already moves the damaged file away, so the path is free afterwards and
        // the content can be compared under its new name.
        EXPECT_FALSE(Keychain::find("s", "a", "")); // reads as empty
        EXPECT_FALSE(fs::exists(Keychain::filePath()));
        ASSERT_EQ(setAsideFiles().size(), 1u);
        std::ifstream in(root_ / "keychain" / setAsideFiles().front());
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, corrupt);
        // Empties the folder so that the next kind of damage again leaves exactly one file set
        // aside.
        fs::remove_all(root_ / "keychain");
    }
    // A second damaged file takes the next free name; new items go to a new file.
    fs::create_directories(root_ / "keychain");
    std::ofstream(Keychain::filePath()) << "one";
    // set() reads the file first, sets the damaged one aside and then writes a new file holding
    // only this item.
    EXPECT_TRUE(Keychain::set({"s", "a", "", bytes("v")}));
    // Damages the good file just written, so the value "v" goes aside with it and only "w" can be
    // found at the end.
    std::ofstream(Keychain::filePath()) << "two";
    EXPECT_TRUE(Keychain::set({"s", "a", "", bytes("w")}));
    EXPECT_EQ(setAsideFiles(),
              (std::vector<std::string>{"keychain.json.corrupt-1", "keychain.json.corrupt-2"}));
    EXPECT_EQ(Keychain::find("s", "a", ""), bytes("w"));
}

TEST_F(KeychainTest, FailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(Keychain::set({"s", "a", "", bytes("old")}));
    std::string before = fileText();
    Keychain::setFailsWrites(true);
    EXPECT_FALSE(Keychain::set({"s", "a", "", bytes("new")}));
    EXPECT_FALSE(Keychain::add({"s", "b", "", bytes("new")}));
    EXPECT_FALSE(Keychain::remove("s", "a", ""));
    // Comparing the whole text shows that the three refused calls neither emptied the file nor
    // wrote part of it.
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(Keychain::find("s", "a", ""), bytes("old")); // reading still works
    Keychain::setFailsWrites(false);
    EXPECT_TRUE(Keychain::set({"s", "a", "", bytes("new")}));
}

TEST_F(KeychainTest, DeviceIdentifiersAreStableUuids) {
    auto vendor = DeviceIdentity::vendorIdentifier();
    auto advertising = DeviceIdentity::advertisingIdentifier();
    ASSERT_TRUE(vendor && advertising);
    EXPECT_TRUE(Uuid::isValid(*vendor));
    EXPECT_TRUE(Uuid::isValid(*advertising));
    // A valid identifier without the lower-case letters a to f has its hex digits in capitals.
    EXPECT_EQ(vendor->find_first_of("abcdef"), std::string::npos);
    EXPECT_NE(*vendor, *advertising);
    EXPECT_EQ(DeviceIdentity::vendorIdentifier(), vendor);

    // A new run with the same keychain folder finds the same ids.
    Keychain::resetForTesting();
    Keychain::setDirectory((root_ / "keychain").string());
    EXPECT_EQ(DeviceIdentity::vendorIdentifier(), vendor);
    EXPECT_EQ(DeviceIdentity::advertisingIdentifier(), advertising);

    // Another keychain folder is another device.
    Keychain::setDirectory((root_ / "other-keychain").string());
    // The folder changes here without a reset, so an identifier already given out must not carry
    // over to another folder.
    EXPECT_NE(DeviceIdentity::vendorIdentifier(), vendor);
}

TEST_F(KeychainTest, IdentifiersStayForTheRunWhenTheyCannotBeStored) {
    Keychain::setFailsWrites(true);
    auto vendor = DeviceIdentity::vendorIdentifier();
    ASSERT_TRUE(vendor);
    // Nothing reached the disk, so the second call can only match if the identifier is held in
    // memory for the run.
    EXPECT_EQ(DeviceIdentity::vendorIdentifier(), vendor);
    EXPECT_FALSE(fs::exists(Keychain::filePath()));
}

TEST_F(KeychainTest, DamagedStoredIdentifierIsReplaced) {
    ASSERT_TRUE(Keychain::set(
        {DeviceIdentity::kKeychainService, DeviceIdentity::kVendorAccount, "", bytes("not-a-uuid")}));
    auto vendor = DeviceIdentity::vendorIdentifier();
    ASSERT_TRUE(vendor);
    EXPECT_TRUE(Uuid::isValid(*vendor));
    // The replacement is written back under the same service and account; otherwise the next run
    // would meet the damaged value again.
    EXPECT_EQ(Keychain::find(DeviceIdentity::kKeychainService, DeviceIdentity::kVendorAccount, ""),
              bytes(*vendor));

    // A planted id is what the platform answers in a later run (the all-zero one included).
    const std::string zero = "00000000-0000-0000-0000-000000000000";
    ASSERT_TRUE(
        Keychain::set({DeviceIdentity::kKeychainService, DeviceIdentity::kVendorAccount, "", bytes(zero)}));
    Keychain::resetForTesting();
    Keychain::setDirectory((root_ / "keychain").string());
    EXPECT_EQ(DeviceIdentity::vendorIdentifier(), zero);
}

TEST_F(KeychainTest, NoIdentifiersWhereThePlatformLacksThem) {
    DeviceProfile old;
    old.setOffers(DeviceProfile::kVendorIdentifier, false);
    old.setOffers(DeviceProfile::kAdvertisingIdentifier, false);
    DeviceProfile::setCurrent(old);
    EXPECT_FALSE(DeviceIdentity::vendorIdentifier());
    EXPECT_FALSE(DeviceIdentity::advertisingIdentifier());
    // Asking on such a device must create nothing in the keychain either, not just return empty.
    EXPECT_FALSE(fs::exists(Keychain::filePath()));

    // The tracking switch is on by default, also for this profile without identifiers, and
    // resetForTesting() turns it back on.
    EXPECT_TRUE(DeviceIdentity::isAdvertisingTrackingEnabled());
    DeviceIdentity::setAdvertisingTrackingEnabled(false);
    EXPECT_FALSE(DeviceIdentity::isAdvertisingTrackingEnabled());
    Keychain::resetForTesting();
    EXPECT_TRUE(DeviceIdentity::isAdvertisingTrackingEnabled());
}

// Runs on other homes share the keychain file: each writes its own tokens at the same time as the
// others, and none of them may drop another's.
TEST_F(KeychainTest, RunsWritingAtOnceKeepEachOthersItems) {
    constexpr int kRuns = 4;
    constexpr int kItemsPerRun = 25;
    std::vector<pid_t> runs;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child inherits the folder chosen in SetUp, so all four processes write to the same
        // file. It leaves through _exit, which skips the exit handlers and buffered output copied
        // from the parent, and so never runs on into the rest of the test.
        if (pid == 0) {
            bool stored = true;
            // set() stands before the && so that it is still called after an earlier failure; the
            // other way round, one failed item would skip those after it.
            for (int item = 0; item < kItemsPerRun; ++item)
                stored = Keychain::set({"svc", "run" + std::to_string(run) + "-" + std::to_string(item), "",
                                        bytes("token")}) &&
                         stored;
            ::_exit(stored ? 0 : 1);
        }
        runs.push_back(pid);
    }
    // Waits for every child before counting, since items still being written would look lost. A
    // child ended by a signal fails WIFEXITED and counts as a failed write.
    for (const pid_t pid : runs) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run's write failed";
    }
    // Each write has to read the file, add an item and write it back. Were two runs to do so from
    // the same old content, the later would drop the earlier one's item and the sum over the 100
    // lookups would not be 0.
    int missing = 0;
    for (int run = 0; run < kRuns; ++run)
        for (int item = 0; item < kItemsPerRun; ++item)
            missing +=
                Keychain::find("svc", "run" + std::to_string(run) + "-" + std::to_string(item), "") ? 0 : 1;
    EXPECT_EQ(missing, 0) << "items lost of " << kRuns * kItemsPerRun;
}
