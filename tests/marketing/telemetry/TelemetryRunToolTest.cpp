/*
 * Runs the telemetry tool as a separate process and judges it by its exit status, its output and
 * the requests a fake server received. The home folder lives as long as the test, so a second run
 * of the tool finds the queue the first one left, as a relaunched app would. startFake must come
 * before run and reports, which both use the fake without checking that it exists.
 */
#include "TelemetryFixture.h"

#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/RunCommand.h"

namespace telemetry_test {
namespace {

using platform::testing::MakerServer;
using platform::testing::quoted;
using platform::testing::runCommand;

// The tool in a home of its own whose cached grid reports to the fake maker server.
class TelemetryRunToolTest : public ::testing::Test {
protected:
    // The fake on the port it had before (any port the first time), failing under failPrefix.
    void startFake(const std::string& failPrefix) {
        // The port has to be read before the old fake is destroyed, and the old fake must be gone
        // before the new one can listen on the same port. The new fake starts with an empty
        // request list, so later counts cover only the runs made since.
        const int port = fake_ ? fake_->port() : 0;
        fake_.reset();
        fake_.emplace(MakerServer::defaultFixtures());
        fake_->setPort(port);
        fake_->setFailPrefix(failPrefix);
        ASSERT_TRUE(fake_->start());
        const auto documents = home_.file("Documents");
        ASSERT_TRUE(platform::FileSystem::createDirectories(documents));
        // The address contains the port, so the cached grid is written after the fake has started
        // and before the tool reads it.
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
            documents + "/Grid2.json",
            platform::Json::serialize(platform::Value(platform::Dictionary{{"reportingUrl", fake_->url("/report")}}))));
    }
    platform::testing::RunResult run(const std::string& reports) {
        // The reports text is appended as it is, so it must begin with a space and bring its own
        // flags. An empty text makes a run that only sends what the home already holds.
        return runCommand(std::string(quoted(TELEMETRY_RUN)) + " --home " + quoted(home_.path().string()) +
                          " --server " + fake_->base() + reports);
    }
    std::vector<platform::testing::MakerRequest> reports() const { return fake_->requests(MakerServer::kReportRoute); }

    platform::testing::ScratchFolder home_;
    std::optional<MakerServer> fake_;
};

// The first run spends its three failures on the no-imp report and never reaches the error report,
// so both are left over. The second run finds them in the same home and sends them in their
// original order.
TEST_F(TelemetryRunToolTest, FailedReportsWaitForTheNextLaunchAndGoOutInOrder) {
    startFake("/report/");
    auto first = run(" --report no-imp:grid-refreshing-1 --report error:grid-load");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("queued 2 sent 0 failed 3 left 2\n"), std::string::npos) << first.output;
    ASSERT_EQ(reports().size(), 3u);
    for (const auto& r : reports()) {
        EXPECT_EQ(r.path, "/report/iphone/no-imp");
        EXPECT_EQ(r.status, 500);
    }

    startFake("");
    auto second = run("");
    EXPECT_NE(second.output.find("queued 0 sent 2 failed 0 left 0\n"), std::string::npos) << second.output;
    const auto sent = reports();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path, "/report/iphone/no-imp");
    EXPECT_EQ(sent[1].path, "/report/iphone/error");
    EXPECT_EQ(sent[1].param("reason"), "grid-load");
    for (const char* key : {"rts", "currentSession", "uid"})
        EXPECT_TRUE(sent[0].param(key)) << key;
    EXPECT_EQ(sent[0].param("currentSession"), "3") << "the second launch, no news item: count + 1";
    // The two values are fixed at different times: sessions when the report is made, in launch 1,
    // giving 1 + 1 = 2, and currentSession when it is sent, in launch 2, giving 2 + 1 = 3.
    EXPECT_EQ(sent[0].param("sessions"), "2") << "made in the first";
}

// Covers a missing colon, an empty type and an empty reason. The newline count takes in the whole
// output, so usage text or a summary line beside the error would fail the test.
TEST_F(TelemetryRunToolTest, AMalformedReportIsOneErrorLine) {
    startFake("");
    for (const char* bad : {" --report no-colon", " --report :reason", " --report type:"}) {
        auto result = run(bad);
        EXPECT_EQ(result.status, 2) << bad;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    }
    EXPECT_TRUE(reports().empty());
}

} // namespace
} // namespace telemetry_test
