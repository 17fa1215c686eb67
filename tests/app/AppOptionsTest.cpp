/*
 * Checks how the tuftin program turns its command line and its script files into values, or into
 * one error line that can be shown as it is. Each parser returns either a result or an error, so
 * the tests first assert that the result is there and only then read it. Option tests pass
 * argument lists to AppOptions::parse, while script tests pass text to AppScript::parse. The file
 * test writes the same text to disk and requires AppScriptFile::check, AppScript::load and
 * AppScript::parse to agree about it. No script is played here, and the service addresses, shared
 * by the whole process, are reset by the test that sets them.
 */
#include "app/AppOptions.h"
#include "app/script/AppScript.h"
#include "app/script/AppScriptFile.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::DeviceProfile;

namespace {

TEST(AppOptionsTest, ReadsEveryOption) {
    auto parsed =
        AppOptions::parse({"--home", "/h", "--bundle=/b", "--device", "ipad", "--retina", "--headless",
                           "--mic", "in.wav", "--speaker", "out.wav", "--script", "s.txt", "--seconds", "2.5",
                           "--screenshot", "shot.png", "--server", "http://127.0.0.1:8080"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const AppOptions& o = *parsed.options;
    EXPECT_EQ(o.home, "/h");
    EXPECT_EQ(o.bundle, "/b");
    // The kind is worked out from two options together: ipad alone would give Pad, and --retina
    // raises it to RetinaPad.
    EXPECT_EQ(o.deviceKind(), DeviceProfile::Kind::RetinaPad);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.mic, "in.wav");
    EXPECT_EQ(o.speaker, "out.wav");
    EXPECT_EQ(o.script, "s.txt");
    // 2.5 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.server, "http://127.0.0.1:8080");
}

TEST(AppOptionsTest, ServicesAreRepeatableAndOfflineUntilSet) {
    // The second form holds two equals signs. Only the first separates the option from its value,
    // so the name and address after it stay together.
    auto parsed = AppOptions::parse({"--service", "offers=http://127.0.0.1:9/", "--service=offers=https://o.test"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Both entries are kept in the order given, and the parser does not drop the earlier one for
    // the same service.
    EXPECT_EQ(parsed.options->services, (std::vector<std::string>{"offers=http://127.0.0.1:9/", "offers=https://o.test"}));
    EXPECT_EQ(platform::ServiceEndpoints::address("offers", "/a"), std::nullopt) << "parsing sets nothing: offline";
    // setFromOption returns an error text or nothing, so nullopt means the entry was accepted.
    // Applying the entries in order lets the later address replace the earlier one.
    for (const auto& option : parsed.options->services)
        EXPECT_EQ(platform::ServiceEndpoints::setFromOption(option), std::nullopt);
    EXPECT_EQ(platform::ServiceEndpoints::address("offers", "/a?b=1"), "https://o.test/a?b=1") << "the last one holds";
    // The addresses outlive this test, so without the reset later tests in the same process would
    // no longer start offline.
    platform::ServiceEndpoints::resetForTesting();
    EXPECT_EQ(platform::ServiceEndpoints::url("offers"), std::nullopt);
}

TEST(AppOptionsTest, DevicesAndRetina) {
    struct Case {
        std::vector<std::string> args;
        DeviceProfile::Kind kind;
    };
    // With no options the device is already the retina 4-inch phone, so --retina alone changes
    // nothing. It matters for iphone and ipad, and the last row puts it before --device to show
    // that the order is free.
    const Case cases[] = {
        {{}, DeviceProfile::Kind::RetinaPhone4Inch},
        {{"--retina"}, DeviceProfile::Kind::RetinaPhone4Inch},
        {{"--device", "iphone"}, DeviceProfile::Kind::Phone},
        {{"--device", "iphone", "--retina"}, DeviceProfile::Kind::RetinaPhone},
        {{"--device", "iphone5"}, DeviceProfile::Kind::RetinaPhone4Inch},
        {{"--device", "ipad"}, DeviceProfile::Kind::Pad},
        {{"--retina", "--device", "ipad"}, DeviceProfile::Kind::RetinaPad},
    };
    for (const Case& c : cases) {
        auto parsed = AppOptions::parse(c.args);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->deviceKind(), c.kind);
    }
}

TEST(AppOptionsTest, BadOptionsSayWhatIsWrongOnOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // An option at the end of the list and one with an empty value after the equals sign both
    // count as lacking a value. For --seconds the whole text must be a finite number above zero:
    // 2x has a valid start but a leftover letter, and inf is refused although number parsers
    // commonly accept it. An address needs a host as well as its scheme. For --service the missing
    // equals sign, the unknown name and the bad address each get their own message.
    const Case cases[] = {
        {{"--bogus"}, "tuftin: unknown option '--bogus'"},
        {{"extra"}, "tuftin: unknown option 'extra'"},
        {{"--home"}, "tuftin: --home needs a value"},
        {{"--home="}, "tuftin: --home needs a value"},
        {{"--seconds", "0"}, "tuftin: --seconds wants a positive number of seconds, not '0'"},
        {{"--seconds", "2x"}, "tuftin: --seconds wants a positive number of seconds, not '2x'"},
        {{"--seconds", "inf"}, "tuftin: --seconds wants a positive number of seconds, not 'inf'"},
        {{"--device", "android"}, "tuftin: --device must be iphone, iphone5 or ipad, not 'android'"},
        {{"--retina=yes"}, "tuftin: --retina takes no value"},
        {{"--server", "not a url"}, "tuftin: --server wants an http:// or https:// address, not 'not a url'"},
        {{"--server", "ftp://example.com"}, "tuftin: --server wants an http:// or https:// address, not 'ftp://example.com'"},
        {{"--server=http://"}, "tuftin: --server wants an http:// or https:// address, not 'http://'"},
        {{"--service", "nosuch=http://127.0.0.1:1"}, "tuftin: unknown service 'nosuch'"},
        {{"--service", "offers=not-a-url"}, "tuftin: service offers wants an http:// or https:// address, not 'not-a-url'"},
        {{"--service=offers"}, "tuftin: --service wants NAME=URL, not 'offers'"},
    };
    for (const Case& c : cases) {
        auto parsed = AppOptions::parse(c.args);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.error, c.error);
        // The message is printed as a single line, so a break inside it would split one fault into
        // two.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

TEST(AppScriptTest, ParsesCommandsCommentsAndTitlesWithSpaces) {
    // The text mixes what a hand-written file may hold: a comment, a blank line, leading spaces, a
    // Windows line ending and a space after a title. None of them may end up in a value; the
    // return character, for instance, must not cling to the drag's 0.4.
    auto parsed = AppScript::parse("# a demo\n\n1.5 tap 160 240\n  2.0 drag 100 300 200 300 0.4\r\n"
                                   "3 screenshot out/shot one.png\n4 tap-title Not now \n4.5 wait-idle\n",
                                   "demo.txt");
    ASSERT_TRUE(parsed.script) << parsed.error;
    const auto& c = parsed.script->commands;
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[4].kind, ScriptCommand::Kind::waitIdle);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::tap);
    EXPECT_EQ(c[0].time, 1.5);
    EXPECT_EQ(c[0].from, (platform::Point{160, 240}));
    EXPECT_EQ(c[1].kind, ScriptCommand::Kind::drag);
    EXPECT_EQ(c[1].to, (platform::Point{200, 300}));
    EXPECT_EQ(c[1].duration, 0.4);
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].text, "out/shot one.png");
    EXPECT_EQ(c[3].kind, ScriptCommand::Kind::tapTitle);
    // Spaces inside a title are kept, while the one at the end of the line is dropped.
    EXPECT_EQ(c[3].text, "Not now");
    // The drag ends at 2.0 + 0.4 = 2.4 s, so the end of the script is set by wait-idle at 4.5 s.
    EXPECT_DOUBLE_EQ(parsed.script->endTime(), 4.5);
}

TEST(AppScriptTest, FaultsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"tap 1 2", "tuftin: s.txt line 1: a line starts with its time in seconds"},
        {"-1 tap 1 2", "tuftin: s.txt line 1: a line starts with its time in seconds"},
        {"# ok\n1", "tuftin: s.txt line 2: a command follows the time"},
        {"1 tap 1", "tuftin: s.txt line 1: tap takes x y"},
        {"1 tap 1 2 3", "tuftin: s.txt line 1: tap takes x y"},
        {"1 wait-idle now", "tuftin: s.txt line 1: wait-idle takes nothing"},
        {"1 drag 1 2 3 4", "tuftin: s.txt line 1: drag takes x1 y1 x2 y2 seconds"},
        {"1 drag 1 2 3 4 -1", "tuftin: s.txt line 1: drag takes x1 y1 x2 y2 seconds"},
        {"1 screenshot", "tuftin: s.txt line 1: screenshot takes a file name"},
        {"1 tap-title  ", "tuftin: s.txt line 1: tap-title takes a title"},
        {"1 jump", "tuftin: s.txt line 1: unknown command 'jump'"},
        {"1 type", "tuftin: s.txt line 1: type takes the text to type"},
        {"1 key", "tuftin: s.txt line 1: key takes return, backspace or escape"},
        {"1 key enter", "tuftin: s.txt line 1: key takes return, backspace or escape"},
        {"1 key return twice", "tuftin: s.txt line 1: key takes return, backspace or escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = AppScript::parse(c.text, "s.txt");
        EXPECT_FALSE(parsed.script);
        EXPECT_EQ(parsed.error, c.error);
    }
}

// The file read a line at a time: what it holds and its first fault, found before the run.
TEST(AppScriptFileTest, ChecksTheWholeFileAndTellsWhetherItsTimesGoForward) {
    platform::testing::ScratchFolder folder;
    struct Case {
        const char* name;
        std::string text;
        std::string error; // after "tuftin: FILE "
        double endTime;
        bool inOrder;
    };
    const Case cases[] = {
        {"in order", "# demo\n1 tap 1 2\n\n2 drag 1 2 3 4 0.5\r\n2 wait-idle", "", 2.5, true},
        {"times going back", "3 tap 1 2\n1 key return\n", "", 3, false},
        {"a fault on the last line", std::string(5000, '\n') + "1 tap 1 2\n2 hop\n",
         "line 5002: unknown command 'hop'", 0, true},
        {"a line too long", "1 tap 1 2\n1 type " + std::string(AppScriptFile::kMaxLineBytes, 'a') + "\n",
         "line 2: longer than 65536 bytes", 0, true},
        {"empty", "", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("s.txt");
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, c.text));
        const auto summary = AppScriptFile::check(path);
        if (!c.error.empty()) {
            EXPECT_EQ(summary.error, "tuftin: " + path + " " + c.error);
            // One fault refuses the whole script, even when valid commands come before it. The end
            // time and order in such a row are placeholders, as the loop moves on without
            // comparing them.
            EXPECT_FALSE(AppScript::load(path).script);
            continue;
        }
        ASSERT_EQ(summary.error, "");
        EXPECT_DOUBLE_EQ(summary.endTime, c.endTime);
        EXPECT_EQ(summary.inTimeOrder, c.inOrder);
        // The file read in full holds the same commands as the text parsed at once.
        const auto loaded = AppScript::load(path);
        const auto parsed = AppScript::parse(c.text, path);
        ASSERT_TRUE(loaded.script && parsed.script);
        // The sizes must match before the loop below indexes both lists with the same i.
        ASSERT_EQ(loaded.script->commands.size(), parsed.script->commands.size());
        EXPECT_EQ(summary.commands, loaded.script->commands.size());
        for (std::size_t i = 0; i < loaded.script->commands.size(); ++i) {
            // Equal line numbers show that reading line by line counts blank lines and comments
            // just as parsing the whole text does.
            EXPECT_EQ(loaded.script->commands[i].line, parsed.script->commands[i].line);
            EXPECT_EQ(loaded.script->commands[i].time, parsed.script->commands[i].time);
        }
    }
    // A folder's path exists but cannot be read as a script, and it must give the same message as
    // a file that is not there.
    for (const std::string& unreadable : {folder.file("missing.txt"), folder.path().string()}) {
        EXPECT_EQ(AppScriptFile::check(unreadable).error, "tuftin: cannot read script '" + unreadable + "'");
        EXPECT_FALSE(AppScript::load(unreadable).script);
    }
}

} // namespace
