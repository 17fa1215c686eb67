// fake_services: runs every fake outside service and a fake maker server on 127.0.0.1 for a
// manual or scripted run of the program.
//
//   fake_services [--flags-file FILE] [--log FILE] [--simulators FILE] [--seconds N] [--grid-doc FILE]
//
// Prints the flags to pass to tuftin (--service NAME=URL for each service, --server URL) on one
// line, and writes the same line to --flags-file. Logs one JSON line per request to --log
// (service, path, status, sizes, SHA-1 of file parts, checks; never a header or a form value).
// Reads the Twitter accounts' secrets (and the Facebook account's token) from the --simulators file
// so signatures and tokens can be checked; without a Facebook account there, the graph takes "T",
// the token of a hand-made sign-on reply ("fb731840562097418://authorize#access_token=T&expires_in=3600").
// --grid-doc serves that grid document ("{base}" expanded) in place of the fixtures', so a run's
// cached grid and the fetched one agree. Stops on SIGINT, SIGTERM or after --seconds. A bad option
// is one error line and exit 2.

#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/servers/RegisterUploadFake.h"
#include "platform/testing/ToolArguments.h"

#include "platform/social/SimulatorsFile.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

using platform::testing::FakeServices;
using platform::testing::MakerServer;

namespace {

struct Options {
    std::string flagsFile;
    std::string logFile;
    std::string simulators;
    std::string gridDocument;
    double seconds = 0;
};

std::optional<std::string> parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--flags-file", o.flagsFile) || args.option("--log", o.logFile) ||
            args.option("--simulators", o.simulators) || args.option("--grid-doc", o.gridDocument)) {
        } else if (args.option("--seconds", value)) {
            char* end = nullptr;
            o.seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || o.seconds <= 0)
                return "bad --seconds: " + value;
        } else {
            return "unexpected argument " + args.current() +
                   " (usage: fake_services [--flags-file FILE] [--log FILE] [--simulators FILE] [--seconds N] [--grid-doc FILE])";
        }
    }
    return std::nullopt;
}

} // namespace

// The token the graph takes when no Facebook account is simulated.
constexpr const char* kSignOnReplyToken = "T";

int main(int argc, char** argv) {
    Options options;
    if (const auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "fake_services: %s\n", error->c_str());
        return 2;
    }
    std::ofstream log;
    if (!options.logFile.empty()) {
        log.open(options.logFile, std::ios::app);
        if (!log) {
            std::fprintf(stderr, "fake_services: cannot write the log %s\n", options.logFile.c_str());
            return 2;
        }
    }
    FakeServices fakes;
    fakes.setFacebookToken(kSignOnReplyToken);
    if (!options.simulators.empty()) {
        std::string problem;
        const auto file = platform::SimulatorsFile::read(options.simulators, problem);
        if (!file) {
            std::fprintf(stderr, "fake_services: %s\n", problem.c_str());
            return 2;
        }
        std::map<std::string, std::string> secrets;
        for (const auto& account : file->accounts)
            if (account.type == platform::SocialAccountType::twitter)
                secrets[account.oauthToken] = account.oauthTokenSecret;
        const auto consumer = file->twitterConsumer.value_or(std::pair<std::string, std::string>{});
        fakes.setTwitterSecrets(consumer.first, consumer.second, secrets);
        for (const auto& account : file->accounts)
            if (account.type == platform::SocialAccountType::facebook) {
                fakes.setFacebookToken(account.oauthToken);
                break;
            }
    }
    // The token the fake sign-in hands out is the one the fake API takes.
    fakes.setRenrenToken(FakeServices::kRenrenIssuedToken);
    // Blocked before any server thread starts, so that only sigtimedwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::mutex logMutex;
    fakes.setLogListener([&](const FakeServices::LogEntry& entry) {
        if (!log.is_open())
            return;
        std::lock_guard lock(logMutex);
        log << FakeServices::logLine(entry) << '\n';
        log.flush();
    });
    MakerServer maker(MakerServer::defaultFixtures());
    if (!options.gridDocument.empty()) {
        std::ifstream in(options.gridDocument, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fake_services: cannot read the grid document %s\n", options.gridDocument.c_str());
            return 2;
        }
        maker.setGridDocument(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    maker.gate().open();
    // The YouTube upload reports, logged with their signature's verdict.
    platform::testing::RegisterUploadFake uploadReports(maker);
    maker.setListener([&](const platform::testing::MakerRequest& request) {
        if (request.route != platform::testing::RegisterUploadFake::kRoute || !log.is_open())
            return;
        std::lock_guard lock(logMutex);
        log << FakeServices::logLine({"maker.register-upload", request.method, request.path, request.status,
                                      request.body.size(), 0, {}, {request.sig}})
            << '\n';
        log.flush();
    });
    if (!fakes.start() || !maker.start()) {
        std::fprintf(stderr, "fake_services: cannot listen on 127.0.0.1\n");
        return 2;
    }
    std::string flags;
    for (const auto& [service, url] : fakes.serviceUrls())
        flags += "--service " + service + "=" + url + " ";
    flags += "--server " + maker.base();
    std::printf("%s\n", flags.c_str());
    std::fflush(stdout);
    if (!options.flagsFile.empty()) {
        const std::string partial = options.flagsFile + ".partial";
        std::ofstream(partial) << flags << '\n';
        std::filesystem::rename(partial, options.flagsFile);
    }
    if (options.seconds > 0) {
        timespec wait{static_cast<time_t>(options.seconds),
                      static_cast<long>((options.seconds - static_cast<double>(static_cast<time_t>(options.seconds))) * 1e9)};
        sigtimedwait(&stopSignals, nullptr, &wait);
    } else {
        int received = 0;
        sigwait(&stopSignals, &received);
    }
    fakes.stop();
    maker.stop();
    return 0;
}
