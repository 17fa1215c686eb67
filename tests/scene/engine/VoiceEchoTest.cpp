// The listen-and-repeat loop end to end: the voice_echo tool on real speech (espeak-ng, joined
// with sox), measured on the speaker file it writes.

#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ts = platform::testing;

namespace {

// Sample indexes from the echo files are divided by this to get seconds. The first test asserts
// the file's rate against it before any other measurement.
constexpr int kSpeakerRate = 44100;

struct ToolRun {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// A file that cannot be opened gives no lines, the same as an empty file. A last line without a
// newline still counts as a line.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

// std::system hands back the raw wait status, which is 0 only when the command exited normally
// with code 0, so a missing program also gives false.
bool shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// One repeat on the speaker: its non-silent segments, joined.
struct Repeat {
    // Both are sample indexes, and end is used as exclusive: end - start is the number of samples
    // handed to the analysis.
    std::size_t start = 0;
    std::size_t end = 0;
    // Pauses between the joined segments are left out, so this can be smaller than (end - start) /
    // rate.
    double loudSeconds = 0; // summed segment lengths
};

// Segments closer than a second belong to one repeat.
std::vector<Repeat> repeatsOf(const std::vector<std::int16_t>& s, int rate) {
    std::vector<Repeat> out;
    for (const ts::Segment& seg : ts::nonSilentSegments(s.data(), s.size(), rate)) {
        // The gap must exceed rate samples to open a new repeat. At 44100, after an end at 100000,
        // a segment starting at 144100 still joins and one at 144101 starts the next repeat.
        if (out.empty() || seg.start > out.back().end + std::size_t(rate)) {
            out.push_back({seg.start, seg.end, 0});
        }
        out.back().end = seg.end;
        out.back().loudSeconds += double(seg.length()) / rate;
    }
    return out;
}

// The same sum as Repeat::loudSeconds, taken over a whole sound, so that a repeat can be compared
// with its source without counting silence on either side.
double loudSeconds(const ts::MonoSound& sound) {
    double total = 0;
    for (const ts::Segment& seg :
         ts::nonSilentSegments(sound.samples.data(), sound.samples.size(), sound.rate))
        total += double(seg.length()) / sound.rate;
    return total;
}

class VoiceEchoTest : public ::testing::Test {
protected:
    ToolRun run(const std::string& args) {
        ToolRun r;
        const std::string out = dir_.file("out.txt"), err = dir_.file("err.txt");
        // The command line goes through the shell unquoted, which makes the redirections work but
        // means that no path or argument may contain a space.
        const int raw =
            std::system((std::string(VOICE_ECHO_PATH) + " " + args + " > " + out + " 2> " + err).c_str());
        // WEXITSTATUS has a meaning only after a normal exit. Any other ending becomes -1, which
        // matches no status the tests expect.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = lines(out);
        r.err = lines(err);
        return r;
    }
    std::string file(const std::string& name) const { return dir_.file(name); }
    ts::MonoSound read(const std::string& name) {
        ts::MonoSound sound;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return a sound. After a failed read the test goes on with whatever the sound holds.
        EXPECT_EQ(ts::readMono16(file(name), sound), platform::kAudioNoError) << name;
        return sound;
    }
    // u1.wav, u2.wav and two_utts.wav: 1 s of silence, u1, 5 s of silence, u2, 3 s of silence.
    bool makeSpeech() {
        // Probed first so that a machine without the tools skips the tests. A failure of a later
        // command gives the same false, and so also a skip.
        if (!shell("command -v espeak-ng > /dev/null 2>&1 && command -v sox > /dev/null 2>&1"))
            return false;
        const std::string d = dir_.path().string() + "/";
        // The order matters: sox pads the files that espeak-ng wrote, then joins the padded ones.
        // The 5 s gap is far above the one second that repeatsOf bridges, so the two utterances
        // stay apart.
        return shell("espeak-ng -w " + d + "u1.wav 'hello little kitten'") &&
               shell("espeak-ng -w " + d + "u2.wav 'how are you today'") &&
               shell("sox " + d + "u1.wav " + d + "p1.wav pad 1 5") &&
               shell("sox " + d + "u2.wav " + d + "p2.wav pad 0 3") &&
               shell("sox " + d + "p1.wav " + d + "p2.wav " + d + "two_utts.wav");
    }
    // Where each utterance's sound ends in two_utts.wav, in seconds.
    std::vector<double> utteranceEnds() {
        // The ends are measured in the joined file, not added up from file lengths, so silence at
        // the edges of the synthesized speech does not count as speech.
        const ts::MonoSound mic = read("two_utts.wav");
        std::vector<double> ends;
        for (const Repeat& r : repeatsOf(mic.samples, mic.rate))
            ends.push_back(double(r.end) / mic.rate);
        return ends;
    }

    ts::ScratchFolder dir_;
};

} // namespace

TEST_F(VoiceEchoTest, TwoUtterancesAreRepeatedRaisedAndUpsampled) {
    if (!makeSpeech())
        GTEST_SKIP() << "espeak-ng or sox is missing";
    const ToolRun r =
        run("--mic " + file("two_utts.wav") + " --speaker " + file("echo.wav") + " --seconds 14");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.out.size(), 2u);
    for (const std::string& line : r.out) {
        SCOPED_TRACE(line);
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(line.rfind("repeat ", 0), 0u);
    }
    const std::vector<double> ends = utteranceEnds();
    ASSERT_EQ(ends.size(), 2u);

    const ts::MonoSound echo = read("echo.wav");
    ASSERT_EQ(echo.rate, kSpeakerRate);
    const std::vector<Repeat> repeats = repeatsOf(echo.samples, echo.rate);
    // Exactly two here and in ends above, since the loop indexes both lists with 0 and 1.
    ASSERT_EQ(repeats.size(), 2u);
    const char* refs[] = {"u1.wav", "u2.wav"};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(refs[k]);
        const Repeat& rep = repeats[k];
        // Time from the end of an utterance in the mic file to the start of its repeat in the
        // speaker file, with both files counted from zero. An utterance ending at 2.0 s must be
        // answered between 2.5 s and 2.9 s.
        const double delay = double(rep.start) / kSpeakerRate - ends[k];
        EXPECT_GE(delay, 0.5);
        EXPECT_LE(delay, 0.9);

        const ts::MonoSound ref = read(refs[k]);
        const double f0Ratio =
            ts::medianF0(echo.samples.data() + rep.start, rep.end - rep.start, kSpeakerRate) /
            ts::medianF0(ref.samples.data(), ref.samples.size(), ref.rate);
        // Allows a pitch ratio from 1.634 to 1.806.
        EXPECT_NEAR(f0Ratio, 1.72, 1.72 * 0.05);
        EXPECT_NEAR(rep.loudSeconds / loudSeconds(ref), 0.87, 0.06);
        const int peak = ts::peakMagnitude(echo.samples.data() + rep.start, rep.end - rep.start);
        EXPECT_GE(peak, 24000);
        EXPECT_LE(peak, 25000);
        // Widens the range to even indexes so that it splits into whole pairs: 1001 to 2001
        // becomes 1000 to 2002, and all 501 pairs must count.
        const std::size_t from = rep.start & ~std::size_t(1);
        const std::size_t to = (rep.end + 1) & ~std::size_t(1);
        EXPECT_EQ(ts::exactPairs(echo.samples.data(), from, to), (to - from) / 2);
    }
}

TEST_F(VoiceEchoTest, AFailedPlayerStartStillRepeatsTheNextUtterance) {
    if (!makeSpeech())
        GTEST_SKIP() << "espeak-ng or sox is missing";
    const ToolRun r = run("--mic " + file("two_utts.wav") + " --speaker " + file("echo2.wav") +
                          " --seconds 14 --fail-output-start 1");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.err.size(), 1u);
    EXPECT_EQ(r.err[0].rfind("ERROR STARTING AUDIO QUEUE! ", 0), 0u) << r.err[0];
    // The tool still exits with 0, but prints one line fewer than in the run without a failed
    // start.
    ASSERT_EQ(r.out.size(), 1u);
    const std::vector<double> ends = utteranceEnds();
    ASSERT_EQ(ends.size(), 2u);
    const ts::MonoSound echo = read("echo2.wav");
    const std::vector<Repeat> repeats = repeatsOf(echo.samples, echo.rate);
    ASSERT_EQ(repeats.size(), 1u);
    // Measured against the second utterance, which shows that the lost repeat is the first one and
    // that the remaining one is on time.
    const double delay = double(repeats[0].start) / kSpeakerRate - ends[1];
    EXPECT_GE(delay, 0.5);
    EXPECT_LE(delay, 0.9);
}

TEST_F(VoiceEchoTest, LongerSilenceKeepsAPauseInsideOneTake) {
    // Two 0.8 s parts 1.0 s apart.
    constexpr int kRate = 22050;
    std::vector<std::int16_t> mic(std::size_t(kRate), 0);
    ts::append(mic, ts::speechLike(0.8, kRate, 12000, 3));
    ts::append(mic, std::vector<std::int16_t>(std::size_t(kRate), 0));
    ts::append(mic, ts::speechLike(0.8, kRate, 12000, 4));
    ts::append(mic, std::vector<std::int16_t>(std::size_t(kRate) * 4, 0));
    ASSERT_EQ(ts::writeWav16(file("parts.wav"), mic, kRate), platform::kAudioNoError);

    // The bounds follow from the 0.87 length ratio of the first test. Both parts with their pause
    // last 0.8 + 1.0 + 0.8 = 2.6 s, and 2.6 * 0.87 is about 2.26. One part alone gives 0.8 * 0.87,
    // about 0.70, the middle of 0.55 to 0.85.
    struct Case {
        const char* flag;
        double lowest;
        double highest;
    } cases[] = {{"--longer-silence", 2.26 - 0.15, 2.26 + 0.15}, {"", 0.55, 0.85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const ToolRun r =
            run("--mic " + file("parts.wav") + " --speaker " + file("e.wav") + " --seconds 10 " + c.flag);
        ASSERT_EQ(r.status, 0);
        ASSERT_GE(r.out.size(), 1u);
        const ts::MonoSound echo = read("e.wav");
        const std::vector<Repeat> repeats = repeatsOf(echo.samples, echo.rate);
        ASSERT_GE(repeats.size(), 1u);
        // The full span, pause included, unlike loudSeconds, because the pause inside the take is
        // what the flag changes.
        const double span = double(repeats[0].end - repeats[0].start) / kSpeakerRate;
        EXPECT_GE(span, c.lowest);
        EXPECT_LE(span, c.highest);
    }
}

TEST_F(VoiceEchoTest, BadInputIsOneErrorLineAndStatusTwo) {
    // None of these needs generated speech, so this test runs without espeak-ng and sox.
    const std::string cases[] = {
        "--mic " + file("no_such.wav") + " --speaker " + file("x.wav") + " --seconds 1",
        "--mic " + file("no_such.wav") + " --speaker " + file("x.wav"),
        "--mic a.wav --speaker x.wav --seconds -3",
        "--mic a.wav --speaker x.wav --seconds 1 --fail-output-start 0",
        "--mic a.wav --speaker x.wav --seconds 1 --loud",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.size(), 1u);
        EXPECT_TRUE(r.out.empty());
    }
}
