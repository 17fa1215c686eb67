#include "app/TuftinProgram.h"
#include "app/LaunchBundleCheck.h"

#include "ads/AdsGlobals.h"
#include "character/MirrowViewController.h"
#include "marketing/MarketingState.h"
#include "marketing/analytics/QZAnalitics.h"
#include "minigames/MinigamesGlobals.h"
#include "scene/SceneGlobals.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/SharingGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/QZUINavigationController.h"
#include "app/AppState.h"
#include "shell/VessioAppDelegate.h"
#include "store/StoreGlobals.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/graphics/Image.h"
#include "platform/testing/MachineSlowness.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace platform;

namespace {

class TuftinProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousHome_ = Sandbox::home();
        scope_ = std::make_unique<ManualClockScope>();
    }
    void TearDown() override {
        scope_.reset();
        forgetRun();
        DeviceProfile::resetCurrent();
        Bundle::resetMain();
        Sandbox::setHome(previousHome_);
    }
    // Each run stands for a new process: the once-per-run state goes.
    static void forgetRun() {
        SceneGlobals::resetForTesting();
        AnimRecording::resetForTesting();
        AudioSystem::resetForTesting();
        resetAppStateForTesting();
        ShellGlobals::resetForTesting();
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        AdsGlobals::resetForTesting();
        SharingGlobals::resetForTesting();
        resetMarketingStateForTesting();
        QZAnalitics::resetForTesting();
        NotificationCenter::resetDefault();
        resetUiStateForTesting();
        Services::reset();
    }
    // The launch silences the standard streams: here it only counts.
    int run(TuftinProgram& program, std::vector<std::string> args) {
        Application::shared().setStandardStreamsSilencer([this] { ++silenced; });
        args.insert(args.begin(), {"--home", folder.file("home"), "--headless", "--bundle", TUFTIN_BUNDLE_DIR});
        return program.run(args);
    }
    // The kitten's scene at the root of the navigation controller.
    std::shared_ptr<MirrowViewController> scene(const TuftinProgram& program) {
        const auto delegate = program.delegate();
        if (!delegate || !delegate->navController() ||
            std::static_pointer_cast<ViewController>(delegate->navController()) != program.rootViewController())
            return nullptr;
        return std::dynamic_pointer_cast<MirrowViewController>(delegate->navController()->viewControllers().front());
    }
    std::string writeScript(const std::string& text) {
        const auto path = folder.file("script.txt");
        FileSystem::writeTextAtomically(path, text);
        return path;
    }

    platform::testing::ScratchFolder folder;
    int silenced = 0;

private:
    std::string previousHome_;
    std::unique_ptr<ManualClockScope> scope_;
};

TEST_F(TuftinProgramTest, HeadlessRunsRenderTheSceneAtEachDevicesPixelSize) {
    struct Case {
        std::vector<std::string> device;
        int width;
        int height;
    };
    const Case cases[] = {
        {{"--device", "iphone"}, 320, 480},   {{"--device", "iphone", "--retina"}, 640, 960},
        {{"--device", "iphone5"}, 640, 1136}, {{}, 640, 1136},
        {{"--device", "ipad"}, 768, 1024},    {{"--device", "ipad", "--retina"}, 1536, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        forgetRun();
        TuftinProgram program;
        const auto shot = folder.file("shot.png");
        std::vector<std::string> args = c.device;
        args.insert(args.end(), {"--seconds", "0.5", "--screenshot", shot});
        ASSERT_EQ(run(program, args), 0);
        EXPECT_TRUE(program.ranHeadless());
        auto image = Image::fromFile(shot);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        EXPECT_NE(scene(program), nullptr);
    }
}

TEST_F(TuftinProgramTest, AScriptedTapAnswersTheMicrophonePopupAndTheSceneIsBuilt) {
    const auto shot = folder.file("after.png");
    const auto script = writeScript("0.5 tap-title OK\n1.5 screenshot " + shot + "\n");
    TuftinProgram program;
    ASSERT_EQ(run(program, {"--script", script, "--seconds", "2"}), 0);
    auto root = scene(program);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->myAnimatedView(), nullptr);
    EXPECT_FALSE(root->isShowingMicPopup());
    EXPECT_NE(Image::fromFile(shot), nullptr);
}

// The launch silences the standard streams; the failed line is still told on the stream the run
// started with, once, and the run ends there.
TEST_F(TuftinProgramTest, AMissingButtonEndsTheRunWithCodeTwoAndOneLineNamingIt) {
    const auto script =
        writeScript("0.1 tap-title Nowhere\n0.2 screenshot " + folder.file("late.png") + "\n");
    const auto errors = folder.file("stderr.txt");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    TuftinProgram program;
    const int code = run(program, {"--script", script, "--seconds", "5"});
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_EQ(code, 2);
    // In a test nothing is silenced, so the app's own log lines come first.
    const std::string said = FileSystem::readText(errors).value_or("");
    const std::string line = "tuftin: " + script + " line 1: no visible button titled 'Nowhere'\n";
    EXPECT_TRUE(said.ends_with(line)) << said;
    EXPECT_EQ(said.find("tuftin: "), said.size() - line.size()) << said;
    EXPECT_FALSE(FileSystem::exists(folder.file("late.png")));
}

TEST_F(TuftinProgramTest, BadOptionsAndUnreadableFilesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--device", "watch"},
        {"--script", folder.file("missing.txt")},
        {"--mic", folder.file("missing.wav")},
        {"--speaker", folder.file("no/such/folder/out.wav")},
        {"--bundle", folder.file("no-bundle")},
        {"--seconds"},
        {"--server", "not a url"},
        {"--service", "nosuch=http://127.0.0.1:1"},
    };
    for (const auto& args : cases) {
        TuftinProgram program;
        EXPECT_EQ(run(program, args), 2);
        EXPECT_EQ(program.window(), nullptr);
    }
    const auto bad = writeScript("1 tap 1\n");
    TuftinProgram program;
    EXPECT_EQ(run(program, {"--script", bad}), 2);
}

// The store folder's config is checked before the home is touched; a good folder runs.
TEST_F(TuftinProgramTest, AStoreConfigThatCannotBeReadExitsWithTwo) {
    const std::string store = folder.file("store");
    ASSERT_TRUE(FileSystem::createDirectories(store));
    const char* bad[] = {"{", R"({"products": [{"id": "x", "price": "0.99"}]})", R"({"delay": "1"})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(FileSystem::writeTextAtomically(store + "/config.json", text));
        TuftinProgram program;
        EXPECT_EQ(run(program, {"--store-dir", store}), 2);
        EXPECT_EQ(program.window(), nullptr);
        EXPECT_FALSE(FileSystem::exists(folder.file("home")));
    }
    ASSERT_TRUE(FileSystem::writeTextAtomically(store + "/config.json", R"({"outcome": "failed", "code": 2})"));
    TuftinProgram program;
    EXPECT_EQ(run(program, {"--store-dir", store, "--seconds", "0.5"}), 0);
}

// A store folder that names a file is a bad option like the others: one line, exit 2, and the
// home never made.
TEST_F(TuftinProgramTest, AStoreFolderThatIsAFileIsOneLineAndExitsWithTwo) {
    const std::string file = folder.file("store-file");
    ASSERT_TRUE(FileSystem::writeTextAtomically(file, "not a folder"));
    TuftinProgram program;
    ::testing::internal::CaptureStderr();
    const int code = run(program, {"--store-dir", file});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(said, "tuftin: store folder '" + file + "' is not a folder\n");
    EXPECT_EQ(program.window(), nullptr);
    EXPECT_FALSE(FileSystem::exists(folder.file("home")));
}

// A bundle folder missing what the launch reads is one line naming the first missing item, and the
// home is never made.
TEST_F(TuftinProgramTest, AnIncompleteBundleIsOneLineAndLeavesTheHomeAlone) {
    const std::string bundle = folder.file("bundle");
    ASSERT_TRUE(FileSystem::createDirectories(bundle));
    const auto put = [&](const std::string& name) {
        ASSERT_TRUE(FileSystem::createDirectories(bundle + "/SoundsM4A"));
        ASSERT_TRUE(FileSystem::writeTextAtomically(bundle + "/" + name, "x"));
    };
    // Each case adds to the folder what the one before found missing.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"Info.plist", [&] { put("Info.plist"); }},
        {"AnimationsTuftin.7z", [&] { put("AnimationsTuftin.7z"); }},
        {"SoundsM4A/*.m4a", [&] { put("SoundsM4A/lol.m4a"); }},
    };
    const std::string home = folder.file("home-untouched");
    EXPECT_NE(LaunchBundleCheck::problem(folder.file("nowhere")).find("' does not exist (make it with"),
              std::string::npos);
    for (const auto& [missing, fill] : steps) {
        SCOPED_TRACE(missing);
        const std::string problem = LaunchBundleCheck::problem(bundle);
        EXPECT_NE(problem.find("'" + bundle + "'"), std::string::npos) << problem;
        EXPECT_NE(problem.find("lacks " + missing), std::string::npos) << problem;
        EXPECT_NE(problem.find("--target tuftin_bundle"), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        TuftinProgram program;
        Application::shared().setStandardStreamsSilencer([] {});
        EXPECT_EQ(program.run({"--home", home, "--headless", "--bundle", bundle}), 2);
        EXPECT_FALSE(FileSystem::exists(home));
        fill();
    }
    EXPECT_EQ(LaunchBundleCheck::firstMissingItem(bundle), "");
    // A tablet needs its own frames; the folder the scene reads serves as well as the archive.
    DeviceProfile::setCurrent(DeviceProfile(DeviceProfile::Kind::Pad));
    EXPECT_EQ(LaunchBundleCheck::firstMissingItem(bundle), "AnimationsTuftinIpad.7z");
    ASSERT_TRUE(FileSystem::createDirectories(bundle + "/AnimationsTuftinIpad"));
    EXPECT_EQ(LaunchBundleCheck::firstMissingItem(bundle), "");
    // The generated bundle is complete for every device.
    for (const auto kind : {DeviceProfile::Kind::Phone, DeviceProfile::Kind::RetinaPhone4Inch,
                            DeviceProfile::Kind::RetinaPad}) {
        DeviceProfile::setCurrent(DeviceProfile(kind));
        EXPECT_EQ(LaunchBundleCheck::firstMissingItem(TUFTIN_BUNDLE_DIR), "");
    }
}

// What a shell command printed (standard output and whatever it redirects there).
std::string shellOutput(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ::pclose(pipe);
    return output;
}

// The real program under Xvfb: a window named Tuftin is listed and the screenshot is written.
TEST(TuftinWindowTest, OpensAnXWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xwininfo is not installed";
    platform::testing::ScratchFolder folder;
    const std::string shot = folder.file("window.png");
    // The window is looked for until it shows, however long a loaded machine or a sanitized build
    // takes to open it, and then the program is told to quit (SDL takes SIGTERM as the user's
    // quit), which writes the screenshot; its ten minutes only bound a hang.
    const std::string command =
        "xvfb-run -a sh -c '" + std::string(TUFTIN_PROGRAM) + " --home " + folder.file("home") +
        " --seconds 600 --screenshot " + shot +
        " & p=$!; while kill -0 $p 2>/dev/null; do xwininfo -root -tree | grep Tuftin && break;"
        " sleep 0.1; done; kill -TERM $p; wait' 2>&1";
    const std::string output = shellOutput(command);
    EXPECT_NE(output.find("\"Tuftin\""), std::string::npos) << output;
    auto image = Image::fromFile(shot);
    ASSERT_NE(image, nullptr) << output;
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
}

// Keys typed into a real SDL window under Xvfb reach the text field being edited: UTF-8 text
// (an accented letter and an emoji with its skin tone), Backspace taking the whole emoji, Return
// asking should-return, Escape ending the editing. The wheel scrolls the scroll view under it.
TEST(TuftinWindowTest, TypedKeysReachTheTextFieldUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    platform::testing::ScratchFolder folder;
    const std::string out = folder.file("events.txt");
    // xdotool lends a spare key to a character the keymap lacks and takes it back a delay after the
    // key goes up; the window must read the key before that, so the delay is long, and the pauses
    // between keys too, both stretched by the machine's slowness. A plain "x" after the emoji ends
    // the borrowed keys before the command does. xdotool reads the text in the locale's encoding,
    // and a bare machine sets none: it is given UTF-8. The tool's window is waited for as long as it
    // takes to show, and closed (SDL takes SIGTERM as the user's quit) once everything was typed;
    // its ten minutes only bound a hang.
    const double slowness = platform::testing::machineSlowness();
    const std::string pause = platform::format("sleep %.2f;", 0.2 * slowness);
    const std::string longerPause = platform::format("sleep %.2f;", 0.3 * slowness);
    const std::string command =
        "xvfb-run -a sh -c '" + std::string(TEXT_WINDOW_TOOL) + " --seconds 600 > " + out +
        " & p=$!; until grep -q ready " + out +
        " && xdotool search --name Tuftin >/dev/null 2>&1;"
        " do kill -0 $p 2>/dev/null || break; sleep 0.1; done;"
        " w=$(xdotool search --name Tuftin | head -n 1); xdotool windowfocus --sync $w; " +
        longerPause + platform::format(" LC_ALL=C.UTF-8 xdotool type --delay %.0f", 300 * slowness) +
        " \"h\303\251llo \360\237\221\215\360\237\217\275x\"; " + pause + " xdotool key BackSpace; " + pause +
        " xdotool key BackSpace; " + pause + " xdotool key Return; " + pause + " xdotool key Escape; " +
        pause +
        // The wheel turned down twice over the scroll view (the window is scaled to fit the screen).
        " W=$(xdotool getwindowgeometry $w | sed -n \"s/.*Geometry: \\([0-9]*\\)x.*/\\1/p\");"
        " xdotool mousemove --window $w $((W / 2)) $((W * 250 / 320)); " +
        pause + " xdotool click 5; " + longerPause + " xdotool click 5; " + pause +
        " kill -TERM $p; wait' 2>&1";
    const std::string expected[] = {"change 0+0 'h'\nchange 1+0 '\xC3\xA9'\n", "change 5+0 ' '\n",
                                    "change 10+1 ''\nchange 6+4 ''\nreturn\nend\n", "text 'h\xC3\xA9llo '",
                                    "scroll 40\nscroll 80\n"};
    const auto allArrived = [&](const std::string& events) {
        return std::all_of(std::begin(expected), std::end(expected),
                           [&](const std::string& e) { return events.find(e) != std::string::npos; });
    };
    // A key xdotool lends can still go up before the window has read the new keymap on a loaded
    // machine (the accented letter then never arrives); the session is typed again, at most twice.
    std::string output, events;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || !allArrived(events)); ++attempt) {
        FileSystem::removeItem(out);
        output = shellOutput(command);
        events = FileSystem::readText(out).value_or("");
    }
    SCOPED_TRACE(output);
    for (const std::string& e : expected)
        EXPECT_NE(events.find(e), std::string::npos) << events;
}

// The peak resident kilobytes of one headless run of the program, which must end with code 0.
long peakKilobytesOfRun(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{TUFTIN_PROGRAM, "--headless", "--bundle", TUFTIN_BUNDLE_DIR};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    EXPECT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return usage.ru_maxrss;
}

// A script is read as the run reaches its lines: a million lines cost about what one does, where
// holding them (and a timer for each) took a gigabyte.
TEST(TuftinScriptFileTest, AMillionLineScriptCostsAboutWhatAShortOneDoes) {
    platform::testing::ScratchFolder folder;
    const std::string shortScript = folder.file("short.txt"), longScript = folder.file("long.txt");
    ASSERT_TRUE(FileSystem::writeTextAtomically(shortScript, "100 key return\n"));
    {
        std::FILE* out = std::fopen(longScript.c_str(), "w");
        ASSERT_NE(out, nullptr);
        for (int i = 0; i < 1000000; ++i)
            std::fprintf(out, "%d.%03d key return\n", 100 + i / 1000, i % 1000);
        std::fclose(out);
    }
    // AddressSanitizer holds freed blocks back (up to 256 MB) to catch their later use; the runs
    // here reuse them at once, so the peaks compare what the program itself keeps.
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asanOptions ? asanOptions : "") + ":quarantine_size_mb=0").c_str(), 1);
    const long shortPeak =
        peakKilobytesOfRun({"--home", folder.file("home1"), "--script", shortScript, "--seconds", "3"});
    const long longPeak =
        peakKilobytesOfRun({"--home", folder.file("home2"), "--script", longScript, "--seconds", "3"});
    ASSERT_GT(shortPeak, 0);
    EXPECT_LT(longPeak - shortPeak, 64 * 1024) << "short " << shortPeak << " KB, long " << longPeak << " KB";
}

} // namespace
