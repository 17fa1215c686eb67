/*
 * Checks the handling of URL and form text, SHA-1 digests and a blocking JSON download. The text
 * tests are tables of inputs and expected outputs, where SCOPED_TRACE makes a failure name its
 * row. The download tests talk to a real HTTP server on the loopback interface: routes are
 * registered first, then the server starts, and the test thread blocks in the call while server
 * threads answer. Counters that handlers share with the test are atomic for that reason.
 */
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/StringExtras.h"

#include "LoopbackServer.h"
#include "ShellFoundationFixture.h"

#include "platform/foundation/files/FileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using namespace platform;

TEST(QZURLUtilsTest, QueryStringsEncodeEveryReservedCharacterInKeyOrder) {
    struct Case {
        Dictionary dict;
        std::string expected;
    };
    // Separators inside a key or value are escaped while the joining ones stay bare: the pair
    // "d&e", "f=g" becomes d%26e=f%3Dg, so splitting at "&" and "=" gives the pair back. The row
    // of reserved characters ends in "~-._", which pass through unescaped.
    const Case cases[] = {
        {{}, ""},
        {{{"a", "b c"}, {"d&e", "f=g"}}, "a=b%20c&d%26e=f%3Dg"},
        {{{"z", 1}, {"a", 2.5}, {"m", true}}, "z=1&a=2.5&m=1"}, // insertion order, written as "%@"
        {{{"q", "!*'();:@&=+$,/?%#[]\" ~-._"}},
         "q=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%22%20~-._"},
        {{{"name", "K\xC3\xA4tzchen"}}, "name=K%C3%A4tzchen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(QZURLUtils::createQueryStringFromDict(c.dict), c.expected);
    }
}

TEST(QZURLUtilsTest, ParametersGoAfterQuestionMarkOrAmpersand) {
    struct Case {
        const char* url;
        Dictionary params;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h/p", {{"a", "1"}}, "http://h/p?a=1"},
        {"http://h/p?x=2", {{"a", "1"}}, "http://h/p?x=2&a=1"},
        {"http://h/p", {}, "http://h/p?"},         // an empty dictionary still adds the "?"
        {"http://h/p?x=2", {}, "http://h/p?x=2&"}, // ... or the "&"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(QZURLUtils::urlStringWithParameters(c.url, c.params), c.expected);
    }
}

TEST(QZURLUtilsTest, DecodingRefusesMalformedEscapes) {
    struct Case {
        const char* in;
        // An empty optional means the input was refused. That differs from an empty string, which
        // is the valid result for empty input.
        std::optional<std::string> out;
    };
    const Case cases[] = {
        {"a%20b", "a b"},         {"%C3%A4", "\xC3\xA4"}, {"plus+stays", "plus+stays"}, {"", ""},
        {"%", std::nullopt},      {"abc%", std::nullopt}, {"%4", std::nullopt},         {"%G1", std::nullopt},
        {"%C3", std::nullopt},    // a cut UTF-8 sequence
        {"%FF%FE", std::nullopt}, // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(QZURLUtils::decodeURL_UTF8EncodedString(c.in), c.out);
    }
    // A "%" at the very end of a view must not read the byte after it.
    const std::string backing = "ab%41";
    // The view holds "ab%" while the backing string goes on with "41". A decoder that looked past
    // the end of the view would see %41 and return "abA" instead of refusing.
    EXPECT_EQ(QZURLUtils::decodeURL_UTF8EncodedString(std::string_view(backing).substr(0, 3)), std::nullopt);
}

TEST(QZURLUtilsTest, UrlPieces) {
    // The cut is at the first question mark; a second one belongs to the parameters.
    EXPECT_EQ(QZURLUtils::getUrlWithoutParams("http://h/p?a=1?b"), "http://h/p");
    EXPECT_EQ(QZURLUtils::getUrlWithoutParams("http://h/p"), "http://h/p");
    EXPECT_EQ(QZURLUtils::getUrlParamsString("http://h/p?a=1?b"), "a=1?b");
    // A trailing question mark gives parameters that are present but empty, while a URL without
    // one gives no value at all.
    EXPECT_EQ(QZURLUtils::getUrlParamsString("http://h/p?"), "");
    EXPECT_FALSE(QZURLUtils::getUrlParamsString("http://h/p"));
    EXPECT_EQ(QZURLUtils::replaceLastPathComponentInUrl("http://h/a/b.png", "c.png"), "http://h/a/c.png");
    // A trailing slash counts as an empty last component, so the new name is appended and "a" is
    // kept.
    EXPECT_EQ(QZURLUtils::replaceLastPathComponentInUrl("http://h/a/", "c.png"), "http://h/a/c.png");
    // With no slash there is no folder part to keep, and the input comes back unchanged.
    EXPECT_EQ(QZURLUtils::replaceLastPathComponentInUrl("nodir", "c.png"), "nodir");
}

TEST(QZURLUtilsTest, Sha1HexOfTextDataAndFiles) {
    EXPECT_EQ(QZURLUtils::sha1StringWithString(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(QZURLUtils::sha1StringWithString("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(QZURLUtils::sha1StringWithData(Data{'a', 'b', 'c'}),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Broken UTF-8 is digested as its replacement characters.
    EXPECT_EQ(QZURLUtils::sha1StringWithString("a\xFF"), QZURLUtils::sha1StringWithString("a\xEF\xBF\xBD"));

    platform::testing::ScratchFolder folder;
    const std::string file = folder.file("f.bin");
    // Fatal on failure, since the digests below are those of this file's three bytes.
    ASSERT_TRUE(FileSystem::writeTextAtomically(file, "abc"));
    EXPECT_EQ(QZURLUtils::sha1StringForFile(file), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_TRUE(QZURLUtils::checkSHA1ForFile(file, "a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_FALSE(QZURLUtils::checkSHA1ForFile(file, "A9993E364706816ABA3E25717850C26C9CD0D89D")); // exact
    EXPECT_FALSE(QZURLUtils::sha1StringForFile(folder.file("missing")));
    // The digest passed here is that of zero bytes, so the check would succeed if a missing file
    // were hashed as an empty one.
    EXPECT_FALSE(
        QZURLUtils::checkSHA1ForFile(folder.file("missing"), "da39a3ee5e6b4b0d3255bfef95601890afd80709"));
}

TEST(FormEncodingTest, FormTextBecomesADictionary) {
    struct Case {
        const char* in;
        Dictionary out;
    };
    const Case cases[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"msg=hello+kitten%20cat", {{"msg", "hello kitten cat"}}}, // "+" and %20 both become spaces
        {"flag&x=1", {{"flag", ""}, {"x", "1"}}},                  // a key without "="
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},                   // empty pieces skipped
        {"a=1&a=2", {{"a", "2"}}},                                 // the later value wins
        {"k=v=w", {{"k", "v=w"}}},                                 // split at the first "="
        {"my+key=%26", {{"my key", "&"}}},
        {"bad=%G1&ok=1&%=x", {{"ok", "1"}}}, // a pair that does not decode is left out
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(queryDictionaryFromFormEncodedString(c.in), c.out);
    }
    // "+" has to become a space no later than the escapes are decoded. Done afterwards, the "+"
    // that comes from %2B would turn into a space too and give "a b c".
    // decodeURL_UTF8EncodedString, in contrast, keeps "+" as it is.
    EXPECT_EQ(stringByUnescapingFromURLQuery("a+b%2Bc"), "a b+c");
    EXPECT_FALSE(stringByUnescapingFromURLQuery("100%"));
}

class JsonDownloadTest : public ShellFoundationTest {};

TEST_F(JsonDownloadTest, BlockingGetSendsHeadersAndReportsStatus) {
    LoopbackServer loopback;
    auto& server = loopback.server();
    // Echoes two request headers as the body, so the returned string shows what was sent. A header
    // that is absent reads as an empty string, which is why nothing follows the bar when no
    // credentials are given.
    server.Get("/grid", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Accept") + "|" + req.get_header_value("Authorization"),
                        "application/json");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("{}", "application/json");
    });
    loopback.start();

    Error error;
    EXPECT_EQ(QZURLUtils::jsonStringWithContentsOfURL(loopback.url("/grid"), "dTpw", &error),
              "application/json|Basic dTpw");
    EXPECT_EQ(QZURLUtils::jsonStringWithContentsOfURL(loopback.url("/grid"), std::nullopt),
              "application/json|");

    // The HTTP status is reported as text in the domain; the code is -1000 and not 404.
    EXPECT_FALSE(QZURLUtils::jsonStringWithContentsOfURL(loopback.url("/missing"), std::nullopt, &error));
    EXPECT_EQ(error.domain, "HTTP status code 404.");
    EXPECT_EQ(error.code, -1000);

    // With the server stopped the request gets no response at all. The error is filled in
    // beforehand so that any write to it would show.
    loopback.stop();
    Error untouched{"before", 1, {}};
    EXPECT_FALSE(QZURLUtils::jsonStringWithContentsOfURL(loopback.url("/grid"), std::nullopt, &untouched));
    EXPECT_EQ(untouched.domain, "before"); // no status: no HTTP error
}

// A hostile server answers without end, with an announced huge length, or with a redirect loop:
// each is no answer, and the download stops early instead of holding what was sent.
TEST_F(JsonDownloadTest, BlockingGetStopsAtTheBodyLimitAndTheRedirectLimit) {
    // Outlives the server, whose threads read it until they are stopped.
    const std::string within(32u << 20, 'x');
    LoopbackServer loopback;
    auto& server = loopback.server();
    // Bytes handed out by the endless route, written on a server thread and read by the test.
    std::atomic<std::int64_t> streamed{0};
    server.Get("/endless", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
            static const std::string chunk(1 << 20, ' ');
            // Ends the stream once more than 256 MiB were handed out, so a client that ignores its
            // limit fails the check below instead of hanging the test.
            if (streamed.load() > (256LL << 20))
                return false; // a client that never stops reading
            streamed += static_cast<std::int64_t>(chunk.size());
            return sink.write(chunk.data(), chunk.size());
        });
    });
    server.Get("/announced", [](const httplib::Request&, httplib::Response& res) {
        // Announces 1 << 40 bytes, one tebibyte, and sends none of them.
        res.set_content_provider(
            std::size_t{1} << 40, "application/json",
            [](size_t, size_t, httplib::DataSink&) { return false; });
    });
    // Counts the requests reaching a route that redirects to itself.
    std::atomic<int> hops{0};
    server.Get("/loop", [&](const httplib::Request&, httplib::Response& res) {
        ++hops;
        res.set_redirect("/loop");
    });
    server.Get("/within", [&](const httplib::Request&, httplib::Response& res) {
        // Two characters are dropped and two quotes added, so the body is a JSON string of exactly
        // 32 MiB: 33554432 - 2 + 2.
        res.set_content("\"" + within.substr(2) + "\"", "application/json");
    });
    loopback.start();

    EXPECT_FALSE(QZURLUtils::jsonStringWithContentsOfURL(loopback.url("/endless"), std::nullopt));
    // The server counts what it wrote, not what the client read. The bound is therefore twice the
    // 32 MiB limit, which leaves room for data still held in socket buffers.
    EXPECT_LE(streamed.load(), 64LL << 20); // stopped soon after the limit
    EXPECT_FALSE(QZURLUtils::jsonStringWithContentsOfURL(loopback.url("/announced"), std::nullopt));
    EXPECT_FALSE(QZURLUtils::jsonStringWithContentsOfURL(loopback.url("/loop"), std::nullopt));
    EXPECT_EQ(hops.load(), 17); // the first request and 16 redirects
    const auto whole = QZURLUtils::jsonStringWithContentsOfURL(loopback.url("/within"), std::nullopt);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), within.size()); // exactly the limit still arrives
}
