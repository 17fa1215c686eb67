// Upload cost: a 32 MB video through QZTwitvidVideoPostHelper to the fake video host (its own
// process, started from the fake_services tool), beside `curl -F` posting the same form to the
// same host. Prints both times, their ratio, and the client's peak memory over what it held
// before the upload (goal: within 1.5 times curl's time, at most one copy of the file).

#include "sharing/services/QZIos6AccountHelper.h"
#include "sharing/services/twitter/QZTwitvidVideoPostHelper.h"

#include "platform/foundation/time/Clock.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/social/AccountStore.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The loop in main writes whole 1 MB chunks, so this has to stay a multiple of 1 << 20 for the
// file to have exactly this size.
constexpr std::size_t kFileBytes = 32u << 20;

// ru_maxrss is a high-water mark, in kilobytes on Linux: it never falls, so the difference of two
// readings is how far the work between them raised the peak.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

class Feedback : public QZTaskFeedback {
public:
    void onStart() override {}
    void onCancel() override { outcome = "cancelled"; }
    void onFinish(const platform::Value& result) override { outcome = "finished " + result.asString(); }
    void onError(const platform::Error& error) override { outcome = "failed: " + error.localizedDescription(); }
    // Doubles as the done flag. Empty means the upload is still running, which is why onStart
    // leaves it alone; each ending sets text, and main tests for the "finished" prefix.
    std::string outcome;
};

} // namespace

int main() {
    platform::testing::ScratchFolder folder;
    const std::string video = folder.file("bench.mp4");
    {
        std::ofstream out(video, std::ios::binary);
        std::string chunk(1 << 20, '\0');
        for (std::size_t i = 0; i < kFileBytes / chunk.size(); ++i) {
            // Marks one byte in every 4096. As j is a multiple of 4096, the cast keeps only the
            // low byte, which is i: for i = 3, j = 8192 the sum 8195 becomes 3.
            for (std::size_t j = 0; j < chunk.size(); j += 4096)
                chunk[j] = static_cast<char>(i + j);
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
    }
    const std::string simulators = folder.file("sim.json");
    // The account and the consumer pair are the ones put in AccountStore below, so change both
    // places together.
    std::ofstream(simulators) << R"({"accounts": {"twitter": [{"userName": "kit", "token": "tk", "secret": "ts"}]},
        "twitterConsumer": {"key": "ck", "secret": "cs"}})";
    const std::string flagsFile = folder.file("flags");
    const pid_t child = fork();
    if (child == 0) {
        execl(FAKE_SERVICES_TOOL, FAKE_SERVICES_TOOL, "--flags-file", flagsFile.c_str(), "--simulators",
              simulators.c_str(), "--seconds", "120", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers copied from the parent.
        _exit(127);
    }
    std::string flags;
    // Polls for up to about 5 s (500 tries, 10 ms apart) until the file has a first line; if none
    // comes, uploadUrl stays empty and the run ends with 1.
    for (int i = 0; i < 500 && flags.empty(); ++i) {
        std::ifstream in(flagsFile);
        std::getline(in, flags);
        if (flags.empty())
            std::this_thread::yield(), usleep(10000);
    }
    std::istringstream words(flags);
    std::string word, uploadUrl;
    while (words >> word)
        if (word != "--service" && word.find('=') != std::string::npos && !word.starts_with("--")) {
            platform::ServiceEndpoints::setFromOption(word);
            // The prefix is 15 characters long, so substr(15) leaves the base address, to which
            // the helper's own path is added for curl.
            if (word.starts_with("twitvid.upload="))
                uploadUrl = word.substr(15) + QZTwitvidVideoPostHelper::kUploadPath;
        }
    if (uploadUrl.empty()) {
        std::fprintf(stderr, "upload_bench: the fake services did not start\n");
        kill(child, SIGTERM);
        return 1;
    }
    auto store = platform::AccountStore::shared();
    store->setTwitterConsumer("ck", "cs");
    store->addAccount({platform::SocialAccountType::twitter, "kit", "tk", "ts"});
    // Needs the consumer and account stored above. The same object later fills curl's form fields,
    // so both uploads carry the same credentials.
    auto oauth = QZIos6AccountHelper::initWithAccountType(2)->requestTwitterOAuthData();

    auto& clock = platform::Clock::shared();
    const double before = peakMegabytes();
    auto helper = QZTwitvidVideoPostHelper::create();
    auto feedback = std::make_shared<Feedback>();
    const double start = clock.monotonic();
    helper->uploadVideo(video, "Bench", "A long video", oauth, feedback);
    // Ends on the first outcome or at the time limit; after a timeout the outcome is still empty
    // and main returns 1.
    platform::testing::runMainLoopUntil([&] { return !feedback->outcome.empty(); }, 120);
    const double ours = clock.monotonic() - start;
    // Read before the curl command is built, so only our upload counts towards the peak.
    const double peak = peakMegabytes();

    // The reply body is discarded and -w prints the status code, so the command's output is just
    // that code.
    const std::string command = "curl -s -o /dev/null -w '%{http_code}' -F " +
                                platform::testing::quoted("x_verify_credentials_authorization=" + oauth->echo().value_or("")) +
                                " -F " + platform::testing::quoted("x_auth_service_provider=" + oauth->verifyUrl()) +
                                " -F message=Bench -F format=json -F 'description=A long video' -F " +
                                platform::testing::quoted("media=@" + video + ";type=video/mp4") + " " + uploadUrl;
    // This time includes starting the curl process, which ours has no counterpart for.
    const double curlStart = clock.monotonic();
    const auto curl = platform::testing::runCommand(command);
    const double theirs = clock.monotonic() - curlStart;
    // The host has to live until here because both uploads post to it.
    kill(child, SIGTERM);

    std::printf("file: %.0f MB\n", static_cast<double>(kFileBytes) / (1 << 20));
    std::printf("QZTwitvidVideoPostHelper: %.1f ms (%s)\n", ours * 1000, feedback->outcome.c_str());
    std::printf("curl -F: %.1f ms (HTTP %s)\n", theirs * 1000, curl.output.c_str());
    std::printf("ratio ours / curl: %.2f (goal <= 1.5)\n", ours / theirs);
    std::printf("peak memory: %.1f MB, %.1f MB over the %.1f MB held before the upload (goal <= one copy, 32 MB)\n",
                peak, peak - before, before);
    // Only our upload's success decides the exit code; missing a time or memory goal shows in the
    // printout alone.
    return feedback->outcome.starts_with("finished") ? 0 : 1;
}
