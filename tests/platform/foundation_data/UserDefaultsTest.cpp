/*
 * Checks that preferences written to a property list file are found again by a restarted store,
 * and where the sandbox keeps that file. The store is shared through UserDefaults::standard(), so
 * a test that needs proof of a save calls synchronize(), then restart(), and fetches the store
 * again. The fixture's home_ links the two subjects, since the preferences file lies below it in
 * Library/Preferences.
 */
#include "DataFixture.h"

#include "platform/foundation/data/PropertyList.h"
#include "platform/testing/media/DamagedLists.h"

using namespace platform;

namespace {
class UserDefaultsTest : public DataFixture {};
} // namespace

TEST_F(UserDefaultsTest, MissingKeyDiffersFromStoredFalseOrZero) {
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.objectForKey("fblp").has_value());
    // The typed getters answer false or 0 for a missing key, so absence shows only through hasKey
    // or an empty objectForKey.
    EXPECT_FALSE(defaults.boolForKey("fblp"));
    EXPECT_EQ(defaults.doubleForKey("fsats"), 0);
    defaults.setBool("fblp", false);
    defaults.setDouble("fsats", 0);
    EXPECT_TRUE(defaults.hasKey("fblp"));
    EXPECT_EQ(defaults.objectForKey("fsats"), Value(0.0));
    defaults.setObject("fblp", Value()); // a null value removes the key
    EXPECT_FALSE(defaults.hasKey("fblp"));
    defaults.setInteger("n", 42);
    // A number converts to text when asked for as a string, but an array has no string form and
    // gives nothing.
    EXPECT_EQ(defaults.stringForKey("n"), "42");
    defaults.setObject("list", Array{1});
    EXPECT_FALSE(defaults.stringForKey("list").has_value());
}

TEST_F(UserDefaultsTest, SynchronizedValuesSurviveRestart) {
    const Value values = Dictionary{
        {"b", true}, {"i", std::int64_t{-7000000000}}, {"d", 123.5}, {"s", "caf\xC3\xA9"},
        {"list", Array{"a", 1}}, {"dict", Dictionary{{"k", Data{1, 2}}}}, {"date", Date{1e8}},
    };
    {
        auto& defaults = UserDefaults::standard();
        for (const auto& [key, value] : *values.dictionary())
            defaults.setObject(key, value);
        defaults.setString("temporary", "x");
        defaults.removeObject("temporary");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(defaults.filePath(), home_ + "/Library/Preferences/tuftin.plist");
        // Set after the save and never synchronized, so it must be gone after restart(). That also
        // shows the values compared below came from the file and not from memory.
        defaults.setString("unsaved", "lost");
    }
    restart();
    auto& defaults = UserDefaults::standard();
    for (const auto& [key, value] : *values.dictionary())
        EXPECT_EQ(defaults.objectForKey(key), value) << key;
    EXPECT_FALSE(defaults.hasKey("temporary"));
    EXPECT_FALSE(defaults.hasKey("unsaved"));
    // Stored as a binary property list.
    const auto bytes = FileSystem::readFile(defaults.filePath());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 6), "bplist");
}

TEST_F(UserDefaultsTest, UnreadableFileIsSetAsideNotOverwritten) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // This parses as a valid list, but its root is an array and so holds no keys to look up.
    const Data arrayList = PropertyList::serialize(Array{1, 2}, PropertyList::Format::Xml);
    const Data nulKey = platform::testing::propertyListWithNulKey();
    const Case cases[] = {{"garbage", "\x01\x02 not a list"},
                          {"not a dictionary", std::string(arrayList.begin(), arrayList.end())},
                          {"a key holding U+0000", std::string(nulKey.begin(), nulKey.end())}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Sandbox::preferencesPath() + "/tuftin.plist";
        // Every case uses the same file names, so the previous round's copy is removed to make
        // sure the one checked below is new.
        FileSystem::removeItem(file + ".corrupt-1");
        ASSERT_TRUE(FileSystem::writeTextAtomically(file, c.contents));
        restart();
        auto& defaults = UserDefaults::standard();
        EXPECT_FALSE(defaults.hasKey("anything"));
        // The damaged bytes are already under the new name before anything is saved, so a later
        // save cannot destroy them.
        EXPECT_EQ(FileSystem::readText(file + ".corrupt-1"), c.contents);
        defaults.setInteger("fresh", 1);
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(FileSystem::readText(file + ".corrupt-1"), c.contents);
        restart();
        EXPECT_EQ(UserDefaults::standard().integerForKey("fresh"), 1);
    }
}

TEST_F(UserDefaultsTest, FailedSaveIsRetriedByTheNextSynchronize) {
    auto& defaults = UserDefaults::standard();
    defaults.setInteger("count", 5);
    FileSystem::Faults faults;
    // The preferences file lies under home_, so this makes its save fail.
    faults.failUnder = {home_};
    FileSystem::setFaults(faults);
    EXPECT_FALSE(defaults.synchronize());
    FileSystem::resetFaults();
    // Nothing is set between the two calls. The 5 can reach the disk only if the failed save left
    // the change pending.
    EXPECT_TRUE(defaults.synchronize());
    restart();
    EXPECT_EQ(UserDefaults::standard().integerForKey("count"), 5);
}

TEST_F(UserDefaultsTest, SandboxFoldersAreMadeOnFirstUse) {
    EXPECT_EQ(Sandbox::home(), home_);
    // This has to run before documentsPath(), because asking for the path is what creates the
    // folder.
    EXPECT_FALSE(FileSystem::exists(home_ + "/Documents"));
    EXPECT_EQ(Sandbox::documentsPath(), home_ + "/Documents");
    EXPECT_EQ(Sandbox::cachesPath(), home_ + "/Library/Caches");
    EXPECT_EQ(Sandbox::preferencesPath(), home_ + "/Library/Preferences");
    EXPECT_EQ(Sandbox::temporaryPath(), home_ + "/tmp");
    for (const char* folder : {"Documents", "Library/Caches", "Library/Preferences", "tmp"})
        EXPECT_TRUE(FileSystem::isDirectory(home_ + "/" + folder)) << folder;
    // The trailing slash must not show up doubled in the paths built from this home.
    Sandbox::setHome(home_ + "/other/");
    EXPECT_EQ(Sandbox::documentsPath(), home_ + "/other/Documents");
}

TEST_F(UserDefaultsTest, DefaultHomeFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. The pointer's null test is
    // still needed at the end to tell an unset variable from an empty one.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/user", 1);
    // EXPECT carries on after a failure, so the environment is put back either way.
    EXPECT_EQ(Sandbox::defaultHome(), "/data/user/tuftin");
    ::setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored
    EXPECT_NE(Sandbox::defaultHome(), "relative/tuftin");
    if (saved)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}
