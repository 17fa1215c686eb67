// Three homes buying through one store folder, as three homes of one user do with the default
// store folder: each round starts the three runs together, each buying the small toothpaste pack,
// and kills each of them (SIGKILL) at a random moment of its run, or lets it end. The store
// settles payments 1.5 s after they are made, so kills fall before the settlement, between the
// credit and the finish, and anywhere else. After the rounds each home starts once more and runs
// to its end, which settles and credits what it still has pending.
// Prints the rounds, kills, payments (ids the store handed out), credits (toothpaste the homes
// gained, in packs), the completion events the homes logged, and the transactions left
// unfinished; "ok" when every payment was credited exactly once, else "MISMATCH".
// `store_stress_bench [ROUNDS] [--seed N]` (20 rounds by default). Prints, never fails.

#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/servers/MakerServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using platform::testing::MakerServer;
using Clock = std::chrono::steady_clock;

constexpr const char* kGrid = R"({"checkReward": "true", "iapuPacks": [
  {"id": "com.pelmora.mirrow.toothpastesmallpack", "price": "0.99", "items": [{"name": "toothpaste", "amount": "10"}]},
  {"id": "com.pelmora.mirrowipad.toothpastesmallpack", "price": "0.99", "items": [{"name": "toothpaste", "amount": "10"}]}]})";
constexpr int kHomes = 3;
constexpr std::int64_t kFirstId = 1000000001;

struct Home {
    std::string path;
    std::unique_ptr<MakerServer> server;
};

std::vector<std::string> arguments(const Home& home, const std::string& store, const std::string& script,
                                   double seconds) {
    std::vector<std::string> args{
        TUFTIN_PROGRAM, "--headless", "--bundle", TUFTIN_BUNDLE_DIR,   "--home",    home.path,
        "--store-dir",  store,        "--server", home.server->base(), "--seconds", std::to_string(seconds)};
    if (!script.empty()) {
        args.push_back("--script");
        args.push_back(script);
    }
    return args;
}

// Runs to the end: whether it exited with 0.
bool runToEnd(const Home& home, const std::string& store, const std::string& state, const std::string& script,
              double seconds) {
    platform::testing::ChildProcess run(arguments(home, store, script, seconds), {"XDG_STATE_HOME=" + state});
    const int status = run.wait();
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::int64_t toothpaste(const Home& home) {
    return platform::testing::savedToothpaste(home.path).value_or(-1);
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    unsigned seed = std::random_device()();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    std::string pattern = (fs::temp_directory_path() / "tuftin-store-stress-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 0;
    }
    const std::string root = pattern, store = root + "/store", state = root + "/state";
    const std::string firstStart = root + "/first.txt", buy = root + "/buy.txt";
    platform::FileSystem::createDirectories(store);
    platform::FileSystem::writeTextAtomically(store + "/config.json", R"({"delay": 1.5})");
    platform::FileSystem::writeTextAtomically(firstStart, "0.5 tap-title OK\n1.0 tap-title NO\n");
    platform::FileSystem::writeTextAtomically(buy, "2.0 tap 290 455\n3.0 tap 160 110\n");

    std::vector<Home> homes(kHomes);
    for (int h = 0; h < kHomes; ++h) {
        homes[h].path = root + "/home" + std::to_string(h);
        homes[h].server = std::make_unique<MakerServer>(MakerServer::defaultFixtures());
        homes[h].server->setGridDocument(kGrid);
        homes[h].server->gate().open();
        if (!homes[h].server->start() || !runToEnd(homes[h], store, state, firstStart, 6) ||
            toothpaste(homes[h]) != 3) {
            std::printf("store_stress_bench: the first start of home %d failed\n", h);
            return 0;
        }
    }
    // How long a whole buying run takes here: kills fall within it.
    const auto calibrationStart = Clock::now();
    runToEnd(homes[0], store, state, buy, 6);
    const double runSeconds = std::chrono::duration<double>(Clock::now() - calibrationStart).count();

    std::mt19937 random(seed);
    // Three runs at once take longer than one alone: about half of them end before their kill.
    std::uniform_real_distribution<double> when(0.2 * runSeconds, 3.0 * runSeconds);
    int kills = 0, failures = 0;
    const auto started = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<platform::testing::ChildProcess>> runs;
        std::vector<double> killAt(kHomes);
        for (int h = 0; h < kHomes; ++h) {
            runs.push_back(std::make_unique<platform::testing::ChildProcess>(
                arguments(homes[h], store, buy, 6), std::vector{"XDG_STATE_HOME=" + state}));
            killAt[h] = when(random); // past the run's end: it ends by itself
        }
        const auto roundStart = Clock::now();
        std::vector<bool> done(kHomes, false);
        for (int left = kHomes; left > 0;) {
            const double now = std::chrono::duration<double>(Clock::now() - roundStart).count();
            for (int h = 0; h < kHomes; ++h) {
                if (done[h])
                    continue;
                if (runs[h]->pid() <= 0) {
                    done[h] = true;
                    --left;
                    ++failures;
                } else if (const auto status = runs[h]->poll()) {
                    done[h] = true;
                    --left;
                    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
                        ++failures;
                } else if (now >= killAt[h]) {
                    runs[h]->kill(SIGKILL);
                    const int status = runs[h]->wait();
                    done[h] = true;
                    --left;
                    if (WIFSIGNALED(status))
                        ++kills;
                    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                        ++failures;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Each home once more, run to its end: what it has pending is settled and credited.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& home : homes)
            if (!runToEnd(home, store, state, "", 6))
                ++failures;
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    const auto journal =
        platform::Json::parse(platform::FileSystem::readText(store + "/journal.json").value_or(""));
    const std::int64_t payments = journal ? (*journal)["nextTransaction"].asInt() - kFirstId : -1;
    const std::size_t unfinished = journal ? (*journal)["unfinished"].size() : 0;
    std::int64_t credits = 0, events = 0;
    std::printf("store_stress_bench: seed %u, %d rounds of %d homes on one store folder (a run: %.2f s)\n",
                seed, rounds, kHomes, runSeconds);
    for (int h = 0; h < kHomes; ++h) {
        const std::int64_t gained = (toothpaste(homes[h]) - 3) / 10;
        const int logged = platform::testing::loggedEventCount(homes[h].path, "InAppPurchaseCompleted");
        std::printf("  home %d: toothpaste %lld (%lld packs), %d completion events\n", h,
                    static_cast<long long>(toothpaste(homes[h])), static_cast<long long>(gained), logged);
        credits += gained;
        events += logged;
    }
    const bool ok = journal && payments == credits && unfinished == 0;
    std::printf("rounds %d  kills %d  failed runs %d  payments %lld  credits %lld  completion events %lld  "
                "unfinished %zu  (%.1f s)  %s\n",
                rounds, kills, failures, static_cast<long long>(payments), static_cast<long long>(credits),
                static_cast<long long>(events), unfinished, seconds, ok ? "ok" : "MISMATCH");
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
