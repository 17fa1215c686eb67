#include "TelemetryFixture.h"

#include "platform/testing/RunCommand.h"

#include <atomic>

namespace telemetry_test {
namespace {

using platform::testing::quoted;
using platform::testing::runCommand;

// The tool in a home of its own whose cached grid reports to the suite's server.
class TelemetryRunToolTest : public TelemetryTest {
protected:
    void SetUp() override {
        TelemetryTest::SetUp();
        const auto documents = toolHome_.file("Documents");
        ASSERT_TRUE(platform::FileSystem::createDirectories(documents));
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
            documents + "/Grid2.json", platform::Json::serialize(platform::Value(
                                           platform::Dictionary{{"reportingUrl", reportingUrl()}}))));
    }
    platform::testing::RunResult run(const std::string& reports) {
        return runCommand(std::string(quoted(TELEMETRY_RUN)) + " --home " +
                          quoted(toolHome_.path().string()) + " --server " + server.url("") + reports);
    }
    platform::testing::ScratchFolder toolHome_;
};

TEST_F(TelemetryRunToolTest, FailedReportsWaitForTheNextLaunchAndGoOutInOrder) {
    answerByDefault(500);
    auto first = run(" --report no-imp:grid-refreshing-1 --report error:grid-load");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("queued 2 sent 0 failed 3 left 2\n"), std::string::npos) << first.output;
    EXPECT_EQ(servedPaths(), std::vector<std::string>(3, "/report/iphone/no-imp"));

    answerByDefault(200);
    auto second = run("");
    EXPECT_NE(second.output.find("queued 0 sent 2 failed 0 left 0\n"), std::string::npos) << second.output;
    const auto paths = servedPaths();
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[3], "/report/iphone/no-imp");
    EXPECT_EQ(paths[4], "/report/iphone/error");
    EXPECT_EQ(served()[4].query.at("reason"), "grid-load");
}

TEST_F(TelemetryRunToolTest, AMalformedReportIsOneErrorLine) {
    for (const char* bad : {" --report no-colon", " --report :reason", " --report type:"}) {
        auto result = run(bad);
        EXPECT_EQ(result.status, 2) << bad;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    }
    EXPECT_TRUE(served().empty());
}

} // namespace
} // namespace telemetry_test
