// The tuftin program started as a user starts it, headless in a temporary home: the converter on a
// first start, then the kitten's scene; a second start at once; the launch options; a failed
// preparation. After launch the program silences its standard streams, so every check reads the
// files it leaves in the home.

#include "character/TuftinCharacterStatus.h"

#include "platform/core/CoreState.h"
#include "platform/core/Value.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::FileSystem;
using platform::testing::quoted;
using platform::testing::RunResult;
using platform::testing::runCommand;

class ProgramLaunchTest : public ::testing::Test {
protected:
    RunResult tuftin(const std::string& home, const std::string& arguments,
                     const std::string& bundle = TUFTIN_BUNDLE_DIR) const {
        // The installation id's keychain stays beside the test's homes.
        return runCommand("XDG_STATE_HOME=" + quoted(scratch.file("state")) + " " + quoted(TUFTIN_PROGRAM) +
                          " --headless --bundle " + quoted(bundle) + " --home " + quoted(home) + " " + arguments);
    }
    // The "AppLaunched" events of the home's analytics log, in order.
    static std::vector<platform::Dictionary> launches(const std::string& home) {
        std::vector<platform::Dictionary> found;
        std::istringstream lines(FileSystem::readText(home + "/analytics.jsonl").value_or(""));
        for (std::string line; std::getline(lines, line);) {
            const auto event = platform::Json::parse(line);
            if (event && (*event)["name"].asString() == "AppLaunched" && (*event)["args"].dictionary())
                found.push_back(*(*event)["args"].dictionary());
        }
        return found;
    }
    static std::optional<std::string> document(const std::string& home, const std::string& name) {
        return FileSystem::readText(home + "/Documents/" + name);
    }
    static std::string bundleVersion() {
        const auto info = platform::PropertyList::readFile(std::string(TUFTIN_BUNDLE_DIR) + "/Info.plist");
        return info ? (*info)["CFBundleVersion"].asString() : "";
    }
    static std::size_t entries(const std::string& folder) {
        std::error_code error;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder, error),
                                                      std::filesystem::directory_iterator()));
    }

    platform::testing::ScratchFolder scratch;
};

TEST_F(ProgramLaunchTest, AFirstStartPreparesThenLaunchesAndTheSecondLaunchesAtOnce) {
    const std::string home = scratch.file("home"), shot = scratch.file("first.png");
    const auto first = tuftin(home, "--device iphone --retina --seconds 5 --screenshot " + quoted(shot));
    ASSERT_EQ(first.status, 0) << first.output;

    EXPECT_EQ(document(home, "displayRes.txt"), "960");
    EXPECT_EQ(document(home, "bversion.txt"), bundleVersion());
    EXPECT_FALSE(bundleVersion().empty());
    ASSERT_EQ(launches(home).size(), 1u);
    EXPECT_EQ(launches(home).front().get("launchedVia").asString(), "homescreen");
    EXPECT_GT(entries(home + "/Documents/Animations/AnimationsTuftin"), 0u);
    EXPECT_GT(entries(home + "/Documents/SoundsTuftin"), 0u);
    const auto image = platform::Image::fromFile(shot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 960);

    const std::string marker = home + "/Documents/SoundsTuftin/puzzle_finished_short.wav";
    const auto before = std::filesystem::last_write_time(marker);
    const auto second = tuftin(home, "--device iphone --retina --seconds 2");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(std::filesystem::last_write_time(marker), before) << "nothing is prepared again";
    EXPECT_EQ(launches(home).size(), 2u);
}

// Nothing of the page helper is added to a launch: the warm helper is started once the scene is up
// and has drawn (a second later on its clock), never while a first start prepares the home.
TEST_F(ProgramLaunchTest, ThePageHelperStartsOnlyOnceTheSceneIsUp) {
    const std::string home = scratch.file("home"), started = scratch.file("helper-started");
    const std::string helper = scratch.file("helper");
    ASSERT_TRUE(FileSystem::writeTextAtomically(
        helper, "#!/bin/sh\necho started >> " + quoted(started) + "\nexec " +
                    quoted((std::filesystem::path(TUFTIN_PROGRAM).parent_path() / "tuftin-page").string()) + " \"$@\"\n"));
    ASSERT_EQ(::chmod(helper.c_str(), 0755), 0);
    const std::string withHelper = "TUFTIN_PAGE_HELPER=" + quoted(helper) + " ";
    struct Run {
        const char* name;
        const char* how; // headless on its own clock, or in a window on the real one
        bool helperStarted;
    };
    // The first start prepares the home, then launches and stops at once; the second runs on in a
    // window (SDL's offscreen driver) for seconds of real time.
    for (const Run& run : {Run{"a first start", "--headless --seconds 0.2", false},
                           Run{"a start that runs on", "--seconds 4", true}}) {
        SCOPED_TRACE(run.name);
        const auto result = runCommand(withHelper + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_STATE_HOME=" +
                                       quoted(scratch.file("state")) + " " + quoted(TUFTIN_PROGRAM) + " --bundle " +
                                       quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) +
                                       " --device iphone --retina " + run.how);
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(FileSystem::exists(started), run.helperStarted);
    }
    EXPECT_GT(entries(home + "/Documents/SoundsTuftin"), 0u) << "the first start prepared the home";
}

TEST_F(ProgramLaunchTest, LaunchOptionsSayHowTheAppWasOpened) {
    const std::string home = scratch.file("home");
    ASSERT_EQ(tuftin(home, "--seconds 1").status, 0);
    FileSystem::writeTextAtomically(scratch.file("badge.json"), R"({"aps":{"alert":"Hi","badge":1}})");
    FileSystem::writeTextAtomically(scratch.file("quiet.json"), R"({"aps":{"alert":"Hi"}})");
    const struct {
        std::string arguments;
        const char* launchedVia; // nullptr: no event
    } cases[] = {
        {"--push " + quoted(scratch.file("badge.json")), "notification"},
        {"--push " + quoted(scratch.file("quiet.json")), "homescreen"},
        {"--url 'qztuftin://info/web'", "grid"},
        {"--push " + quoted(scratch.file("quiet.json")) + " --url 'qztuftin://info/shop'", "grid"},
        {"--url 'not a url'", "homescreen"},
        {"--url 'fb1234567://authorize/#access_token=abc'", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::size_t before = launches(home).size();
        const auto run = tuftin(home, c.arguments + " --seconds 1");
        ASSERT_EQ(run.status, 0) << run.output;
        const auto after = launches(home);
        if (!c.launchedVia) {
            EXPECT_EQ(after.size(), before);
            continue;
        }
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.back().get("launchedVia").asString(), c.launchedVia);
    }
}

TEST_F(ProgramLaunchTest, ANonRetinaPhoneGetsTheLowResolutionFrames) {
    const std::string home = scratch.file("home");
    const auto run = tuftin(home, "--device iphone --seconds 5");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(document(home, "displayRes.txt"), "480");
    EXPECT_GT(entries(home + "/Documents/Animations/AnimationsTuftinLow"), 0u);
    EXPECT_FALSE(FileSystem::exists(home + "/Documents/Animations/AnimationsTuftin"));
    EXPECT_EQ(launches(home).size(), 1u);
}

TEST_F(ProgramLaunchTest, AllFourCareTasksOfAnEarlierRunRevealPuzzlePartsAndReportIt) {
    // The home holds a status whose four care tasks were done in an earlier run.
    platform::testing::TemporaryHome home;
    {
        auto earlier = TuftinCharacterStatus::loadStatus();
        earlier->setDidTuftinShower(true);
        earlier->setDidTuftinDriedHair(true);
        earlier->setDidTuftinWashTeeth(true);
        earlier->setDidTuftinUnrollPaper(true);
        earlier->saveNewStatusNow();
    }
    const std::string path = home.path().string();
    const auto run = tuftin(path, "--seconds 5");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(launches(path).size(), 1u);
    EXPECT_EQ(platform::testing::loggedEventCount(path, "PuzzleTileCompleted"), 1);
    // The tasks start over: the run saved the status with its flags cleared.
    const auto after = TuftinCharacterStatus::loadStatus();
    EXPECT_FALSE(after->didTuftinShower());
    EXPECT_FALSE(after->didTuftinUnrollPaper());
    platform::resetCoreStateForTesting();
}

// Push permission is the system's, kept across launches: granted at the launch that first asks
// (the second of an installation), it is what the next launch reports as the subscription.
TEST_F(ProgramLaunchTest, PushPermissionGrantedAtOneLaunchIsReportedByTheNext) {
    using platform::testing::MakerServer;
    MakerServer server(MakerServer::defaultFixtures());
    ASSERT_TRUE(server.start());
    const std::string home = scratch.file("home");
    const auto subscriptions = [&] {
        std::vector<std::string> found;
        for (const auto& event : platform::testing::loggedEvents(home))
            if (event.name == "PushNotifications2")
                found.push_back(event.args.get("subscribed").asString());
        return found;
    };
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        const auto run = tuftin(home, "--seconds 10 --server " + server.base());
        ASSERT_EQ(run.status, 0) << run.output;
        // The first launch asks nothing; the second asks and registers the token it is given.
        EXPECT_EQ(server.requests(MakerServer::kPushRoute).empty(), launch == 1);
        if (launch < 3) {
            EXPECT_TRUE(subscriptions().empty());
        }
    }
    EXPECT_EQ(subscriptions(), std::vector<std::string>{"7"});
}

TEST_F(ProgramLaunchTest, BadPushPayloadsEndTheRunWithOneLineAndCodeTwo) {
    FileSystem::writeTextAtomically(scratch.file("text.json"), "not json");
    FileSystem::writeTextAtomically(scratch.file("array.json"), "[1, 2]");
    const std::string cases[] = {scratch.file("missing.json"), scratch.file("text.json"), scratch.file("array.json"),
                                 scratch.path().string()};
    for (const auto& payload : cases) {
        SCOPED_TRACE(payload);
        const std::string home = scratch.file("home");
        const auto run = tuftin(home, "--push " + quoted(payload) + " --seconds 1");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(run.output.rfind("tuftin: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(payload), std::string::npos) << run.output;
        EXPECT_FALSE(FileSystem::exists(home + "/Documents"));
    }
}

// A microphone file is held whole at the device's rate: one at a rate no microphone records at (a
// 32 KB file at 1 Hz would grow to gigabytes) is refused, like one that is no sound file, with one
// line naming the file and saying why in words, and code 2.
TEST_F(ProgramLaunchTest, MicrophoneFilesNoMicrophoneRecordsAreRefusedWithOneLineNamingThem) {
    struct Case {
        const char* name;
        int rate; // 0: a text file
        const char* why;
    };
    const Case cases[] = {
        {"one-hertz.wav", 1, "1 Hz"},       {"below.wav", 7999, "7999 Hz"},
        {"lowest.wav", 8000, nullptr},      {"highest.wav", 192000, nullptr},
        {"above.wav", 192001, "192001 Hz"}, {"words.wav", 0, "not a sound file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mic = scratch.file(c.name);
        if (c.rate > 0)
            ASSERT_EQ(platform::testing::writeWav16(mic, std::vector<std::int16_t>(16000, 0), c.rate), 0);
        else
            ASSERT_TRUE(FileSystem::writeTextAtomically(mic, "just some words\n"));
        const auto run = tuftin(scratch.file("home"), "--mic " + quoted(mic) + " --seconds 0.5");
        if (!c.why) {
            EXPECT_EQ(run.status, 0) << run.output;
            continue;
        }
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(run.output.rfind("tuftin: cannot read microphone file '" + mic + "': ", 0), 0u)
            << run.output;
        EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
    }
}

TEST_F(ProgramLaunchTest, AFailedPreparationNeverLaunches) {
    // A bundle without its animation archive (every other entry of the generated one) is refused
    // before the home is made: one line that names what is missing.
    const std::string bundle = scratch.file("bundle");
    std::filesystem::create_directories(bundle);
    for (const auto& entry : std::filesystem::directory_iterator(TUFTIN_BUNDLE_DIR))
        if (entry.path().extension() != ".7z")
            std::filesystem::create_symlink(entry.path(), bundle + "/" + entry.path().filename().string());
    // A home whose temporary folder is a plain file.
    const std::string plainTmp = scratch.file("plain-tmp");
    std::filesystem::create_directories(plainTmp);
    FileSystem::writeTextAtomically(plainTmp + "/tmp", "not a folder");

    const std::string noArchiveHome = scratch.file("no-archive");
    const auto refused = tuftin(noArchiveHome, "--seconds 2", bundle);
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
    EXPECT_NE(refused.output.find("lacks AnimationsTuftin.7z"), std::string::npos) << refused.output;
    EXPECT_FALSE(FileSystem::exists(noArchiveHome));

    // A home whose temporary folder is a plain file: the preparation fails and nothing launches.
    const auto run = tuftin(plainTmp, "--seconds 2", TUFTIN_BUNDLE_DIR);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(launches(plainTmp).empty());
    EXPECT_FALSE(document(plainTmp, "displayRes.txt"));
    EXPECT_FALSE(FileSystem::exists(plainTmp + "/Documents/appSettings.plist"));
}

} // namespace
