/*
 * Checks parsing, resolving and escaping of URLs. Parsing gives an optional: empty for malformed
 * text, otherwise a Url whose parts are read through accessors while the original text is kept.
 * Relative references are resolved against a parsed base by the RFC 3986 rules. Percent coding is
 * tested on its own and again through file URLs, where a plain path has to be escaped.
 */
#include "platform/foundation/data/Url.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UrlTest, ParseTable) {
    // Port, query and fragment are optional because absent and empty differ: a bare "?" at the end
    // gives an empty query, no "?" gives none.
    struct Case {
        const char* in;
        const char* scheme;
        const char* host;
        std::optional<int> port;
        const char* path;
        std::optional<std::string> query;
        std::optional<std::string> fragment;
    };
    // User and password are left out of the host, an IPv6 literal keeps its brackets, and a colon
    // without digits means no port. The path is returned decoded. In the query "/" and "?" are
    // ordinary characters, so just "#" ends it.
    const Case cases[] = {
        {"http://example.com", "http", "example.com", {}, "", {}, {}},
        {"https://example.com:8443/a/b.png?x=1&y=2#top", "https", "example.com", 8443, "/a/b.png", "x=1&y=2",
         "top"},
        {"http://user:pw@host/p", "http", "host", {}, "/p", {}, {}},
        {"http://[::1]:8080/", "http", "[::1]", 8080, "/", {}, {}},
        {"http://host:/p", "http", "host", {}, "/p", {}, {}},
        {"http://h/a%20b", "http", "h", {}, "/a b", {}, {}},
        {"http://h/?", "http", "h", {}, "/", "", {}},
        {"http://h#", "http", "h", {}, "", {}, ""},
        {"http://h/p?q=a/b?c#f/g?", "http", "h", {}, "/p", "q=a/b?c", "f/g?"},
        {"mailto:someone@example.com", "mailto", "", {}, "someone@example.com", {}, {}},
        {"file:///tmp/a.txt", "file", "", {}, "/tmp/a.txt", {}, {}},
        {"qz123://open?x", "qz123", "open", {}, "", "x", {}},
        {"relative/path?x", "", "", {}, "relative/path", "x", {}},
        {"/absolute", "", "", {}, "/absolute", {}, {}},
        {"//host/p", "", "host", {}, "/p", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        auto url = Url::parse(c.in);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
        // The text comes back exactly as given, including "%20", the login part and an empty port,
        // none of which could be rebuilt from the parts above.
        EXPECT_EQ(url->absoluteString(), c.in);
    }
}

TEST(UrlTest, BadTextGivesNothing) {
    // Each entry breaks one rule in otherwise plausible text, so a parser that repairs or skips
    // characters fails here. 65536 is one above the highest port.
    const char* bad[] = {
        "",                     // nothing to parse
        "http://exa mple.com/", // space
        "http://h/a b",         // space in the path
        "http://h/\"q\"",       // quote
        "http://h/<x>",         // angle brackets
        "http://h/caf\xC3\xA9", // raw non-ASCII
        "http://h/%zz",         // broken escape
        "http://h/%4",          // truncated escape
        "http://h:65536/",      // port out of range
        "http://h:80a/",        // port not a number
        "http://h:123456/",     // port too long
        "http://[::1/",         // unclosed literal
        "http://h/#a#b",        // second "#"
        "1http://h/",           // scheme must start with a letter
        "ht tp://h/",           // space in the scheme
        "a:b:c{",               // brace
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::parse(text).has_value());
    }
}

TEST(UrlTest, PathComponents) {
    auto url = Url::parse("http://h/a/b%20c//d.tar.gz/");
    ASSERT_TRUE(url);
    // The leading slash is a component of its own, while double and trailing slashes add no empty
    // ones. Components are decoded after splitting, or an escaped slash would divide them.
    EXPECT_EQ(url->pathComponents(), (std::vector<std::string>{"/", "a", "b c", "d.tar.gz"}));
    EXPECT_EQ(url->lastPathComponent(), "d.tar.gz");
    // The extension is what follows the last dot, so "d.tar.gz" gives "gz".
    EXPECT_EQ(url->pathExtension(), "gz");
    EXPECT_TRUE(Url::parse("http://h")->pathComponents().empty());
    EXPECT_EQ(Url::parse("http://h")->lastPathComponent(), "");
    // A dot at the start marks a hidden file and does not begin an extension.
    EXPECT_EQ(Url::parse("http://h/.profile")->pathExtension(), "");
    EXPECT_EQ(Url::parse("a/b")->pathComponents(), (std::vector<std::string>{"a", "b"}));
}

TEST(UrlTest, ResolvesRfc3986Examples) {
    auto base = Url::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    // A relative path replaces what follows the base's last slash: "../g" becomes /b/c/../g and
    // then /b/g. Steps above the root are dropped. "?y" keeps the whole path, and "#s" keeps the
    // query as well.
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
    };
    for (const auto& [ref, expected] : cases) {
        SCOPED_TRACE(ref);
        auto resolved = base->resolve(ref);
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(resolved->absoluteString(), expected);
    }
    EXPECT_FALSE(base->resolve("g h").has_value());
    // The base has a host but an empty path, so a slash must be put in; plain joining would give
    // the host "hx".
    EXPECT_EQ(Url::parse("http://h")->resolve("x")->absoluteString(), "http://h/x");
}

TEST(UrlTest, PercentEncoding) {
    // The escapes are made from UTF-8 bytes, so "é" takes two. Letters and the marks ~ . _ - stay
    // as they are.
    EXPECT_EQ(Url::percentEncode("a b&c=d/é~._-"), "a%20b%26c%3Dd%2F%C3%A9~._-");
    EXPECT_EQ(Url::percentEncode("!*'();:@&=+$,/?%#[]\""),
              "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%22");
    // The second argument names extra characters to leave alone, here the slash, so a path can be
    // escaped whole.
    EXPECT_EQ(Url::percentEncode("a/b c", "/"), "a/b%20c");
    EXPECT_EQ(*Url::percentDecode("a%20b%C3%A9%2f"), "a b\xC3\xA9/");
    // A plus sign stays a plus; reading it as a space belongs to form data, not to percent coding.
    EXPECT_EQ(*Url::percentDecode("a+b"), "a+b");
    EXPECT_FALSE(Url::percentDecode("%"));
    EXPECT_FALSE(Url::percentDecode("%4"));
    EXPECT_FALSE(Url::percentDecode("%g0"));
    EXPECT_FALSE(Url::percentDecode("%C3"));    // cut UTF-8 sequence
    EXPECT_FALSE(Url::percentDecode("%C0%80")); // overlong form
}

TEST(UrlTest, FileUrls) {
    // The argument is a plain path, not URL text. Its "#" must become %23, or the rest would be
    // read as a fragment.
    Url url = Url::fileUrl("/tmp/my file#1.txt");
    EXPECT_EQ(url.absoluteString(), "file:///tmp/my%20file%231.txt");
    EXPECT_TRUE(url.isFileUrl());
    EXPECT_EQ(url.path(), "/tmp/my file#1.txt");
    EXPECT_FALSE(Url::parse("http://h/")->isFileUrl());
    // Schemes compare without regard to case.
    EXPECT_TRUE(Url::parse("FILE:///x")->isFileUrl());
}
