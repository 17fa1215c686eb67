// Planning the start-up tasks from what is missing, per device, and the animation base folder
// that every launch sets.

#include "StartupTest.h"

#include "scene/animation/SoundAnimation.h"
#include "app/convert/QZAnimationConvertToLowResOperation.h"
#include "app/convert/QZAnimationExtractOperation.h"
#include "app/convert/QZMirrowUpdateResources.h"
#include "shell/foundation/QZOperation.h"
#include "app/convert/QZSoundsConvertOperation.h"
#include "shell/foundation/QZUtils.h"

#include "platform/foundation/files/FileSystem.h"

#include <algorithm>
#include <numeric>

using platform::FileSystem;

namespace {

// A plain copy of what the tests compare about a task, so expected plans can be written as tables
// without building operations.
struct PlannedTask {
    std::string name;
    float weight;
    // Names of the tasks that must finish first. The vectors are compared whole, so the order of
    // the dependencies counts too.
    std::vector<std::string> after;
};

// Dependencies are recorded by name, since the controller makes its own task objects and a test
// cannot know their pointers beforehand.
std::vector<PlannedTask> planOf(const QZConvertOnStartViewController& controller) {
    std::vector<PlannedTask> plan;
    for (const auto& task : controller.tasks()) {
        PlannedTask planned{task->name(), task->jobWeight(), {}};
        for (const auto& dependency : task->dependencies())
            planned.after.push_back(dependency->name());
        plan.push_back(std::move(planned));
    }
    return plan;
}

float totalWeight(const std::vector<PlannedTask>& plan) {
    // The start value is 0.0f because std::accumulate sums in the type of its start value; a plain
    // 0 would cut each partial sum to an integer.
    return std::accumulate(plan.begin(), plan.end(), 0.0f,
                           [](float sum, const auto& t) { return sum + t.weight; });
}

// These must equal the names the tasks report, since the plans are compared by name.
const std::string kSounds = "Sound conversion aac to wav task";
const std::string kExtract = "Animation extract task";
const std::string kLowRes = "Convert anim to low res task";
const std::string kUpgrade = "upgrade";

} // namespace

class ConvertOnStartPlanningTest : public StartupTest {};

TEST_F(ConvertOnStartPlanningTest, AFirstLaunchPlansEveryTaskForItsDevice) {
    struct Case {
        Kind kind;
        const char* name;
        std::vector<PlannedTask> plan;
        // The sum of the weights: 0.3 + 3.2 + 12.0 + 0.5 = 16.0 for the non-retina phone, and 0.3
        // + 1.0 + 0.5 = 1.8 for the others.
        float total;
        // The folder the animation engine reads from. On the non-retina phone it differs from
        // extractedTo: the archive is unpacked at full resolution into "AnimationsTuftin", while
        // the engine is pointed at "AnimationsTuftinLow".
        const char* deviceFolder;
        const char* extractedTo;
        const char* archive;
    };
    // Shared by the four devices that need no low-resolution copy. Sounds and extraction do not
    // wait for each other; the upgrade waits for both.
    const std::vector<PlannedTask> retinaPlan{
        {kSounds, 0.3f, {}}, {kExtract, 1.0f, {}}, {kUpgrade, 0.5f, {kSounds, kExtract}}};
    const Case cases[] = {
        {Kind::Phone,
         "non-retina phone",
         {{kSounds, 0.3f, {}},
          {kExtract, 3.2f, {}},
          {kLowRes, 12.0f, {kExtract}},
          {kUpgrade, 0.5f, {kSounds, kExtract, kLowRes}}},
         16.0f,
         "AnimationsTuftinLow",
         "AnimationsTuftin",
         "AnimationsTuftin.7z"},
        {Kind::RetinaPhone, "retina phone", retinaPlan, 1.8f, "AnimationsTuftin", "AnimationsTuftin",
         "AnimationsTuftin.7z"},
        {Kind::RetinaPhone4Inch, "4-inch phone", retinaPlan, 1.8f, "AnimationsTuftin", "AnimationsTuftin",
         "AnimationsTuftin.7z"},
        {Kind::Pad, "tablet", retinaPlan, 1.8f, "AnimationsTuftinIpad", "AnimationsTuftinIpad",
         "AnimationsTuftinIpad.7z"},
        {Kind::RetinaPad, "retina tablet", retinaPlan, 1.8f, "AnimationsTuftinIpad", "AnimationsTuftinIpad",
         "AnimationsTuftinIpad.7z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.kind);
        // The scene state is shared between the passes, so it is reset before the next device's
        // controller is made.
        SceneGlobals::resetForTesting();
        // Creating the controller plans the tasks but runs none of them, so the sounds and frames
        // are still missing when the next device is tried.
        auto controller = QZConvertOnStartViewController::create();
        ASSERT_TRUE(controller->hasTasksToDo());

        const auto plan = planOf(*controller);
        // Stops on a different length, because the loop indexes the expected plan by the size of
        // the real one.
        ASSERT_EQ(plan.size(), c.plan.size());
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].name, c.plan[i].name);
            EXPECT_FLOAT_EQ(plan[i].weight, c.plan[i].weight);
            EXPECT_EQ(plan[i].after, c.plan[i].after) << plan[i].name;
        }
        EXPECT_NEAR(totalWeight(plan), c.total, 1e-5);

        EXPECT_EQ(SoundAnimation::getAnimationsFolderFullPath(),
                  documents("Animations/") + c.deviceFolder + "/");
        // The base folder is there right after planning, before any extraction has run.
        EXPECT_TRUE(FileSystem::isDirectory(documents("Animations")));
        // Extraction is the second task in both kinds of plan, so a fixed index serves all five
        // devices.
        auto extract = std::dynamic_pointer_cast<QZAnimationExtractOperation>(controller->tasks()[1]);
        ASSERT_NE(extract, nullptr);
        EXPECT_EQ(extract->destinationPath(), documents("Animations/") + c.extractedTo);
        EXPECT_EQ(extract->archivePath(), std::string(TUFTIN_BUNDLE_DIR) + "/" + c.archive);
    }
}

TEST_F(ConvertOnStartPlanningTest, OnlyTheMissingUpdateMarkerPlansTheUpgradeAlone) {
    useDevice(Kind::RetinaPhone);
    // With the sounds and the frames folder in place, neither conversion nor extraction is
    // planned. What remains missing is the marker file that the next test writes.
    FileSystem::createDirectories(documents("SoundsTuftin"));
    FileSystem::createDirectories(documents("Animations/AnimationsTuftin"));
    auto controller = QZConvertOnStartViewController::create();
    ASSERT_TRUE(controller->hasTasksToDo());
    const auto plan = planOf(*controller);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].name, kUpgrade);
    EXPECT_FLOAT_EQ(plan[0].weight, 0.5f);
    // The upgrade depends on the other tasks just when they are planned as well; here it stands
    // alone and can start at once.
    EXPECT_TRUE(plan[0].after.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<QZMirrowUpdateResources>(controller->tasks()[0]));
}

TEST_F(ConvertOnStartPlanningTest, NothingMissingPlansNothingAndStillSetsTheAnimationFolder) {
    useDevice(Kind::Phone);
    FileSystem::createDirectories(documents("SoundsTuftin"));
    // This file is the marker: with the sounds folder alone the upgrade would still be planned.
    ASSERT_TRUE(FileSystem::writeTextAtomically(documents("SoundsTuftin/puzzle_finished_short.wav"), "x"));
    // For this phone the low-resolution folder is enough. The full-resolution one does not exist
    // here, and still no extraction is planned.
    FileSystem::createDirectories(documents("Animations/AnimationsTuftinLow"));
    auto controller = QZConvertOnStartViewController::create();
    EXPECT_FALSE(controller->hasTasksToDo());
    EXPECT_TRUE(controller->tasks().empty());
    // The engine's folder must be set on this path too, since no task will run that could set it
    // later.
    EXPECT_EQ(SoundAnimation::getAnimationsFolderFullPath(), documents("Animations/AnimationsTuftinLow/"));
}

TEST_F(ConvertOnStartPlanningTest, WithoutTheBackupMarkTheResourcesLiveInCaches) {
    platform::DeviceProfile profile(Kind::RetinaPhone);
    // A device that cannot exclude files from the backup; the generated folders then belong in the
    // caches and not in Documents.
    profile.setOffers(platform::DeviceProfile::kExcludedFromBackupKey, false);
    platform::DeviceProfile::setCurrent(profile);
    // Comes after the profile is replaced, so that shell state from the earlier device does not
    // carry over into the planning.
    resetShellStateForTesting();
    auto controller = QZConvertOnStartViewController::create();
    ASSERT_TRUE(controller->hasTasksToDo());
    const std::string caches = platform::Sandbox::cachesPath();
    EXPECT_EQ(QZConvertOnStartViewController::getAnimationsFolder(), caches + "/Animations");
    EXPECT_EQ(SoundAnimation::getAnimationsFolderFullPath(), caches + "/Animations/AnimationsTuftin/");
    EXPECT_EQ(QZSoundsConvertOperation::soundResourcesPath(), caches + "/SoundsTuftin");
}

TEST_F(ConvertOnStartPlanningTest, OnlyANonRetinaPhoneHasNative480Resolution) {
    // Being non-retina is not enough: the plain tablet also expects false.
    const std::pair<Kind, bool> cases[] = {
        {Kind::Phone, true}, {Kind::RetinaPhone, false}, {Kind::RetinaPhone4Inch, false},
        {Kind::Pad, false},  {Kind::RetinaPad, false},
    };
    for (const auto& [kind, native] : cases) {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
        EXPECT_EQ(QZConvertOnStartViewController::hasNative480Res(), native);
    }
}

TEST_F(ConvertOnStartPlanningTest, TheFullResolutionFolderDropsLowFromTheFolderNameOnly) {
    // Just the last folder name is edited, and each "Low" in it goes: "AnimationsLowTuftinLow"
    // becomes "AnimationsTuftin". A trailing slash is dropped as well.
    const std::pair<const char*, const char*> cases[] = {
        {"/h/Documents/Animations/AnimationsTuftinLow/", "/h/Documents/Animations/AnimationsTuftin"},
        {"/h/Documents/Animations/AnimationsTuftin/", "/h/Documents/Animations/AnimationsTuftin"},
        // A home that happens to hold "Low" stays where it is.
        {"/tmp/LowSpace.Low/Documents/Animations/AnimationsTuftinLow",
         "/tmp/LowSpace.Low/Documents/Animations/AnimationsTuftin"},
        {"AnimationsLowTuftinLow", "AnimationsTuftin"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(QZAnimationExtractOperation::fullResolutionFolder(path), expected) << path;
}

TEST_F(ConvertOnStartPlanningTest, BackupStateMovesTheGeneratedFoldersToStorage) {
    useDevice(Kind::RetinaPhone);
    const std::string caches = platform::Sandbox::cachesPath();
    // Puts the generated folders where a device without the backup mark would keep them, so there
    // is something to move.
    FileSystem::createDirectories(caches + "/SoundsTuftin");
    ASSERT_TRUE(FileSystem::writeTextAtomically(caches + "/SoundsTuftin/a.wav", "a"));
    FileSystem::createDirectories(caches + "/Animations/AnimationsTuftin");

    QZConvertOnStartViewController::manageDoNotBackupState();

    // Reading the text back shows that the files came along with their content, not just the
    // folder.
    EXPECT_EQ(FileSystem::readText(documents("SoundsTuftin/a.wav")), "a");
    EXPECT_TRUE(FileSystem::isDirectory(documents("Animations/AnimationsTuftin")));
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(documents("SoundsTuftin")));
    // The mark is checked on the base folder "Animations", the parent of the folder that holds the
    // frames.
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(documents("Animations")));
    // The old folder must be gone: the sounds are moved, not copied, so they do not take up space
    // twice.
    EXPECT_FALSE(FileSystem::exists(caches + "/SoundsTuftin"));
}
