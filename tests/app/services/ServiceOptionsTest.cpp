// The program's service addresses and simulators file as a user gives them, and the fake
// services tool that prints the flags for them.

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using platform::testing::quoted;
using platform::testing::runCommand;

// Each test starts the built programs as separate processes and judges them by exit status and
// captured output alone. The scratch folder belongs to the fixture, which googletest builds anew
// for each test, so homes and simulators files never carry over from one test to another.
class ServiceOptionsTest : public ::testing::Test {
protected:
    // The paths are quoted here, but args joins the command line as it stands, so one string can
    // carry several flags with their values. Accepted options lead to a headless run that ends by
    // itself after 0.2 seconds.
    platform::testing::RunResult tuftin(const std::string& args) {
        return runCommand(std::string(TUFTIN_PROGRAM) + " --headless --seconds 0.2 --home " +
                          quoted(folder.file("home")) + " --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " " + args);
    }
    // Returns the path, ready to follow --simulators. A second call with the same name replaces
    // the first file, so files needed side by side must have different names.
    std::string simulators(const std::string& json, const std::string& name = "sim.json") {
        const std::string path = folder.file(name);
        platform::FileSystem::writeTextAtomically(path, json);
        return path;
    }
    platform::testing::ScratchFolder folder;
};

TEST_F(ServiceOptionsTest, BadAddressesAndSimulatorFilesExitWithTwoAndOneLine) {
    struct Case {
        std::string args;
        const char* says;
    };
    // The whole array is built before the first run, so its simulators files must exist together:
    // the first takes the default sim.json, the others mic.json and h264.json. Nothing writes
    // missing.json.
    const Case cases[] = {
        {"--service nosuch=http://127.0.0.1:1", "unknown service 'nosuch'"},
        {"--service twitvid.upload=not-a-url", "wants an http:// or https:// address"},
        {"--service twitvid.upload=http://example.com", "carries credentials"},
        {"--service renren.login=http://remote.example", "carries credentials"},
        {"--service twitter.api=http://remote.example", "carries credentials"},
        {"--simulators " + simulators(R"({"accounts": {}, "colour": "red"})"), "key 'colour' is not a known key"},
        {"--simulators " + folder.file("missing.json"), "cannot read the simulators file"},
        {"--simulators " + simulators(R"({"microphone": "maybe"})", "mic.json"),
         "key 'microphone' wants granted, denied, undetermined or none"},
        {"--simulators " + simulators(R"({"h264": "no"})", "h264.json"), "key 'h264' wants true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto result = tuftin(c.args);
        EXPECT_EQ(result.status, 2);
        // Exactly one newline means the complaint is the whole output: usage text or a second
        // message after it would fail here.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
    // This rewrites sim.json, which is fine now that the loop has finished with it. A number
    // stands where the next test gives a word, and the message must name the key.
    const auto wrongType = tuftin("--simulators " + simulators(R"({"compose": {"twitter": 1}})"));
    EXPECT_EQ(wrongType.status, 2);
    EXPECT_NE(wrongType.output.find("'compose'"), std::string::npos) << wrongType.output;
}

TEST_F(ServiceOptionsTest, GoodAddressesAndASimulatorsFileRun) {
    const auto sim = simulators(R"({"schemes": ["fb"], "accounts": {"twitter": [{"userName": "kit", "token": "tk",
        "secret": "ts"}]}, "twitterConsumer": {"key": "ck", "secret": "cs"}, "access": {"twitter": "denied"},
        "compose": {"facebook": "cancelled"}, "mail": {"canSend": false}, "photoLibrary": "denied",
        "network": "cellular", "microphone": "denied", "h264": false})");
    const auto result = tuftin("--service twitvid.upload=http://127.0.0.1:9 --service=twitter.api=https://api.test "
                               "--simulators " + sim);
    EXPECT_EQ(result.status, 0) << result.output;
}

TEST_F(ServiceOptionsTest, TheFakeServicesToolPrintsItsFlagsAndStopsOnTime) {
    const std::string flags = folder.file("flags");
    const auto result = runCommand(std::string(FAKE_SERVICES_TOOL) + " --flags-file " + quoted(flags) + " --log " +
                                   quoted(folder.file("fake.jsonl")) + " --seconds 0.3");
    EXPECT_EQ(result.status, 0) << result.output;
    // Each match stops at the colon before the port, so the tool may listen on whatever port it
    // gets.
    for (const char* service : {"twitvid.upload", "twitvid.terms", "twitter.api", "facebook.graph", "facebook.www",
                                "renren.login", "renren.api", "maker.shortlink"})
        EXPECT_NE(result.output.find("--service " + std::string(service) + "=http://127.0.0.1:"), std::string::npos)
            << result.output;
    EXPECT_NE(result.output.find("--server http://127.0.0.1:"), std::string::npos);
    const auto written = platform::FileSystem::readFile(flags);
    ASSERT_TRUE(written);
    // Byte for byte equality also shows that the tool prints nothing besides the flags it writes
    // to the file.
    EXPECT_EQ(std::string(written->begin(), written->end()), result.output);
}

} // namespace
