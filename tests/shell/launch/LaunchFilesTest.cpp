// The display and version marker files of the launch: what a first launch, an unchanged, an
// updated and a re-displayed installation do to the cached grid and the grid and news refresh.

#include "LaunchFixture.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/news/QZNews.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"

namespace {

using platform::DeviceProfile;

// One installation as the launch finds it, and what must hold afterwards. An empty optional means
// that the marker file isn't written at all. The three flags follow from the markers: the grid
// goes when the stored version isn't "1.4" or is missing, the display counts as changed when a
// stored value differs, and the refresh is forced when either holds.
struct Case {
    const char* name;
    DeviceProfile::Kind device;
    std::optional<std::string> storedDisplay;
    std::optional<std::string> storedVersion;
    const char* display;
    bool displayChanged;
    bool gridDeleted;
    bool refreshForced;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class LaunchFilesTest : public LaunchFixture, public ::testing::WithParamInterface<Case> {
protected:
    // A file aged by the refresh carries a date in 2001; a fresh one the clock's.
    static bool isAged(const std::string& path) {
        const auto date = platform::FileSystem::modificationDate(path);
        // A missing file has no date and so reads as not aged. The limit is 365 * 86400 = 31536000
        // seconds before the manual clock, which puts it in March 2013.
        return date && *date < platform::Clock::shared().now() - 365 * 86400.0;
    }
};

TEST_P(LaunchFilesTest, MarkerFilesDecideTheGridFileAndTheRefresh) {
    const Case& c = GetParam();
    DeviceProfile::setCurrent(DeviceProfile(c.device));
    if (c.storedDisplay)
        writeDocument("displayRes.txt", *c.storedDisplay);
    if (c.storedVersion)
        writeDocument("bversion.txt", *c.storedVersion);
    // The grid file exists beforehand in each case, so its absence afterwards shows that the
    // launch removed it.
    writeDocument("Grid2.json", "{}");
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZNews::newsFilePath(), "news"));

    EXPECT_TRUE(launch());

    EXPECT_EQ(delegate()->didDisplayTypeChange(), c.displayChanged);
    EXPECT_EQ(readDocument("displayRes.txt"), c.display);
    EXPECT_EQ(readDocument("bversion.txt"), kBundleVersion);
    EXPECT_EQ(platform::FileSystem::exists(QZAppsGrid::dataFilePath()), !c.gridDeleted);
    EXPECT_EQ(isAged(QZNews::newsFilePath()), c.refreshForced);
    // A deleted grid would read as not aged and contradict refreshForced, so its age is compared
    // just when the file is kept.
    if (!c.gridDeleted) {
        EXPECT_EQ(isAged(QZAppsGrid::dataFilePath()), c.refreshForced);
    }
}

// A missing display marker alone changes nothing, as PhoneFirstLaunch shows, while a missing
// version acts like an old one. FourInchPhone expects the same "960" as RetinaPhone, so that move
// is no display change.
INSTANTIATE_TEST_SUITE_P(
    Launches, LaunchFilesTest,
    ::testing::Values(
        Case{"FirstLaunch", DeviceProfile::Kind::RetinaPhone, std::nullopt, std::nullopt, "960", false, true, true},
        Case{"Unchanged", DeviceProfile::Kind::RetinaPhone, "960", "1.4", "960", false, false, false},
        Case{"NewVersion", DeviceProfile::Kind::RetinaPhone, "960", "1.3", "960", false, true, true},
        Case{"NewDisplay", DeviceProfile::Kind::RetinaPhone, "480", "1.4", "960", true, false, true},
        Case{"OnlyTheVersionMissing", DeviceProfile::Kind::Pad, "1024", std::nullopt, "1024", false, true, true},
        Case{"PhoneFirstLaunch", DeviceProfile::Kind::Phone, std::nullopt, "1.4", "480", false, false, false},
        Case{"RetinaTabletFromPhone", DeviceProfile::Kind::RetinaPad, "960", "1.4", "1024", true, false, true},
        Case{"FourInchPhone", DeviceProfile::Kind::RetinaPhone4Inch, "960", "1.4", "960", false, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
