// Credentials stay with their origin across redirects: what a second loopback server (another
// port and another name, so another origin and another cookie host) receives after the first one
// sends a load its way, and a redirect from https to plain http that the load's credentials never
// follow.

#include "platform/net/CookieStore.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/UrlConnection.h"
#include "platform/net/UrlError.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/servers/TestCertificates.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform {
namespace {

using testing::LoopbackHttpServer;
using testing::runMainLoopUntil;

// Keeps the outcome of one load. Both ways a load can end, failure and finish, set done, which is
// what load() waits for; status stays 0 if no response was delivered.
class Exchange final : public Object, public UrlConnectionDelegate {
public:
    void connectionDidReceiveResponse(UrlConnection&, const HttpResponse& response) override {
        status = response.statusCode;
    }
    void connectionDidFailWithError(UrlConnection&, const Error& e) override {
        error = e;
        done = true;
    }
    void connectionDidFinishLoading(UrlConnection&) override { done = true; }

    int status = 0;
    std::optional<Error> error;
    bool done = false;
};

constexpr const char* kAuthorization = "Basic dXNlcjpzZWNyZXQ=";

class RedirectCredentialsTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        // The store is shared by the whole process, so cookies left by another test would change
        // the Cookie values expected here.
        CookieStore::shared().clear();
        const auto ok = [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        };
        first.get("/here", [](const auto&, auto& res) { res.set_redirect("/landing"); });
        // The target is built when the request arrives, not here, because the second server's port
        // is read from it and the server has not started yet.
        first.get("/elsewhere", [this](const auto&, auto& res) { res.set_redirect(atSecond("/landing")); });
        first.get("/landing", ok);
        first.get("/set", [](const auto&, auto& res) { res.set_header("Set-Cookie", "first=1; Path=/"); });
        second.get("/landing", ok);
        second.get("/set", [](const auto&, auto& res) { res.set_header("Set-Cookie", "second=2; Path=/"); });
        // Both servers must be running before the transport is built: its host:port:address
        // entries, which lead the two made-up names to loopback, contain their ports.
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(second.start());
        // Cookies belong to a host whatever its port: each server gets a name of its own.
        transport = std::make_shared<CurlHttpTransport>(
            0, CurlHttpTransport::Trust{"",
                                        {"a.fake.test:" + std::to_string(first.port()) + ":127.0.0.1",
                                         "b.fake.test:" + std::to_string(second.port()) + ":127.0.0.1"}});
    }
    void TearDown() override {
        transport.reset(); // its kept-alive connections would hold the servers' stop
        first.stop();
        second.stop();
        CookieStore::shared().clear();
        ManualClockTest::TearDown();
    }

    // Runs one load to its end by pumping the main loop, holding the connection in a local until
    // then. The checks are EXPECT because an ASSERT cannot return from a function with a result;
    // if the wait gives up, the exchange comes back as it stands.
    std::shared_ptr<Exchange> load(const UrlRequest& request) {
        auto exchange = std::make_shared<Exchange>();
        auto connection = UrlConnection::create(request, exchange, transport);
        EXPECT_TRUE(connection);
        EXPECT_TRUE(runMainLoopUntil([&] { return exchange->done; }));
        return exchange;
    }

    std::string atFirst(const std::string& path) const {
        return "http://a.fake.test:" + std::to_string(first.port()) + path;
    }
    std::string atSecond(const std::string& path) const {
        return "http://b.fake.test:" + std::to_string(second.port()) + path;
    }

    // Turns a missing request or a missing header into "(none)", so the tables can state absence
    // as a plain string.
    static std::string header(const std::optional<httplib::Request>& request, const char* name) {
        return request && request->has_header(name) ? request->get_header_value(name) : "(none)";
    }

    LoopbackHttpServer first;
    LoopbackHttpServer second;
    std::shared_ptr<CurlHttpTransport> transport;
};

TEST_F(RedirectCredentialsTest, AnotherOriginGetsNeitherAuthorizationNorTheFirstOnesCookies) {
    // Each server has set a cookie of its own in the run's store.
    load({atFirst("/set")});
    load({atSecond("/set")});

    // On the same origin both authorization headers arrive, and a Cookie set by the caller takes
    // the place of the stored one: "mine=1" arrives, not "first=1". On the other origin the
    // caller's three headers are gone, yet the second server still gets "second=2", its own cookie
    // from the store.
    const struct {
        const char* path; // on the first server
        const char* callerCookie;
        bool toSecond;
        const char* authorization; // as the landing server received them
        const char* proxyAuthorization;
        const char* cookie;
    } cases[] = {
        {"/here", nullptr, false, kAuthorization, "Basic cHJveHk=", "first=1"},
        {"/here", "mine=1", false, kAuthorization, "Basic cHJveHk=", "mine=1"},
        {"/elsewhere", nullptr, true, "(none)", "(none)", "second=2"},
        {"/elsewhere", "mine=1", true, "(none)", "(none)", "second=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.callerCookie ? " with the caller's cookie" : ""));
        UrlRequest request{atFirst(c.path)};
        request.setValue(kAuthorization, "Authorization");
        request.setValue("Basic cHJveHk=", "Proxy-Authorization");
        if (c.callerCookie)
            request.setValue(c.callerCookie, "Cookie");
        LoopbackHttpServer& landing = c.toSecond ? second : first;
        // The servers live through all the rows, so the count is compared with its value before
        // the load, not with 1.
        const int before = landing.hits("/landing");
        const auto exchange = load(request);
        EXPECT_FALSE(exchange->error);
        EXPECT_EQ(exchange->status, 200);
        // Must hold before lastRequest is read; otherwise the headers checked below could be those
        // of an earlier row.
        ASSERT_EQ(landing.hits("/landing"), before + 1);
        const auto received = landing.lastRequest("/landing");
        EXPECT_EQ(header(received, "Authorization"), c.authorization);
        EXPECT_EQ(header(received, "Proxy-Authorization"), c.proxyAuthorization);
        EXPECT_EQ(header(received, "Cookie"), c.cookie);
    }
}

TEST_F(RedirectCredentialsTest, CredentialsNeverFollowARedirectFromHttpsToPlainHttp) {
    testing::ScratchFolder folder;
    const auto certificates = testing::TestCertificates::make(folder.path().string(), "a.fake.test");
    ASSERT_FALSE(certificates.caCertificate.empty());
    httplib::SSLServer secure(certificates.serverCertificate.c_str(), certificates.serverKey.c_str());
    secure.Get("/up", [this](const auto&, auto& res) { res.set_redirect(atSecond("/landing")); });
    // Binding apart from listening makes the port known here, before the thread starts, so the
    // address and the transport can be built from it.
    const int port = secure.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // Listening blocks until the server is stopped, hence a thread of its own.
    std::thread thread([&] { secure.listen_after_bind(); });
    const std::string host = "a.fake.test:" + std::to_string(port);
    // Replaces the fixture's transport with one that accepts the test's own certificate authority
    // and knows the name a.fake.test at the https port. The plain second server keeps its name and
    // port.
    transport = std::make_shared<CurlHttpTransport>(
        0, CurlHttpTransport::Trust{
               certificates.caCertificate,
               {host + ":127.0.0.1", "b.fake.test:" + std::to_string(second.port()) + ":127.0.0.1"}});

    // Each of the first three rows carries one kind of credential, which is enough to stop the
    // redirect. The last carries none and is followed, which shows that the refusal comes from the
    // credentials and not from the step down to http alone.
    const struct {
        const char* name;
        const char* user; // in the address
        const char* header;
        bool followed;
    } cases[] = {
        {"Authorization", "", "Authorization", false},
        {"the caller's cookie", "", "Cookie", false},
        {"a user in the address", "user:secret@", nullptr, false},
        {"no credentials", "", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UrlRequest request{"https://" + std::string(c.user) + host + "/up"};
        if (c.header)
            request.setValue("secret=1", c.header);
        const int before = second.hits("/landing");
        const auto exchange = load(request);
        // An unchanged count proves that the load was stopped before anything reached the plain
        // http server, not merely reported as failed afterwards.
        EXPECT_EQ(second.hits("/landing"), before + (c.followed ? 1 : 0));
        if (c.followed) {
            EXPECT_FALSE(exchange->error);
            EXPECT_EQ(exchange->status, 200);
        } else {
            ASSERT_TRUE(exchange->error);
            EXPECT_EQ(exchange->error->code, UrlError::AppTransportSecurityRequiresSecureConnection);
            EXPECT_NE(exchange->error->localizedDescription().find("plain http"), std::string::npos)
                << exchange->error->localizedDescription();
        }
    }
    // The order matters: kept-alive connections would hold up the stop, stopping lets the listen
    // call return, and the join waits for that return.
    transport.reset();
    secure.stop();
    thread.join();
}

} // namespace
} // namespace platform
