// The run's cookie store under web views, and TLS trust, against loopback servers reached by
// distinct names through the transport's resolve list.

#include "platform/foundation/Services.h"
#include "platform/net/CookieStore.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/UrlConnection.h"
#include "platform/net/UrlError.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/TestCertificates.h"
#include "platform/ui/views/WebView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using platform::CookieStore;
using platform::CurlHttpTransport;
using platform::testing::LoopbackHttpServer;
using platform::testing::runMainLoopUntil;

// Records what a web view reports, so a test can wait for the end of a load and then read how it
// went. The test sets refuse to turn down addresses that contain it.
class PageDelegate : public platform::WebViewDelegate {
public:
    std::optional<bool> shouldStartLoadWithRequest(platform::WebView&, const std::string& url,
                                                   platform::WebViewNavigationType) override {
        // The address is noted before the answer, so refused ones are in the list too. An empty
        // refuse is found in every string, so without the second condition it would turn down
        // every page.
        asked.push_back(url);
        return url.find(refuse) == std::string::npos || refuse.empty();
    }
    void webViewDidStartLoad(platform::WebView&) override { ++started; }
    void webViewDidFinishLoad(platform::WebView&) override { ++finished; }
    void didFailLoadWithError(platform::WebView&, const platform::Error& error) override { errors.push_back(error.code); }
    // Counts loads that ended either way; waiting for finished alone would hang on a load that
    // fails.
    int ends() const { return finished + static_cast<int>(errors.size()); }

    std::string refuse;
    std::vector<std::string> asked;
    int started = 0;
    int finished = 0;
    std::vector<std::int64_t> errors;
};

class CookieWebViewTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        server.get("/set", [](const auto&, auto& res) {
            res.set_header("Set-Cookie", "sid=abc; Path=/");
            res.set_content("<html><body>signed in</body></html>", "text/html");
        });
        // Notes the host and the cookies of each request, as in "a.fake.test:8080 sid=abc". A
        // request without cookies leaves nothing after the space. The lock is the one lastSeen()
        // takes on the test's side.
        server.get("/echo", [this](const httplib::Request& req, auto& res) {
            std::lock_guard lock(mutex);
            seen.push_back(req.get_header_value("Host") + " " + req.get_header_value("Cookie"));
            res.set_content("<html><body>echo</body></html>", "text/html");
        });
        server.get("/redirect", [](const auto&, auto& res) { res.set_redirect("/target"); });
        server.get("/target", [](const auto&, auto& res) { res.set_content("<html></html>", "text/html"); });
        // Waits at the server's gate, so that a load of this page is still under way when a test
        // stops it.
        server.get("/slow", [this](const auto&, auto& res) {
            server.gate().wait();
            res.set_content("<html></html>", "text/html");
        });
        ASSERT_TRUE(server.start());
        // The port is known only once the server has started, and the resolve entries need it.
        // They send both host names to the same loopback server, so only the name can tell the
        // hosts apart.
        const std::string port = std::to_string(server.port());
        platform::Services::install<platform::HttpTransport>(std::make_shared<CurlHttpTransport>(
            0, CurlHttpTransport::Trust{"", {"a.fake.test:" + port + ":127.0.0.1", "b.fake.test:" + port + ":127.0.0.1"}}));
        // The cookie store is shared by the whole process, so it is cleared here as well as in
        // TearDown.
        CookieStore::shared().clear();
        web = platform::WebView::create(platform::Rect::make(0, 0, 320, 480));
        web->setDelegate(delegate);
    }
    void TearDown() override {
        web.reset();
        // The transport goes first: its kept-alive connections would hold the server's stop.
        platform::Services::reset();
        server.stop();
        CookieStore::shared().clear();
        ManualClockTest::TearDown();
    }
    std::string at(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(server.port()) + path;
    }
    // Loads a page and waits until it finishes or fails. The count is taken before the request, so
    // an end reported from within loadRequest() is not missed. A failed assertion here only leaves
    // this helper; the test itself goes on.
    void load(const std::string& url) {
        const int before = delegate->ends();
        web->loadRequest(url);
        ASSERT_TRUE(runMainLoopUntil([&] { return delegate->ends() > before; }));
    }
    std::string lastSeen() {
        std::lock_guard lock(mutex);
        return seen.empty() ? "" : seen.back();
    }

    // Members are destroyed from the last to the first, so the mutex and the list go before the
    // server whose handlers use them. TearDown therefore has to stop the server while they still
    // exist.
    LoopbackHttpServer server;
    std::mutex mutex;
    std::vector<std::string> seen;
    std::shared_ptr<PageDelegate> delegate = std::make_shared<PageDelegate>();
    std::shared_ptr<platform::WebView> web;
};

TEST_F(CookieWebViewTest, ACookieGoesBackToItsHostOnlyAndGoesWithEitherDeletion) {
    const std::string port = std::to_string(server.port());
    // The cookie comes without a Domain attribute, which ties it to the one host that set it.
    load(at("a.fake.test", "/set"));
    load(at("a.fake.test", "/echo"));
    EXPECT_EQ(lastSeen(), "a.fake.test:" + port + " sid=abc");
    load(at("b.fake.test", "/echo"));
    EXPECT_EQ(lastSeen(), "b.fake.test:" + port + " ");

    CookieStore::shared().deleteCookiesForDomain("a.fake.test");
    load(at("a.fake.test", "/echo"));
    EXPECT_EQ(lastSeen(), "a.fake.test:" + port + " ");

    load(at("a.fake.test", "/set"));
    CookieStore::shared().deleteCookiesForDomain("fake.test"); // not exact: stays
    EXPECT_EQ(CookieStore::shared().cookies().size(), 1u);
    // Deleting by suffix reaches a.fake.test from fake.test, where the exact call before it left
    // the cookie alone.
    CookieStore::shared().deleteCookiesWithDomainSuffix("fake.test");
    load(at("a.fake.test", "/echo"));
    EXPECT_EQ(lastSeen(), "a.fake.test:" + port + " ");
}

TEST_F(CookieWebViewTest, ARefusedRedirectIsNeverRequestedAndAStoppedLoadReportsCancelled) {
    delegate->refuse = "/target";
    // The first address does not contain "/target" and passes. The redirect's address is put to
    // the delegate as well and refused, which ends the load with Cancelled.
    load(at("a.fake.test", "/redirect"));
    EXPECT_EQ(server.hits("/redirect"), 1);
    EXPECT_EQ(server.hits("/target"), 0);
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0], platform::UrlError::Cancelled);

    // Not load(), which would wait for an end that cannot come while the gate is shut. Waiting for
    // the hit instead makes sure that stopLoading() meets a running request.
    web->loadRequest(at("a.fake.test", "/slow"));
    ASSERT_TRUE(runMainLoopUntil([&] { return server.hits("/slow") == 1; }));
    web->stopLoading();
    // The loop does not run between the stop and this check, so the error has to be reported
    // before stopLoading() returns.
    ASSERT_EQ(delegate->errors.size(), 2u);
    EXPECT_EQ(delegate->errors[1], platform::UrlError::Cancelled);
}

TEST(CookieStoreTest, MatchesDomainPathAndSecureFlag) {
    CookieStore store;
    // The header name counts in any case, and a leading dot in Domain is ignored. "safe" has no
    // Path and takes "/" from the address /login. "foreign" is dropped, since m.renren.test may
    // not set cookies for other.test.
    store.setCookiesFromHeaders({{"Set-Cookie", "wide=1; Domain=.renren.test; Path=/"},
                                 {"set-cookie", "deep=2; Path=/api"},
                                 {"Set-Cookie", "safe=3; Secure"},
                                 {"Set-Cookie", "foreign=4; Domain=other.test"}},
                                "https://m.renren.test/login");
    EXPECT_EQ(store.cookieHeaderForUrl("https://m.renren.test/"), "wide=1; safe=3");
    // Cookies with the longer path come first, so "deep" leads although it was set after "wide".
    EXPECT_EQ(store.cookieHeaderForUrl("https://m.renren.test/api/photos"), "deep=2; wide=1; safe=3");
    // /api covers /api/photos but not /apix, as a path has to match up to a slash. Plain http also
    // leaves out the Secure cookie.
    EXPECT_EQ(store.cookieHeaderForUrl("http://m.renren.test/apix"), "wide=1");
    EXPECT_EQ(store.cookieHeaderForUrl("http://api.renren.test/"), "wide=1");
    EXPECT_EQ(store.cookieHeaderForUrl("http://other.test/"), "");
    // Max-Age=0 deletes the cookie with the same name, domain and path. The path is missing here
    // but comes out as "/" from the address, so it meets the one stored above.
    store.setCookiesFromHeaders({{"Set-Cookie", "wide=gone; Domain=renren.test; Max-Age=0"}}, "https://m.renren.test/");
    EXPECT_EQ(store.cookieHeaderForUrl("http://api.renren.test/"), "");
}

// One GET or POST through the transport, waited for.
struct Exchange : platform::UrlConnectionDelegate {
    void connectionDidReceiveResponse(platform::UrlConnection&, const platform::HttpResponse& r) override {
        status = r.statusCode;
    }
    void connectionDidFailWithError(platform::UrlConnection&, const platform::Error& e) override {
        error = e;
        done = true;
    }
    void connectionDidFinishLoading(platform::UrlConnection&) override { done = true; }
    // Stays 0 if the exchange fails before a response arrives.
    int status = 0;
    std::optional<platform::Error> error;
    bool done = false;
};

class TlsTrustTest : public platform::ManualClockTest {
protected:
    void TearDown() override {
        platform::Services::reset();
        ManualClockTest::TearDown();
    }
    // Posts the body "secret" over the given transport and runs the main loop until the exchange
    // ends. The connection is held in a local until then. A timeout is only recorded as a failure,
    // so the caller still gets the exchange back.
    std::shared_ptr<Exchange> post(const std::string& url, std::shared_ptr<platform::HttpTransport> transport) {
        auto exchange = std::make_shared<Exchange>();
        platform::UrlRequest request(url);
        request.httpMethod = "POST";
        request.body = platform::Data{'s', 'e', 'c', 'r', 'e', 't'};
        auto connection = platform::UrlConnection::create(request, exchange, transport);
        EXPECT_TRUE(runMainLoopUntil([&] { return exchange->done; }));
        return exchange;
    }
};

TEST_F(TlsTrustTest, AnUntrustedCertificateFailsBeforeTheBodyAndTheTestAuthorityMakesItPass) {
    platform::testing::ScratchFolder folder;
    // The certificate is made for a.fake.test, so the address below has to use that name and not
    // 127.0.0.1.
    const auto certificates = platform::testing::TestCertificates::make(folder.path().string(), "a.fake.test");
    ASSERT_FALSE(certificates.caCertificate.empty());
    httplib::SSLServer server(certificates.serverCertificate.c_str(), certificates.serverKey.c_str());
    // Atomic because the handler counts on a server thread while the test reads.
    std::atomic<int> bodies{0};
    server.Post("/upload", [&](const httplib::Request& req, httplib::Response& res) {
        bodies += req.body == "secret" ? 1 : 0;
        res.set_content("ok", "text/plain");
    });
    // Bound before the thread starts, so the port is known for the address. listen_after_bind()
    // then blocks until stop(), hence the thread of its own.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    const std::string url = "https://a.fake.test:" + std::to_string(port) + "/upload";
    const std::vector<std::string> resolve{"a.fake.test:" + std::to_string(port) + ":127.0.0.1"};

    auto untrusted = post(url, std::make_shared<CurlHttpTransport>(0, CurlHttpTransport::Trust{"", resolve}));
    ASSERT_TRUE(untrusted->error);
    EXPECT_EQ(untrusted->error->domain, platform::UrlError::kDomain);
    EXPECT_EQ(untrusted->error->code, platform::UrlError::SecureConnectionFailed);
    // The handshake comes before any HTTP data, so a refused certificate means the body was never
    // sent.
    EXPECT_EQ(bodies.load(), 0);

    // Same address, body and resolve list; only the test authority is new, so trust alone makes
    // the difference between the two results.
    auto trusted =
        post(url, std::make_shared<CurlHttpTransport>(0, CurlHttpTransport::Trust{certificates.caCertificate, resolve}));
    EXPECT_FALSE(trusted->error);
    EXPECT_EQ(trusted->status, 200);
    EXPECT_EQ(bodies.load(), 1);
    // stop() makes the listening call return; joining first would wait forever.
    server.stop();
    thread.join();
}

} // namespace
