// resumable_get: downloads a generated body from a loopback server whose first answer is cut
// after N bytes, then downloads again, and tells what each transfer did.
//
//   resumable_get --home DIR [--bytes N] [--cut-after N] [--no-range]
//   first: failed kept 4000; second: 206 total 20000 done; identical yes

#include "minigames/toilet/ResumableDownload.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/RangedBodyServer.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <string>

namespace {

// Defaults cut the 20000-byte body after 4000 bytes, which gives the sample output at the top.
struct Options {
    std::string home;
    std::size_t bytes = 20000;
    std::size_t cutAfter = 4000;
    bool noRange = false;
};

// Fills o and returns an empty string on success, or else the error text, which main prints before
// exiting with 2.
std::string parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--home", o.home)) {
        } else if (args.option("--bytes", value)) {
            if (!platform::testing::parseNumber(value, o.bytes) || o.bytes == 0)
                return "bad --bytes " + value;
        } else if (args.option("--cut-after", value)) {
            if (!platform::testing::parseNumber(value, o.cutAfter))
                return "bad --cut-after " + value;
        } else if (args.flag("--no-range")) {
            o.noRange = true;
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty())
        return "--home DIR is required";
    // Checked after the loop because the two options may come in any order. The cut has to fall
    // strictly inside the body, so that the first transfer has something to keep and something
    // still to fetch.
    if (o.cutAfter == 0 || o.cutAfter >= o.bytes)
        return "--cut-after must be above 0 and below --bytes";
    return {};
}

// One transfer; answers "done", "failed" or "cancelled".
std::string fetch(const std::string& path, const std::string& url) {
    // Stays "cancelled" when neither notification arrives before the wait below ends, so running
    // into the limit of 60 reads the same way.
    std::string outcome = "cancelled";
    // A fresh object per call serves as the notification filter, so each observer hears only about
    // its own transfer.
    auto item = std::make_shared<platform::Object>();
    auto& center = platform::NotificationCenter::defaultCenter();
    auto done = center.addObserver(ResumableDownload::kDoneNotification, item,
                                   [&](const platform::Notification&) { outcome = "done"; });
    auto failed = center.addObserver(ResumableDownload::kFailedNotification, item,
                                     [&](const platform::Notification&) { outcome = "failed"; });
    ResumableDownload::create(path, item)->startDownloading(url);
    platform::testing::runMainLoopUntil([] { return ResumableDownload::runningCount() == 0; }, 60);
    // Both callbacks write to the local outcome by reference, so they must be gone before this
    // function returns.
    center.removeObserver(done);
    center.removeObserver(failed);
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "resumable_get: %s\n", problem.c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::FileSystem::createDirectories(o.home);
    platform::Sandbox::setHome(o.home);

    using Kind = platform::testing::RangedBodyServer::Kind;
    platform::testing::RangedBodyServer server(o.bytes, o.cutAfter);
    server.serve("/body", o.noRange ? Kind::CutOnceThenWhole : Kind::CutOnce);
    if (!server.start()) {
        std::fprintf(stderr, "resumable_get: no loopback port\n");
        return 1;
    }
    const std::string path = platform::Sandbox::documentsPath() + "/download.bin";
    const std::string part = ResumableDownload::partPathFor(path);
    // A finished or partial file left in the same home by an earlier run would otherwise distort
    // the first transfer and the kept size.
    platform::FileSystem::removeItem(path);
    platform::FileSystem::removeItem(part);

    const std::string first = fetch(path, server.url("/body"));
    // Measured between the two transfers, because it describes what the first one left. A part
    // file that is absent prints as "removed 0".
    const auto kept = platform::FileSystem::fileSize(part);
    const auto resumedFrom = kept.value_or(0);

    const std::string second = fetch(path, server.url("/body"));
    const auto statuses = server.statuses();
    // The last recorded status is the second transfer's, or 0 if the server recorded none.
    const int status = statuses.empty() ? 0 : statuses.back();
    const auto total = platform::FileSystem::fileSize(path);
    const bool identical = platform::FileSystem::readFile(path) == server.body();

    std::string answer = std::to_string(status);
    // A 200 although bytes were kept means the whole body was sent again, so the answer reads "200
    // restarted"; a resumed transfer shows 206.
    if (status == 200 && resumedFrom > 0)
        answer += " restarted";
    std::printf("first: %s %s %llu; second: %s total %llu %s; identical %s\n", first.c_str(),
                kept ? "kept" : "removed", static_cast<unsigned long long>(resumedFrom), answer.c_str(),
                static_cast<unsigned long long>(total.value_or(0)), second.c_str(), identical ? "yes" : "no");
    // A restart passes as well as a resume: only the two outcomes and the identical bytes decide
    // the exit status.
    return first == "failed" && second == "done" && identical ? 0 : 1;
}
