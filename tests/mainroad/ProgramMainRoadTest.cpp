#include "MainRoadSupport.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/AnalyticsLog.h"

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
        // The same sentences after the start-up toy question (over by 3 s): the second once the
        // kitten listens again after repeating the first, and, in "quick_utts.wav", sooner.
        const auto writeLate = [&](const std::string& name, double gap, double ends[2]) {
            std::vector<std::int16_t> late(static_cast<std::size_t>(kLateStart * kRate), 0);
            late.insert(late.end(), first.samples.begin(), first.samples.end());
            late.insert(late.end(), static_cast<std::size_t>(gap * kRate), 0);
            late.insert(late.end(), second.samples.begin(), second.samples.end());
            late.insert(late.end(), static_cast<std::size_t>(1.0 * kRate), 0);
            platform::testing::writeWav16(folder_->file(name), late, kRate);
            const auto segments = segmentsOf(readSound(folder_->file(name)));
            if (segments.size() >= 2) {
                ends[0] = static_cast<double>(segments.front().end) / kRate;
                ends[1] = static_cast<double>(segments.back().end) / kRate;
            }
        };
        writeLate("late_utts.wav", kLateGap, lateEnds_);
        writeLate("quick_utts.wav", kQuickGap, quickEnds_);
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

    // After a repeat the kitten's recorder restarts deaf: the player's stop lets listening come
    // back only with the fifth input buffer, and the first buffer after the reset only sets the
    // noise floor, so speech within about half a second of the restart (itself about 0.4 s after
    // the repeat ends) loses its beginning. The kitten keeps no listening flag of its own that
    // would end the deafness sooner, unlike the base scene. A 3 s gap starts the second sentence
    // after that; a 2 s gap inside it.
    static constexpr double kLateStart = 4.0, kLateGap = 3.0, kQuickGap = 2.0;
    static platform::testing::ScratchFolder* folder_;
    static double end1_, start2_, end2_;
    static double lateEnds_[2], quickEnds_[2];
    static double lengths_[2];
    platform::testing::ScratchFolder scratch;
};

platform::testing::ScratchFolder* ProgramMainRoadTest::folder_ = nullptr;
double ProgramMainRoadTest::end1_ = 0, ProgramMainRoadTest::start2_ = 0, ProgramMainRoadTest::end2_ = 0;
double ProgramMainRoadTest::lengths_[2] = {0, 0};
double ProgramMainRoadTest::lateEnds_[2] = {0, 0}, ProgramMainRoadTest::quickEnds_[2] = {0, 0};

TEST_F(ProgramMainRoadTest, TwoUtterancesAreRepeatedInARaisedVoice) {
    // The toys stay unknown, so the kitten sends no toy codes of its own after the start-up
    // question: the speaker holds that question's code, then the two repeats.
    const std::string home = answeredHome("home");
    const std::string out = scratch.file("out.wav"), shot = scratch.file("end.png");
    const auto run = tuftin(home, "--mic " + quoted(file("late_utts.wav")) + " --speaker " + quoted(out) +
                                      " --seconds 14 --screenshot " + quoted(shot));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(platform::FileSystem::exists(shot));

    const auto sound = readSound(out);
    ASSERT_EQ(sound.rate, 44100);
    auto segments = segmentsOf(sound);
    ASSERT_EQ(segments.size(), 3u) << run.output;
    EXPECT_NEAR(static_cast<double>(segments.front().start) / sound.rate, 0.8, 0.05) << "the toy question";
    segments.erase(segments.begin());
    const double* ends = lateEnds_;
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

TEST_F(ProgramMainRoadTest, SpeechBeforeTheKittenListensAgainIsRepeatedWithoutItsBeginning) {
    const std::string home = answeredHome("home");
    const std::string out = scratch.file("out.wav");
    const auto run = tuftin(home, "--mic " + quoted(file("quick_utts.wav")) + " --speaker " + quoted(out) +
                                      " --seconds 14");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto sound = readSound(out);
    const auto segments = segmentsOf(sound);
    ASSERT_EQ(segments.size(), 3u) << run.output;
    const auto& first = segments[1];
    EXPECT_NEAR(static_cast<double>(first.length()) / sound.rate / lengths_[0], 0.87, 0.06);
    // The second sentence is still heard to its end and repeated in the raised voice, but what
    // was said in the deaf half second after the restart is missing from it.
    const auto& second = segments[2];
    const double start = static_cast<double>(second.start) / sound.rate;
    EXPECT_GE(start - quickEnds_[1], 0.5);
    EXPECT_LE(start - quickEnds_[1], 0.9);
    const auto ref = readSound(file("u2.wav"));
    const double f0 =
        platform::testing::medianF0(sound.samples.data() + second.start, second.length(), sound.rate);
    const double refF0 = platform::testing::medianF0(ref.samples.data(), ref.samples.size(), ref.rate);
    ASSERT_GT(refF0, 0);
    EXPECT_NEAR(f0 / refF0, 1.72, 1.72 * 0.05);
    const double heard = static_cast<double>(second.length()) / sound.rate / 0.87;
    EXPECT_GT(lengths_[1] - heard, 0.1);
    EXPECT_LT(lengths_[1] - heard, 0.6);
}

TEST_F(ProgramMainRoadTest, AFreshHomeAnswersThePopupAndThenRepeats) {
    const std::string out = scratch.file("out.wav");
    platform::FileSystem::writeTextAtomically(scratch.file("ok.txt"), "0.5 tap-title OK\n1.0 tap-title NO\n");
    const auto run = tuftin(scratch.file("fresh"), "--script " + quoted(scratch.file("ok.txt")) + " --mic " +
                                                       quoted(file("late_utts.wav")) + " --speaker " +
                                                       quoted(out) + " --seconds 8");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto sound = readSound(out);
    auto segments = segmentsOf(sound);
    // Before the first utterance ends the speaker may only hold the start-up toy question.
    std::erase_if(segments,
                  [&](const auto& s) { return static_cast<double>(s.end) / sound.rate < kLateStart; });
    ASSERT_EQ(segments.size(), 1u) << "the first utterance, repeated";
    EXPECT_GT(static_cast<double>(segments[0].start) / sound.rate, lateEnds_[0]);
}

TEST_F(ProgramMainRoadTest, WithTheToysUnknownALaunchFirstAsksTheToysAndDoesNotListenMeanwhile) {
    const std::string home = answeredHome("home");
    const std::string out = scratch.file("out.wav");
    const auto run =
        tuftin(home, "--mic " + quoted(file("two_utts.wav")) + " --speaker " + quoted(out) + " --seconds 12");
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

// The app leaving the screen and coming back: a recording under way ends when the app resigns
// active and is logged with its length; the paused scene takes no pokes until the app is active
// again, and then plays them.
TEST_F(ProgramMainRoadTest, ResigningActiveEndsARecordingAndBecomingActiveResumesTheScene) {
    const std::string home = answeredHome("home");
    knowToys(home);
    const std::string out = scratch.file("out.wav");
    // The record button and the kitten's head on the 4-inch phone.
    platform::FileSystem::writeTextAtomically(scratch.file("away.txt"), "2.0 tap 30 80\n"
                                                                        "10.0 resign\n"
                                                                        "11.0 tap 148 255\n"
                                                                        "13.0 activate\n"
                                                                        "15.0 tap 148 255\n");
    const auto run = tuftin(home, "--script " + quoted(scratch.file("away.txt")) + " --speaker " + quoted(out) +
                                      " --seconds 18");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> recordings;
    for (const auto& event : platform::testing::loggedEvents(home))
        if (event.name == "VideoRecording")
            recordings.push_back(event.args.get("duration").asString());
    EXPECT_EQ(recordings, std::vector<std::string>{"5-10"});
    const auto sound = readSound(out);
    auto loudest = [&](double from, double to) {
        const auto begin = std::min(sound.samples.size(), static_cast<std::size_t>(from * sound.rate));
        const auto end = std::min(sound.samples.size(), static_cast<std::size_t>(to * sound.rate));
        return platform::testing::peakMagnitude(sound.samples.data() + begin, end - begin);
    };
    EXPECT_LT(loudest(10.5, 13.0), 300) << "a poke played while the app was not active";
    EXPECT_GT(loudest(15.0, 17.5), 3000) << "the poke after the app came back is not heard";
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
