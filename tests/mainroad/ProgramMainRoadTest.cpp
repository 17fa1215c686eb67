#include "MainRoadSupport.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <cmath>

namespace mainroad {
namespace {

// Two spoken sentences made with espeak-ng, and the microphone file of both: the first from 1.0 s,
// the second 4.0 s after the first ended.
class ProgramMainRoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0)
            return;
        folder_ = new platform::testing::ScratchFolder();
        const std::string u1 = folder_->file("u1.wav"), u2 = folder_->file("u2.wav");
        runCommand("espeak-ng -w " + quoted(u1) + " 'Hello little kitten'");
        runCommand("espeak-ng -w " + quoted(u2) + " 'Tell me a story about the moon'");
        const auto first = readSound(u1, kRate), second = readSound(u2, kRate);
        std::vector<std::int16_t> mic(static_cast<std::size_t>(1.0 * kRate), 0);
        mic.insert(mic.end(), first.samples.begin(), first.samples.end());
        end1_ = static_cast<double>(mic.size()) / kRate;
        mic.insert(mic.end(), static_cast<std::size_t>(4.0 * kRate), 0);
        start2_ = static_cast<double>(mic.size()) / kRate;
        mic.insert(mic.end(), second.samples.begin(), second.samples.end());
        end2_ = static_cast<double>(mic.size()) / kRate;
        platform::testing::writeWav16(folder_->file("two_utts.wav"), mic, kRate);
        lengths_[0] = spokenLength(first);
        lengths_[1] = spokenLength(second);
        // The spoken part ends before the file does: take the segment ends, not the file ends.
        const auto segments = segmentsOf(readSound(folder_->file("two_utts.wav")));
        if (segments.size() >= 2) {
            end1_ = static_cast<double>(segments.front().end) / kRate;
            end2_ = static_cast<double>(segments.back().end) / kRate;
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        if (!folder_)
            GTEST_SKIP() << "espeak-ng is not installed";
    }

    static double spokenLength(const platform::testing::MonoSound& sound) {
        const auto segments = segmentsOf(sound);
        if (segments.empty())
            return 0;
        return static_cast<double>(segments.back().end - segments.front().start) / sound.rate;
    }

    static std::string program() { return TUFTIN_PROGRAM; }
    static std::string file(const std::string& name) { return folder_->file(name); }
    RunResult tuftin(const std::string& home, const std::string& arguments) {
        return runCommand(quoted(program()) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
                          " --home " + quoted(home) + " " + arguments);
    }
    // A home whose user has answered the microphone popup and the child-mode question, as a new
    // user does: "OK" tapped, then "NO".
    std::string answeredHome(const std::string& name) {
        const std::string home = scratch.file(name);
        platform::FileSystem::writeTextAtomically(scratch.file("ok.txt"),
                                                  "0.5 tap-title OK\n1.0 tap-title NO\n");
        const auto answer = tuftin(home, "--script " + quoted(scratch.file("ok.txt")) + " --seconds 3");
        EXPECT_EQ(answer.status, 0) << answer.output;
        return home;
    }

    // The user's toys are known (the toy chat switched on in the home's defaults): the program
    // listens from its start instead of first recording the toys' answers.
    static void knowToys(const std::string& home) {
        const std::string previous = platform::Sandbox::home();
        platform::Sandbox::setHome(home);
        platform::UserDefaults::resetStandard();
        platform::UserDefaults::standard().setBool("glendor_toys", true);
        EXPECT_TRUE(platform::UserDefaults::standard().synchronize());
        platform::Sandbox::setHome(previous);
        platform::UserDefaults::resetStandard();
    }

    static platform::testing::ScratchFolder* folder_;
    static double end1_, start2_, end2_;
    static double lengths_[2];
    platform::testing::ScratchFolder scratch;
};

platform::testing::ScratchFolder* ProgramMainRoadTest::folder_ = nullptr;
double ProgramMainRoadTest::end1_ = 0, ProgramMainRoadTest::start2_ = 0, ProgramMainRoadTest::end2_ = 0;
double ProgramMainRoadTest::lengths_[2] = {0, 0};

TEST_F(ProgramMainRoadTest, TwoUtterancesAreRepeatedInARaisedVoice) {
    const std::string home = answeredHome("home");
    knowToys(home);
    const std::string out = scratch.file("out.wav"), shot = scratch.file("end.png");
    const auto run = tuftin(home, "--mic " + quoted(file("two_utts.wav")) + " --speaker " + quoted(out) +
                                      " --seconds 14 --screenshot " + quoted(shot));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(platform::FileSystem::exists(shot));

    const auto sound = readSound(out);
    ASSERT_EQ(sound.rate, 44100);
    const auto segments = segmentsOf(sound);
    ASSERT_EQ(segments.size(), 2u) << run.output;
    const double ends[] = {end1_, end2_};
    const auto refs = {readSound(file("u1.wav")), readSound(file("u2.wav"))};
    int i = 0;
    for (const auto& ref : refs) {
        SCOPED_TRACE(i);
        const auto& s = segments[static_cast<std::size_t>(i)];
        const double start = static_cast<double>(s.start) / sound.rate;
        EXPECT_GE(start - ends[i], 0.5);
        EXPECT_LE(start - ends[i], 0.9);
        const double f0 = platform::testing::medianF0(sound.samples.data() + s.start, s.length(), sound.rate);
        const double refF0 = platform::testing::medianF0(ref.samples.data(), ref.samples.size(), ref.rate);
        ASSERT_GT(refF0, 0);
        EXPECT_NEAR(f0 / refF0, 1.72, 1.72 * 0.05);
        const double length = static_cast<double>(s.length()) / sound.rate;
        EXPECT_NEAR(length / lengths_[i], 0.87, 0.06);
        const int peak = platform::testing::peakMagnitude(sound.samples.data() + s.start, s.length());
        EXPECT_GE(peak, 24000);
        EXPECT_LE(peak, 25000);
        const std::size_t firstPair = (s.start + 1) / 2, lastPair = s.end / 2; // pairs wholly inside
        EXPECT_EQ(platform::testing::exactPairs(sound.samples.data(), s.start, s.end), lastPair - firstPair);
        ++i;
    }
}

TEST_F(ProgramMainRoadTest, AFreshHomeAnswersThePopupAndThenRepeats) {
    const std::string out = scratch.file("out.wav");
    platform::FileSystem::writeTextAtomically(scratch.file("ok.txt"), "0.5 tap-title OK\n1.0 tap-title NO\n");
    knowToys(scratch.file("fresh"));
    const auto run = tuftin(scratch.file("fresh"), "--script " + quoted(scratch.file("ok.txt")) + " --mic " +
                                                       quoted(file("two_utts.wav")) + " --speaker " +
                                                       quoted(out) + " --seconds 6");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto sound = readSound(out);
    const auto segments = segmentsOf(sound);
    ASSERT_EQ(segments.size(), 1u) << "the first utterance, repeated";
    EXPECT_GT(static_cast<double>(segments[0].start) / sound.rate, end1_);
}

TEST_F(ProgramMainRoadTest, WithTheToysUnknownALaunchFirstAsksTheToysAndDoesNotListenMeanwhile) {
    const std::string home = answeredHome("home");
    const std::string out = scratch.file("out.wav");
    const auto run = tuftin(home, "--mic " + quoted(file("two_utts.wav")) + " --speaker " + quoted(out) +
                                      " --seconds 12");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto sound = readSound(out);
    const auto segments = segmentsOf(sound);
    ASSERT_GE(segments.size(), 2u) << run.output;
    // The toy query code goes out 0.8 s after the start and lasts 1.09 s; the first utterance,
    // spoken while the toys' answers are recorded, is not repeated; the second one is.
    EXPECT_NEAR(static_cast<double>(segments.front().start) / sound.rate, 0.8, 0.05);
    for (std::size_t i = 0; i + 1 < segments.size(); ++i)
        EXPECT_LT(static_cast<double>(segments[i].end) / sound.rate, 2.0) << i;
    const double lastStart = static_cast<double>(segments.back().start) / sound.rate;
    EXPECT_GE(lastStart - end2_, 0.5);
    EXPECT_LE(lastStart - end2_, 0.9);
}

TEST_F(ProgramMainRoadTest, AnyPcmRateAndChannelCountIsAccepted) {
    const std::string stereo = scratch.file("stereo.wav"), out = scratch.file("out.wav");
    ASSERT_EQ(runCommand("sox " + quoted(file("two_utts.wav")) + " -r 44100 -c 2 " + quoted(stereo)).status,
              0);
    const auto run = tuftin(answeredHome("home"),
                            "--mic " + quoted(stereo) + " --speaker " + quoted(out) + " --seconds 6");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(segmentsOf(readSound(out)).size(), 1u);
}

TEST_F(ProgramMainRoadTest, BadAudioFilesEndTheRunWithOneLineAndCodeTwo) {
    platform::FileSystem::writeTextAtomically(scratch.file("text.wav"), "not a sound");
    const std::vector<std::string> cases = {
        "--mic " + quoted(scratch.file("missing.wav")),
        "--mic " + quoted(scratch.file("text.wav")),
        "--mic " + quoted(scratch.path().string()),
        "--mic " + quoted(file("two_utts.wav")) + " --speaker " +
            quoted(scratch.file("no/such/folder/out.wav")),
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments);
        const auto run = tuftin(scratch.file("home"), arguments + " --seconds 1");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(run.output.rfind("tuftin: ", 0), 0u) << run.output;
    }
}

} // namespace
} // namespace mainroad
