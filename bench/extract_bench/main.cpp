// Extracting the generated "AnimationsTuftin.7z" with LZMAExtractor and with `bsdtar -xf ARCHIVE
// -C DIR`, several rounds each into fresh folders. Figures: the median wall time of each and
// their ratio, ours / bsdtar (about 1.5 or less is the goal; more points at a solid block decoded
// more than once, a slow counting pass or small writes). Prints, never fails.

#include "shell/LZMAExtractor.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

const std::string kArchive = std::string(TUFTIN_BUNDLE_DIR) + "/AnimationsTuftin.7z";
const std::string kBsdtar = TUFTIN_BSDTAR;
constexpr int kRounds = 7;

// A fresh, empty folder for one round.
std::string freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tuftin-extract-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void runRounds(benchmark::State& state, const std::function<bool(const std::string&)>& extract) {
    if (!platform::FileSystem::exists(kArchive)) {
        state.SkipWithError(("no archive at " + kArchive).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = freshFolder();
        state.ResumeTiming();
        const bool ok = extract(folder);
        state.PauseTiming();
        platform::FileSystem::removeItem(folder);
        // Delivers (and drops) the progress notices the extractor posted.
        platform::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the extraction failed");
            return;
        }
    }
}

void BM_LZMAExtractor(benchmark::State& state) {
    runRounds(state, [](const std::string& folder) {
        return LZMAExtractor::extract7zArchive(kArchive, folder, nullptr) == LZMAExtractor::kErrorNone;
    });
}

void BM_Bsdtar(benchmark::State& state) {
    if (kBsdtar.empty()) {
        state.SkipWithError("bsdtar not found (package libarchive-tools)");
        return;
    }
    runRounds(state, [](const std::string& folder) {
        const std::string command =
            shellQuoted(kBsdtar) + " -xf " + shellQuoted(kArchive) + " -C " + shellQuoted(folder);
        return std::system(command.c_str()) == 0;
    });
}

// One extraction per round; the child process's time counts only as wall time.
BENCHMARK(BM_LZMAExtractor)
    ->Iterations(1)
    ->Repetitions(kRounds)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bsdtar)->Iterations(1)->Repetitions(kRounds)->ReportAggregatesOnly(true)->UseRealTime()->Unit(
    benchmark::kMillisecond);

// Keeps each benchmark's median wall time, for the ratio printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ours = reporter.milliseconds.find("BM_LZMAExtractor");
    const auto bsdtar = reporter.milliseconds.find("BM_Bsdtar");
    if (ours != reporter.milliseconds.end())
        std::printf("LZMAExtractor median: %.1f ms\n", ours->second);
    if (bsdtar != reporter.milliseconds.end())
        std::printf("bsdtar median: %.1f ms\n", bsdtar->second);
    if (ours != reporter.milliseconds.end() && bsdtar != reporter.milliseconds.end() && bsdtar->second > 0)
        std::printf("ratio ours / bsdtar: %.2f\n", ours->second / bsdtar->second);
    return 0;
}
