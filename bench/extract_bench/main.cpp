// Extracting the generated "AnimationsTuftin.7z" with LZMAExtractor and with `bsdtar -xf ARCHIVE
// -C DIR`, each round into a fresh folder, the two sides alternating (ours, bsdtar, ours, ...) so a
// busy machine slows both alike. Figures: each side's minimum and median wall time and the ratios
// ours / bsdtar of both (about 1.5 or less is the goal; more points at a solid block decoded more
// than once, a slow counting pass or small writes). `extract_bench [ROUNDS]` (7 by default).
// Prints, never fails.

#include "bench/common/PairedRounds.h"

#include "shell/extract/LZMAExtractor.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

// One extraction into a fresh folder: its wall milliseconds, or -1 when it failed.
double timedRound(const std::function<bool(const std::string&)>& extract) {
    const std::string folder = freshFolder();
    if (folder.empty())
        return -1;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = extract(folder);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    platform::FileSystem::removeItem(folder);
    // Delivers (and drops) the progress notices the extractor posted.
    platform::RunLoop::main().runUntilIdle();
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
    if (!platform::FileSystem::exists(kArchive)) {
        std::printf("extract_bench: no archive at %s\n", kArchive.c_str());
        return 0;
    }
    if (kBsdtar.empty()) {
        std::printf("extract_bench: bsdtar not found (package libarchive-tools)\n");
        return 0;
    }
    bench::PairedRounds pair(
        "ours",
        [] {
            return timedRound([](const std::string& folder) {
                return LZMAExtractor::extract7zArchive(kArchive, folder, nullptr) == LZMAExtractor::kErrorNone;
            });
        },
        "bsdtar",
        [] {
            return timedRound([](const std::string& folder) {
                const std::string command =
                    shellQuoted(kBsdtar) + " -xf " + shellQuoted(kArchive) + " -C " + shellQuoted(folder);
                return std::system(command.c_str()) == 0;
            });
        });
    std::printf("extract_bench: %s, %d rounds, ours and bsdtar alternating\n", kArchive.c_str(), rounds);
    pair.run(rounds);
    pair.print("ms");
    return 0;
}
