// maker_server: runs the fake maker server on 127.0.0.1 until SIGINT or SIGTERM.
//
//   maker_server --fixtures DIR --port-file FILE --log FILE [--port N] [--grid-doc FILE]
//                [--grid-variant KIND] [--fail PREFIX [--fail-status N]] [--reward ID,ID]
//                [--subscribed-on N] [--video FILE]
//
// Prints "listening http://127.0.0.1:PORT", writes the port to the port file once it listens and
// one JSON line per answered request to the log. The video gallery's routes are served too (the
// report's line carries "sig ok" or "sig bad"). --fail answers 500 (or the --fail-status, 400
// to 599) to every request whose path starts with PREFIX. --reward makes get-reward offer those
// pack ids until a spend with a good signature names them. The newsletter status answers "true"
// from its second call on, as a subscription whose mail has arrived by then, so the demo gives its
// reward; --subscribed-on N makes that the N-th call, and 0 never (the refusal). The demo grid's pages are served too: the info
// screen's "/shop" and "/site", and "/watch?v=ID", which answers the video of --video (by default
// the short video made beside this tool at build time). A bad option, or a --video that cannot be
// read, is one error line and exit 2.

#include "platform/testing/servers/DemoSite.h"
#include "platform/testing/servers/GalleryFake.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/ToolArguments.h"

#include "platform/core/Value.h"
#include "platform/foundation/data/Json.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using platform::testing::GridVariant;
using platform::testing::MakerRequest;
using platform::testing::MakerServer;

namespace {

struct Options {
    std::string fixtures;
    std::string portFile;
    std::string logFile;
    int port = 0;
    std::optional<std::string> gridDocument;
    GridVariant variant = GridVariant::Normal;
    std::string failPrefix;
    int failStatus = 500;
    std::vector<std::string> rewards;
    int subscribedOn = 2;
    std::string video;
};

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// An error text, or nothing when the options are good.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--fixtures", o.fixtures) || args.option("--port-file", o.portFile) ||
            args.option("--log", o.logFile) || args.option("--fail", o.failPrefix)) {
        } else if (args.option("--port", value)) {
            if (!platform::testing::parseNumber(value, o.port) || o.port < 1 || o.port > 65535)
                return "bad --port: " + value;
        } else if (args.option("--grid-doc", value)) {
            o.gridDocument = readFile(value);
            if (!o.gridDocument)
                return "cannot read the grid document " + value;
        } else if (args.option("--fail-status", value)) {
            if (!platform::testing::parseNumber(value, o.failStatus) || o.failStatus < 400 ||
                o.failStatus > 599)
                return "--fail-status wants a status from 400 to 599, not '" + value + "'";
        } else if (args.option("--reward", value)) {
            o.rewards.clear();
            for (std::size_t start = 0; start <= value.size();) {
                const auto comma = std::min(value.find(',', start), value.size());
                if (comma > start)
                    o.rewards.push_back(value.substr(start, comma - start));
                start = comma + 1;
            }
            if (o.rewards.empty())
                return "bad --reward: " + value;
        } else if (args.option("--subscribed-on", value)) {
            if (!platform::testing::parseNumber(value, o.subscribedOn) || o.subscribedOn < 0)
                return "--subscribed-on wants a number of calls (0: never), not '" + value + "'";
        } else if (args.option("--video", value)) {
            const auto video = readFile(value);
            if (!video || video->empty())
                return "cannot read the video " + value;
            o.video = *video;
        } else if (args.option("--grid-variant", value)) {
            const auto variant = MakerServer::gridVariantNamed(value);
            if (!variant)
                return "unknown grid variant " + value;
            o.variant = *variant;
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.fixtures.empty() || o.portFile.empty() || o.logFile.empty())
        return "usage: maker_server --fixtures DIR --port-file FILE --log FILE [--port N] [--grid-doc FILE] "
               "[--grid-variant KIND] [--fail PREFIX [--fail-status N]] [--reward ID,ID] [--subscribed-on N] "
               "[--video FILE]";
    if (!std::filesystem::is_directory(o.fixtures))
        return "no fixtures folder " + o.fixtures;
#ifdef TUFTIN_DEMO_VIDEO
    // The build's video, when it was made; without it the video routes answer 404.
    if (o.video.empty())
        o.video = readFile(TUFTIN_DEMO_VIDEO).value_or("");
#endif
    return std::nullopt;
}

// The log line keeps only the verdict: "ok" or "bad" ("" when the route checks no signature).
std::string logSig(const std::string& mark) {
    constexpr std::string_view prefix = "sig ";
    return mark.starts_with(prefix) ? mark.substr(prefix.size()) : mark;
}

std::string logLine(const MakerRequest& r) {
    platform::Array query;
    for (const auto& [k, v] : r.query)
        query.push_back(platform::Array{k, v});
    platform::Dictionary line{
        {"seq", static_cast<std::int64_t>(r.sequence)},
        {"method", r.method},
        {"path", r.path},
        {"query", std::move(query)},
        {"status", static_cast<std::int64_t>(r.status)},
        {"bodySize", static_cast<std::int64_t>(r.body.size())},
        {"bodySha1", MakerServer::sha1Hex(r.body)},
        {"sig", logSig(r.sig)},
    };
    if (!r.servedSha1.empty())
        line.set("gridSha1", r.servedSha1);
    return platform::Json::serialize(platform::Value(std::move(line)));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "maker_server: %s\n", error->c_str());
        return 2;
    }
    std::ofstream log(options.logFile, std::ios::app);
    if (!log) {
        std::fprintf(stderr, "maker_server: cannot write the log %s\n", options.logFile.c_str());
        return 2;
    }
    // Blocked before any server thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::mutex logMutex;
    MakerServer server(options.fixtures);
    server.setPort(options.port);
    server.setGridDocument(options.gridDocument);
    server.setGridVariant(options.variant);
    server.setFailPrefix(options.failPrefix, options.failStatus);
    server.setOfferedRewards(options.rewards);
    server.setNewsletterSubscribedOn(options.subscribedOn);
    // The video gallery's report, thumbnail and tracking routes.
    platform::testing::GalleryFake gallery(server);
    platform::testing::DemoSite site(server, options.video);
    server.setListener([&](const MakerRequest& r) {
        std::lock_guard lock(logMutex);
        log << logLine(r) << '\n';
        log.flush();
    });
    // Every request a test may send through this tool is answered without holding it.
    server.gate().open();
    if (!server.start()) {
        std::fprintf(stderr, "maker_server: cannot listen on 127.0.0.1:%d\n", options.port);
        return 2;
    }
    std::printf("listening %s\n", server.base().c_str());
    std::fflush(stdout);
    {
        // Written whole under another name first, so a reader never sees a partial port.
        const std::string partial = options.portFile + ".partial";
        std::ofstream(partial) << server.port() << '\n';
        std::filesystem::rename(partial, options.portFile);
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
