// The voice processor against SoundTouch alone, over 15 s of a speech-like signal fed in the
// recorder's 2,206-sample buffers. Figures: seconds of audio processed per second (the
// "x_realtime" counter) for each, and at the end their ratio. Prints, never fails.

#include "platform/testing/media/TestSignals.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/detail/VoiceSoundTouch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kBuffer = 2206;
constexpr double kSeconds = 15;

// Built on the first call and shared by both benchmarks, which fetch it before their timed loops,
// so making the signal is not measured. The speech is 0.2 s short to leave room for the noise.
const std::vector<std::int16_t>& input() {
    static const std::vector<std::int16_t> samples = [] {
        auto s = platform::testing::noise(0.2, kRate, 50);
        platform::testing::append(s, platform::testing::speechLike(kSeconds - 0.2, kRate, 12000));
        return s;
    }();
    return samples;
}

// kIsRate divides by CPU time unless a benchmark asks for real time, while the closing line of
// main uses real time, so the two figures can differ.
void setRealTimeCounter(benchmark::State& state) {
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SoundProcessing(benchmark::State& state) {
    const auto& x = input();
    SoundProcessing processor(SoundProcessing::kTakeSeconds * kRate, SoundProcessing::kBlockSize);
    for (auto _ : state) {
        processor.Reset(true);
        // Whole buffers only: 15 s is 330,750 samples, so 149 buffers go in and the last 2,056
        // samples stay out, here and in BM_SoundTouchAlone alike.
        for (std::size_t off = 0; off + kBuffer <= x.size(); off += kBuffer)
            processor.ProcessInputBuffer(x.data() + off, kBuffer);
        benchmark::DoNotOptimize(processor.takeLength());
    }
    // Checked outside the timed loop. The error also keeps this run out of RatioReporter's map, so
    // it yields no ratio.
    if (processor.takeEnded())
        state.SkipWithError("the take ended early: the measure would not cover the whole input");
    setRealTimeCounter(state);
}

void BM_SoundTouchAlone(benchmark::State& state) {
    const auto& x = input();
    auto st = CreateVoiceSoundTouch(kRate);
    std::vector<float> in(kBuffer);
    std::vector<float> out(SoundProcessing::kBlockSize);
    for (auto _ : state) {
        st->clear();
        std::size_t produced = 0;
        for (std::size_t off = 0; off + kBuffer <= x.size(); off += kBuffer) {
            SoundProcessing::ShortsToFloats(x.data() + off, in.data(), kBuffer);
            st->putSamples(in.data(), kBuffer);
            // Drained until it returns 0, as one input buffer may yield more than one block.
            // Nothing is flushed, so samples SoundTouch still holds at the end are not counted.
            while (unsigned got = st->receiveSamples(out.data(), unsigned(out.size())))
                produced += got;
        }
        benchmark::DoNotOptimize(produced);
    }
    setRealTimeCounter(state);
}

BENCHMARK(BM_SoundProcessing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundTouchAlone)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time per iteration, for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates and failed runs are skipped, and the iteration check guards the division. The
        // key must stay the plain benchmark name that main looks up.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto voice = reporter.seconds.find("BM_SoundProcessing");
    const auto alone = reporter.seconds.find("BM_SoundTouchAlone");
    // A filter on the command line can leave either one out. With 0.030 s against 0.015 s an
    // iteration, this prints 500.0, 1000.0 and 0.50.
    if (voice != reporter.seconds.end() && alone != reporter.seconds.end() && voice->second > 0) {
        std::printf("SoundProcessing: %.1f x real time; SoundTouch alone: %.1f x real time; "
                    "SoundProcessing runs at %.2f of SoundTouch's speed\n",
                    kSeconds / voice->second, kSeconds / alone->second, alone->second / voice->second);
    }
    return 0;
}
