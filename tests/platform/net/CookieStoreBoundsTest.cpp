// The run's cookie store is bounded as a browser's is: a server that sets more cookies than a host
// may keep, or one too long, gets back only what fits (as a loopback server's request log shows),
// and past the cap of all cookies the least recently used go first.

#include "platform/net/CookieStore.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/UrlConnection.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform {
namespace {

using testing::LoopbackHttpServer;

class Load final : public Object, public UrlConnectionDelegate {
public:
    void connectionDidFailWithError(UrlConnection&, const Error&) override { done = true; }
    void connectionDidFinishLoading(UrlConnection&) override { done = true; }
    bool done = false;
};

class CookieStoreBoundsTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        CookieStore::shared().clear();
    }
    void TearDown() override {
        CookieStore::shared().clear();
        ManualClockTest::TearDown();
    }
};

TEST_F(CookieStoreBoundsTest, AHostKeepsItsFiftyNewestCookiesAndNoneTooLong) {
    LoopbackHttpServer server;
    const std::string host = "127.0.0.1";
    // name + value + domain + path: exactly the longest kept, and a byte more.
    const std::string fits(CookieStore::kMaximumCookieLength - 4 - host.size() - 1, 'f');
    const std::string tooLong(CookieStore::kMaximumCookieLength - 4 - host.size(), 't');
    server.get("/set", [&](const auto&, auto& res) {
        for (int i = 0; i < 60; ++i)
            res.set_header("Set-Cookie", "c" + std::to_string(i) + "=" + std::to_string(i) + "; Path=/");
        res.set_header("Set-Cookie", "long=" + tooLong + "; Path=/");
        res.set_header("Set-Cookie", "fits=" + fits + "; Path=/");
    });
    server.get("/echo", [](const auto&, auto& res) { res.set_content("ok", "text/plain"); });
    ASSERT_TRUE(server.start());
    auto transport = std::make_shared<CurlHttpTransport>();
    for (const char* path : {"/set", "/echo"}) {
        auto load = std::make_shared<Load>();
        auto connection = UrlConnection::create({server.url(path)}, load, transport);
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return load->done; }));
    }
    transport.reset();

    const auto echo = server.lastRequest("/echo");
    ASSERT_TRUE(echo);
    std::string expected;
    for (int i = 11; i < 60; ++i)
        expected += (expected.empty() ? "" : "; ") + ("c" + std::to_string(i) + "=" + std::to_string(i));
    expected += "; fits=" + fits;
    EXPECT_EQ(echo->get_header_value("Cookie"), expected)
        << "the 50 newest of 61 kept; the one too long never";
    EXPECT_EQ(CookieStore::shared().cookies().size(), CookieStore::kMaximumCookiesPerDomain);
}

TEST_F(CookieStoreBoundsTest, TheLeastRecentlyUsedGoFirstPerHostAndInAll) {
    CookieStore store;
    const auto count = [&](const std::string& domain) {
        std::size_t n = 0;
        for (const auto& c : store.cookies())
            n += c.domain == domain;
        return n;
    };
    // One host: the first cookie, sent with a request since, outlives the ones set after it.
    store.setCookiesFromHeaders({{"Set-Cookie", "kept=1; Path=/kept"}}, "http://one.test/");
    for (int i = 1; i < 50; ++i)
        store.setCookiesFromHeaders({{"Set-Cookie", "c" + std::to_string(i) + "=1; Path=/other"}},
                                    "http://one.test/");
    EXPECT_EQ(store.cookieHeaderForUrl("http://one.test/kept"), "kept=1");
    store.setCookiesFromHeaders({{"Set-Cookie", "c50=1; Path=/other"}}, "http://one.test/");
    EXPECT_EQ(count("one.test"), 50u);
    EXPECT_EQ(store.cookieHeaderForUrl("http://one.test/kept"), "kept=1");
    EXPECT_EQ(store.cookiesForUrl("http://one.test/other").size(), 49u) << "c1 went";

    // In all: 61 hosts of 50 each; the host sent with a request is kept, the oldest unused goes.
    store.clear();
    for (int h = 0; h < 61; ++h) {
        const std::string domain = "h" + std::to_string(h) + ".test";
        for (int i = 0; i < 50; ++i)
            store.setCookie({"c" + std::to_string(i), "1", domain, "/", false, true});
        if (h == 1)
            store.cookieHeaderForUrl("http://h0.test/");
    }
    EXPECT_EQ(store.cookies().size(), CookieStore::kMaximumCookies);
    EXPECT_EQ(count("h0.test"), 50u) << "used after h1 was set";
    EXPECT_EQ(count("h1.test"), 0u);
    EXPECT_EQ(count("h60.test"), 50u);
}

} // namespace
} // namespace platform
