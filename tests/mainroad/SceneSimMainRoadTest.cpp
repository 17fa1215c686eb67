/*
 * Runs the scene simulator on synthetic bursts and checks that what it hears comes back raised in
 * pitch, with the matching animation frames. A test builds samples, writes them as tracks and
 * passes the arguments to sim, which runs the program and loads its two frame logs, queue log and
 * speaker sound into one SimRun. The tests then compare times across these sources, all in seconds
 * from the start of the run. Cases beyond the plain repeat cover a stalled display, a longer wait
 * for silence and an output that fails to start.
 */
#include "MainRoadSupport.h"

#include "platform/testing/media/TestSignals.h"
#include <algorithm>

#include <cmath>
#include <numeric>

namespace mainroad {
namespace {

// Harmonics 1-10 of 150 Hz, `seconds` long, at the given peak.
std::vector<std::int16_t> harmonics(double seconds, double peak) {
    return platform::testing::harmonicBurst(150, 10, seconds, kRate, peak);
}

std::vector<std::int16_t> join(std::vector<std::vector<std::int16_t>> parts) {
    std::vector<std::int16_t> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The cast drops a fraction of a sample; 1.0 s gives 22050 zeros at kRate.
std::vector<std::int16_t> silence(double seconds) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate), 0);
}

struct QueueEvent {
    std::string event;
    double time = 0;
};

// Everything one run left behind, held in memory. Segments count samples of the speaker sound, so
// they mean nothing without its rate.
struct SimRun {
    RunResult result;
    std::vector<Frame> frames;
    std::vector<Frame> rec;
    std::vector<QueueEvent> queue;
    platform::testing::MonoSound speaker;
    std::vector<platform::testing::Segment> segments;

    // Times keep the log's order, so the i-th "start" can be paired with the i-th repeat; an event
    // that was not logged gives an empty list.
    std::vector<double> times(const std::string& event) const {
        std::vector<double> out;
        for (const auto& e : queue)
            if (e.event == event)
                out.push_back(e.time);
        return out;
    }
    // Both limits are inclusive, and the defaults let through the whole run. It searches the shown
    // frames, not the recorded ones.
    std::vector<Frame> framesOf(const std::string& folder, double from = -1, double to = 1e9) const {
        std::vector<Frame> out;
        for (const auto& f : frames)
            if (f.folder == folder && f.time >= from && f.time <= to)
                out.push_back(f);
        return out;
    }
    // The index is not checked here: assert the number of segments first.
    double segmentStart(std::size_t i) const { return static_cast<double>(segments[i].start) / speaker.rate; }
    double segmentEnd(std::size_t i) const { return static_cast<double>(segments[i].end) / speaker.rate; }
};

class SceneSimMainRoadTest : public ::testing::Test {
protected:
    // A name used twice in one test overwrites the earlier file, so tracks played together need
    // different names.
    std::string track(const std::string& name, const std::vector<std::int16_t>& samples) {
        const std::string path = scratch.file(name);
        EXPECT_EQ(platform::testing::writeWav16(path, samples, kRate), 0);
        return path;
    }
    // The two bursts: at 1.0 s one of 1.0 s at 8,000; at 6.0 s one loud at 12,000 for 0.5 s, then
    // quiet at 3,000 for 0.5 s.
    std::string twoBursts() {
        const std::string first = track("b1.wav", harmonics(1.0, 8000));
        const std::string second = track("b2.wav", join({harmonics(0.5, 12000), harmonics(0.5, 3000)}));
        return " --input-track 1.0:" + quoted(first) + " --input-track 6.0:" + quoted(second);
    }
    // The arguments must begin with a space, because they are joined directly to the quoted
    // program path. Each call writes the same four files, but a later run in the same test leaves
    // earlier results intact, as they are already read into the returned SimRun.
    SimRun sim(const std::string& arguments, double seconds) {
        SimRun run;
        const std::string frames = scratch.file("f.csv"), rec = scratch.file("r.csv"),
                          q = scratch.file("q.csv"), out = scratch.file("out.wav");
        char length[32];
        std::snprintf(length, sizeof length, "%g", seconds);
        run.result = runCommand(quoted(SCENE_SIM) + arguments + " --seconds " + length + " --frames " +
                                quoted(frames) + " --rec " + quoted(rec) + " --queue-log " + quoted(q) +
                                " --speaker " + quoted(out));
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(run.result.status, 0) << run.result.output;
        run.frames = readFrames(frames);
        run.rec = readFrames(rec);
        for (const auto& row : readCsv(q))
            run.queue.push_back({row.first, std::stod(row.second)});
        run.speaker = readSound(out);
        run.segments = segmentsOf(run.speaker);
        return run;
    }
    static double medianF0(const SimRun& run, std::size_t i) {
        const auto& s = run.segments[i];
        return platform::testing::medianF0(run.speaker.samples.data() + s.start, s.length(),
                                           run.speaker.rate);
    }

    platform::testing::ScratchFolder scratch;
};

TEST_F(SceneSimMainRoadTest, BothBurstsAreHeardAndRepeatedWithTheirFrames) {
    const SimRun run = sim(twoBursts(), 11);
    ASSERT_EQ(run.segments.size(), 2u) << run.result.output;
    // The temporary vector lives until the end of this full expression, so its data pointer stays
    // valid during the call. Dividing by a pitch measured the same way compares like with like.
    const double inputF0 = platform::testing::medianF0(harmonics(1.0, 8000).data(), kRate, kRate);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(medianF0(run, i) / inputF0, 1.723, 1.723 * 0.015);

    const auto starts = run.times("start"), running = run.times("running"), stopped = run.times("stopped");
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(stopped.size(), 2u);
    const double onsets[] = {1.0, 6.0};
    for (std::size_t i = 0; i < 2; ++i) {
        // The window opens 0.5 s before the onset so that a listen frame shown too early is caught
        // by the check below instead of being filtered out.
        SCOPED_TRACE(i);
        // Listen frames from within 0.3 s of the onset until the repeat starts.
        const auto listen = run.framesOf("listen", onsets[i] - 0.5, starts[i] + 0.05);
        ASSERT_FALSE(listen.empty());
        EXPECT_GE(listen.front().time, onsets[i]);
        EXPECT_LE(listen.front().time, onsets[i] + 0.3);
        EXPECT_TRUE(run.framesOf("listen", starts[i] + 0.05, starts[i] + 1.0).empty());
    }
    EXPECT_TRUE(run.framesOf("listen", 0, 1.0).empty()) << "nothing before the first onset";
    for (const auto& f : run.rec)
        EXPECT_NE(f.folder, "listen");

    // Talk frames only while a queue plays, about 10 per second, open while loud and closed at the end.
    for (const auto& f : run.framesOf("talk")) {
        if (f.index == 0)
            continue; // the reset to the resting image after the repeat
        // The extra 0.15 s leaves room for one more 0.1 s animation step after the stop.
        const bool inside = (f.time >= starts[0] && f.time <= stopped[0] + 0.15) ||
                            (f.time >= starts[1] && f.time <= stopped[1] + 0.15);
        EXPECT_TRUE(inside) << f.time;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double played = run.segmentEnd(i) - run.segmentStart(i);
        const auto talk = run.framesOf("talk", starts[i], stopped[i]);
        EXPECT_NEAR(static_cast<double>(talk.size()) / (stopped[i] - starts[i]), 10, 2);
        // Stopping at 40% of the repeat stays inside the loud part of the second burst, whose loud
        // and quiet parts are equally long.
        const auto loud = run.framesOf("talk", running[i] + 0.1, running[i] + played * 0.4);
        ASSERT_FALSE(loud.empty());
        EXPECT_TRUE(std::all_of(loud.begin(), loud.end(), [](const Frame& f) { return f.index > 0; }));
        // The closing frame may fall on either side of the stop, so the window spans both and its
        // last frame counts.
        const auto tail = run.framesOf("talk", stopped[i] - 0.15, stopped[i] + 0.15);
        ASSERT_FALSE(tail.empty());
        EXPECT_EQ(tail.back().index, 0);
    }
    // Over the second repeat the loud half opens the mouth wider than the quiet half.
    const double mid = (run.segmentStart(1) + run.segmentEnd(1)) / 2;
    auto mean = [](const std::vector<Frame>& frames) {
        double sum = 0;
        for (const auto& f : frames)
            sum += f.index;
        return frames.empty() ? 0.0 : sum / static_cast<double>(frames.size());
    };
    const auto loudHalf = run.framesOf("talk", running[1], mid);
    const auto quietHalf = run.framesOf("talk", mid, run.segmentEnd(1));
    EXPECT_GT(mean(loudHalf), mean(quietHalf));
}

TEST_F(SceneSimMainRoadTest, AStallLeavesAGapInTheShownFramesButNotInTheRecording) {
    const std::string burst = track("b1.wav", harmonics(1.0, 8000));
    const SimRun run = sim(" --input-track 1.0:" + quoted(burst) + " --stall 3.0:0.35", 8);
    ASSERT_EQ(run.segments.size(), 1u) << "the speaker audio is unbroken";
    const auto starts = run.times("start");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_LT(starts[0], 3.0) << "the stall falls into the repeat";

    const auto talk = run.framesOf("talk", starts[0], 10);
    std::size_t gapAt = 0;
    double gap = 0;
    // Finds the widest gap between neighbours; gapAt is the frame that ends it, so gapAt - 1 is
    // the last one shown before the stall.
    for (std::size_t i = 1; i < talk.size(); ++i) {
        if (talk[i].time - talk[i - 1].time > gap) {
            gap = talk[i].time - talk[i - 1].time;
            gapAt = i;
        }
    }
    // The frame due during the stall comes 0.35 s late: 0.45 s after the one before.
    EXPECT_NEAR(gap - 0.1, 0.35, 0.06);
    // The count includes the frame itself, so 1 means no other frame shares its time.
    const auto atOnce = std::count_if(
        talk.begin(), talk.end(), [&](const Frame& f) { return std::abs(f.time - talk[gapAt].time) < 1e-6; });
    EXPECT_EQ(atOnce, 1) << "a single image after the gap, no burst";

    // The recording takes every 0.1 s step, the skipped ones too.
    const auto rec = [&] {
        // Filtered by hand because framesOf looks only at the shown frames.
        std::vector<Frame> out;
        for (const auto& f : run.rec)
            if (f.folder == "talk" && f.time >= starts[0])
                out.push_back(f);
        return out;
    }();
    ASSERT_GE(rec.size(), 2u);
    std::size_t steps = 0;
    // The frame before the gap is left out and the one ending it is counted, so a 0.45 s gap holds
    // about four steps.
    for (const auto& f : rec)
        steps += f.time > talk[gapAt - 1].time && f.time <= talk[gapAt].time + 1e-6;
    EXPECT_NEAR(static_cast<double>(steps), 4, 1) << "one entry per 0.1 s step through the gap";
}

TEST_F(SceneSimMainRoadTest, LongerSilenceKeepsAPausedUtteranceWhole) {
    const std::string paused =
        track("paused.wav", join({harmonics(0.8, 8000), silence(1.0), harmonics(0.8, 8000)}));
    const std::string arguments = " --input-track 1.0:" + quoted(paused);
    const SimRun shortWait = sim(arguments, 9);
    ASSERT_GE(shortWait.segments.size(), 1u);
    const double firstLength = shortWait.segmentEnd(0) - shortWait.segmentStart(0);
    // The first part alone lasts about 0.8 / 1.15 = 0.7 s when repeated, well below the limit.
    EXPECT_LT(firstLength, 1.0) << "only the first part";

    // One take of both parts and the pause between them (30 quiet buffers end it), repeated at
    // speed 1.15: about 2.3 s from its first sound to its last.
    const SimRun longWait = sim(arguments + " --longer-silence", 12);
    EXPECT_EQ(longWait.times("start").size(), 1u);
    ASSERT_FALSE(longWait.segments.empty());
    // Measured from the first segment to the last, since the pause can split a single repeat into
    // several segments.
    const double span = longWait.segmentEnd(longWait.segments.size() - 1) - longWait.segmentStart(0);
    // The take is 0.8 + 1.0 + 0.8 = 2.6 s, so about 2.26 s is expected and 2.06 to 2.46 s passes.
    EXPECT_NEAR(span, 2.6 / 1.15, 0.2);
}

TEST_F(SceneSimMainRoadTest, AFailedOutputStartEndsTheTalkPollAndListeningGoesOn) {
    const SimRun run = sim(twoBursts() + " --fail-output-start 1", 11);
    ASSERT_EQ(run.segments.size(), 1u) << run.result.output;
    EXPECT_GT(run.segmentStart(0), 6.0) << "the second burst is repeated";
    // The failed attempt is logged as a start too, hence two starts but one audible segment.
    EXPECT_EQ(run.times("start").size(), 2u);
}

} // namespace
} // namespace mainroad
