// The demo's newsletter: the maker_server tool, started as scripts/run.sh starts it, confirms a
// subscription at its second check, so a user who subscribes from the store gets the newsletter's
// pack; with --subscribed-on 0 it never does, and the store's refusal stays reachable.

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::testing::quoted;

// The maker_server tool on the demo grid with the extra options, stopped when the object goes.
class DemoServer {
public:
    DemoServer(const std::string& folder, std::vector<std::string> options)
        : portFile_(folder + "/port"), process_(arguments(folder, std::move(options))) {
        // Generous: a loaded machine starts it in well under a second.
        for (int i = 0; i < 1200 && process_.pid() > 0 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (const auto text = platform::FileSystem::readText(portFile_))
                port_ = std::atoi(text->c_str());
        }
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::vector<std::string> arguments(const std::string& folder, std::vector<std::string> options) const {
        std::vector<std::string> args{MAKER_SERVER, "--fixtures", MAKER_FIXTURES, "--grid-doc", DEMO_GRID,
                                      "--port-file", portFile_,     "--log",       folder + "/server.log"};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    std::string portFile_;
    platform::testing::ChildProcess process_;
    int port_ = 0;
};

// What the newsletter status answers to its first three calls.
std::vector<std::string> firstAnswers(const DemoServer& server) {
    httplib::Client client("127.0.0.1", server.port());
    std::vector<std::string> answers;
    for (int i = 0; i < 3; ++i) {
        const auto reply = client.Get("/rest/parlane/v2/newsletter/is-subscribed/iPhone/?token=tkndemotkn");
        answers.push_back(reply ? reply->body : "(no answer)");
    }
    return answers;
}

TEST(DemoNewsletterProgramTest, TheToolConfirmsAtTheSecondCheckUnlessToldNever) {
    platform::testing::ScratchFolder scratch;
    const std::string yes = R"({"subscribed": "true"})", no = R"({"subscribed": "false"})";
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> answers;
    } cases[] = {
        {{}, {no, yes, yes}},
        {{"--subscribed-on", "3"}, {no, no, yes}},
        {{"--subscribed-on", "0"}, {no, no, no}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string folder = scratch.file("server-" + std::to_string(++n));
        ASSERT_TRUE(platform::FileSystem::createDirectories(folder));
        DemoServer server(folder, c.options);
        ASSERT_GT(server.port(), 0) << "the tool did not start";
        EXPECT_EQ(firstAnswers(server), c.answers) << ::testing::PrintToString(c.options);
    }
    const auto bad = platform::testing::runCommand(std::string(quoted(MAKER_SERVER)) + " --fixtures " +
                                                   quoted(MAKER_FIXTURES) + " --port-file p --log l --subscribed-on -1");
    EXPECT_EQ(bad.status, 2) << bad.output;
}

// A new user on the phone subscribes from the store: the invitation's YES, the mail's Send, the
// sent alert's OK; then the store checks the subscription and, when the server confirms it, gives
// the newsletter's pack.
TEST(DemoNewsletterProgramTest, ASubscriberOfTheDemoGetsTheNewsletterPackAndNeverWhenTheServerRefuses) {
    const struct {
        const char* what;
        std::vector<std::string> options;
        int pack;
    } cases[] = {
        {"the demo as run.sh starts it", {}, 5},
        {"a server that never confirms", {"--subscribed-on", "0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::ScratchFolder scratch;
        const std::string dir = scratch.path().string();
        DemoServer server(dir, c.options);
        ASSERT_GT(server.port(), 0) << "the tool did not start";
        const std::string home = dir + "/home";
        auto launch = [&](const std::string& script, double seconds) {
            EXPECT_TRUE(platform::FileSystem::writeTextAtomically(dir + "/script.txt", script));
            return platform::testing::runCommand(
                "cd " + quoted(dir) + " && XDG_STATE_HOME=" + quoted(dir + "/state") + " " + quoted(TUFTIN_PROGRAM) +
                " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --device iphone --retina --home " +
                quoted(home) + " --server " + server.base() + " --script script.txt" +
                platform::format(" --seconds %.1f", seconds));
        };
        // The first launch: the microphone popup and the child-mode question; the grid comes.
        const auto first = launch("0.5 tap-title OK\n1.0 tap-title NO\n", 8);
        ASSERT_EQ(first.status, 0) << first.output;
        const auto before = platform::testing::savedToothpaste(home);
        ASSERT_TRUE(before);
        // The next: the daily wheel and the news close, the store opens and its list is pulled up
        // to the newsletter's entry.
        const auto second = launch("1.0 tap 300 20\n"
                                   "3.5 tap 290 30\n"
                                   "6.5 tap 290 376\n"
                                   "9.0 drag 160 460 160 60 0.3\n"
                                   "11.0 tap 160 150\n"
                                   "12.5 tap-title YES\n"
                                   "14.5 tap-title Send\n"
                                   "16.5 tap-title OK\n"
                                   "45.0 screenshot end.png\n",
                                   46);
        ASSERT_EQ(second.status, 0) << second.output;
        const std::string mail = platform::FileSystem::readText(home + "/Outbox/message-1.eml").value_or("");
        EXPECT_NE(mail.find("tkndemotkn"), std::string::npos) << "the subscription mail was sent";
        EXPECT_EQ(platform::testing::savedToothpaste(home), *before + c.pack);
    }
}

} // namespace
