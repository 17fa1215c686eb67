/*
 * Checks how request URLs are moved from the primary host to a fallback or development host, and
 * how a ping to the primary host ends the fallback. The test server plays the primary host, while
 * the other hosts are mere names that show up in rewritten URLs. The switch and the time of the
 * last check are kept both in memory and in a property list, so the tests compare the two and
 * simulate new runs. Time comes from a manual clock, which must be set before a check whose
 * interval matters.
 */
#include "HttpFixture.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/news/QZNews.h"

#include "shell/foundation/QZUtils.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/net/UrlError.h"
#include "platform/ui/app/UrlOpener.h"

#include <atomic>
#include <filesystem>

namespace shell_http_test {
namespace {

using Host = QZHttpProxyHelper::Host;
using platform::testing::runMainLoopUntil;

class QZHttpProxyHelperTest : public HttpFixture {
protected:
    void SetUp() override {
        HttpFixture::SetUp();
        QZHttpProxyHelper::setHost(Host::Fallback, "fallback.example:8080");
        QZHttpProxyHelper::setHost(Host::Development, "devel.example");
        // Records the opened addresses instead of passing them to the system, so a test can read
        // exactly what was opened.
        platform::Services::install<platform::UrlOpener>(opener);
    }
    void addRoutes() override {
        // The status is read when a ping arrives, not when the route is added, so a test can turn
        // a failing ping into a successful one halfway through.
        auto answer = [this](const auto&, auto& res) { res.status = pingStatus.load(); };
        server.get(QZHttpProxyHelper::kPingPath, answer);
        server.get(QZHttpProxyHelper::kTestPingPath, answer);
    }

    std::string statePath() const { return platform::Sandbox::documentsPath() + "/hphs.txt"; }
    std::optional<platform::Value> stateFile() const { return platform::PropertyList::readFile(statePath()); }
    // A new run: everything in memory is forgotten, "hphs.txt" stays.
    void restart() {
        // This forgets the hosts too, so the primary and the fallback are set again. The
        // development host stays unset after a restart.
        resetShellNetworkStateForTesting();
        QZHttpProxyHelper::setHost(Host::Primary, server.hostAndPort());
        QZHttpProxyHelper::setHost(Host::Fallback, "fallback.example:8080");
    }
    // Debug mode sends the ping to another path, so both are added up.
    int pings() const {
        return server.hits(QZHttpProxyHelper::kPingPath) + server.hits(QZHttpProxyHelper::kTestPingPath);
    }
    bool waitForPings(int count) {
        // The ping's answer is handled once its request has left the registry.
        return runMainLoopUntil(
            [&] { return pings() >= count && QZAsyncHttpRequest::registeredRequestCount() == 0; });
    }

    std::string primary(const std::string& path) const { return "http://" + server.hostAndPort() + path; }

    // Pings fail until a test sets 200.
    std::atomic<int> pingStatus = 500; // read by the server's threads
    std::shared_ptr<platform::RecordingUrlOpener> opener = std::make_shared<platform::RecordingUrlOpener>();
};

// Rewriting compares the host in exact case, while the question whether an address is one of the
// own hosts ignores case. A URL in another spelling is therefore recognised but left as it is. No
// address at all counts as an own one.
TEST_F(QZHttpProxyHelperTest, FallbackRewritesOnlyPrimaryUrlsInExactCase) {
    EXPECT_EQ(QZHttpProxyHelper::getUrl(primary("/rest/a")), primary("/rest/a")) << "off by default";

    QZHttpProxyHelper::setProxyFallbackActive(true);
    EXPECT_EQ(QZHttpProxyHelper::getUrl(primary("/rest/a?q=1")), "http://fallback.example:8080/rest/a?q=1");
    EXPECT_EQ(QZHttpProxyHelper::getUrl("http://other.example/rest/a"), "http://other.example/rest/a");
    QZHttpProxyHelper::setHost(Host::Primary, "api.example.com");
    const std::string upper = "http://API.Example.com/x";
    EXPECT_EQ(QZHttpProxyHelper::getUrl(upper), upper);
    EXPECT_TRUE(QZHttpProxyHelper::isQZHttpAddress(upper));
    EXPECT_TRUE(QZHttpProxyHelper::isQZHttpAddress("https://FALLBACK.example:8080/a"));
    EXPECT_TRUE(QZHttpProxyHelper::isQZHttpAddress(std::nullopt));
    EXPECT_FALSE(QZHttpProxyHelper::isQZHttpAddress("http://other.example/rest/a"));
    // primary() builds its URLs from the server's address, so the lines below need that host to be
    // the primary one again.
    QZHttpProxyHelper::setHost(Host::Primary, server.hostAndPort());
    // With the fallback on, the primary and the fallback form of the same path count as equal.
    EXPECT_TRUE(QZHttpProxyHelper::areUrlsEqual(primary("/a"), "http://fallback.example:8080/a"));
    EXPECT_FALSE(QZHttpProxyHelper::areUrlsEqual(primary("/a"), primary("/b")));

    // The last argument decides whether the URL is rewritten; the result is already fixed in
    // urlStr() before anything is sent.
    auto rewritten = QZAsyncHttpRequest::create(primary("/a"), "GET", true);
    auto direct = QZAsyncHttpRequest::create(primary("/a"), "GET", false);
    EXPECT_EQ(rewritten->urlStr(), "http://fallback.example:8080/a");
    EXPECT_EQ(direct->urlStr(), primary("/a"));
}

TEST_F(QZHttpProxyHelperTest, DevelopmentHostNeedsItsSwitchAndTheDebugMode) {
    QZHttpProxyHelper::setProxyFallbackActive(true);
    // This call rewrites whatever the switch says; only getUrl() depends on isDevelGAEUsed().
    EXPECT_EQ(QZHttpProxyHelper::getDevelGAEUrl(primary("/a")), "http://devel.example/a");
    QZHttpProxyHelper::enableDevelGAE(true);
    EXPECT_FALSE(QZHttpProxyHelper::isDevelGAEUsed());
    QZNews::sharedNews()->setDebugMode(true);
    EXPECT_TRUE(QZHttpProxyHelper::isDevelGAEUsed());
    EXPECT_EQ(QZHttpProxyHelper::getUrl(primary("/a")), "http://devel.example/a") << "before the fallback";
    // With the development host out of the way, the fallback, which was on all along, applies
    // again.
    QZHttpProxyHelper::enableDevelGAE(false);
    EXPECT_EQ(QZHttpProxyHelper::getUrl(primary("/a")), "http://fallback.example:8080/a");
}

// Covers the saved types, a file that cannot be parsed, an empty file and a file without the time.
// A bad file must not stop the start: it reads as switched off and never checked.
TEST_F(QZHttpProxyHelperTest, SwitchSurvivesARestartThroughItsStateFile) {
    QZHttpProxyHelper::setProxyFallbackActive(true);
    auto saved = stateFile();
    ASSERT_TRUE(saved && saved->isDictionary());
    EXPECT_TRUE((*saved)["isActive"].isBool());
    EXPECT_TRUE((*saved)["lastCheck"].isDouble());
    restart();
    EXPECT_TRUE(QZHttpProxyHelper::isProxyFallbackActive());

    for (const char* contents : {"not a property list", ""}) {
        SCOPED_TRACE(contents);
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(statePath(), contents));
        restart();
        EXPECT_FALSE(QZHttpProxyHelper::isProxyFallbackActive());
        EXPECT_EQ(QZHttpProxyHelper::lastPrimaryPingCheck(), 0);
    }
    // Written in the binary format and without "lastCheck", so the reader has to cope with both.
    platform::PropertyList::writeFile(statePath(), platform::Dictionary{{"isActive", true}},
                                      platform::PropertyList::Format::Binary);
    restart();
    EXPECT_TRUE(QZHttpProxyHelper::isProxyFallbackActive());
    EXPECT_EQ(QZHttpProxyHelper::lastPrimaryPingCheck(), 0) << "a missing entry reads as 0";
}

// The clock starts at 1000000 and the interval is 86400 seconds. A check exactly 86400 seconds
// later sends nothing, and one at 86400.5 does, so the interval must be exceeded and not just
// reached.
TEST_F(QZHttpProxyHelperTest, PingsAtMostOncePerRefreshIntervalAndAlwaysThePrimaryHost) {
    clock().setNow(1000000);
    // Starts the interval at the current time. With a last check of 0, the first call below would
    // already be overdue.
    QZHttpProxyHelper::setLastPrimaryPingCheckToNow();
    QZHttpProxyHelper::setProxyFallbackActive(true);
    QZHttpProxyHelper::checkIfPrimaryAddressReachable();
    EXPECT_EQ(QZAsyncHttpRequest::registeredRequestCount(), 0u) << "just switched on";

    clock().setNow(1000000 + 86400);
    QZHttpProxyHelper::checkIfPrimaryAddressReachable();
    EXPECT_EQ(QZAsyncHttpRequest::registeredRequestCount(), 0u) << "not more than the interval";
    clock().setNow(1000000 + 86400.5);
    QZHttpProxyHelper::checkIfPrimaryAddressReachable();
    QZHttpProxyHelper::checkIfPrimaryAddressReachable(); // within the interval of the first
    ASSERT_TRUE(waitForPings(1));
    EXPECT_EQ(pings(), 1);
    // The ping arrived at the test server although the fallback is on, so its URL was not
    // rewritten; the fallback name does not lead to this server.
    auto ping = server.lastRequest(QZHttpProxyHelper::kPingPath);
    ASSERT_TRUE(ping);
    for (const char* key : {"appname", "v", "dm", "uid"})
        EXPECT_TRUE(ping->has_param(key)) << key;
    EXPECT_EQ(ping->get_param_value("appname"), "qztuftin");
    EXPECT_EQ(ping->get_param_value("v"), "1.2.3");
    EXPECT_EQ(ping->get_param_value("dm"), "0");
    EXPECT_EQ(ping->get_param_value("uid"), QZUtils::appUUID());
    EXPECT_FALSE(ping->has_header("Content-Type")) << "JSON off";
    EXPECT_TRUE(QZHttpProxyHelper::isProxyFallbackActive()) << "a failed ping leaves the fallback on";
    EXPECT_EQ((*stateFile())["lastCheck"].asDouble(), 1000000 + 86400.5) << "and saves the check";

    // 172801 seconds after the start, which is 86400.5 seconds after the last ping and so just
    // past the interval again.
    clock().setNow(1000000 + 2 * 86400 + 1);
    // Debug mode moves the ping to the test path and sets its "dm" parameter to 1.
    QZNews::sharedNews()->setDebugMode(true);
    pingStatus = 200;
    QZHttpProxyHelper::checkIfPrimaryAddressReachable();
    ASSERT_TRUE(waitForPings(2));
    EXPECT_EQ(server.hits(QZHttpProxyHelper::kTestPingPath), 1);
    EXPECT_EQ(server.lastRequest(QZHttpProxyHelper::kTestPingPath)->get_param_value("dm"), "1");
    EXPECT_FALSE(QZHttpProxyHelper::isProxyFallbackActive()) << "a successful ping switches it off";
    // The default is true, so a missing entry fails the test just as a wrong one does.
    EXPECT_FALSE((*stateFile())["isActive"].asBool(true));
}

TEST_F(QZHttpProxyHelperTest, NoPingWhileTheFallbackIsOff) {
    // Far beyond the interval from a last check of 0, so only the switched-off fallback holds the
    // ping back. The last check must not move either.
    clock().setNow(10000000);
    QZHttpProxyHelper::checkIfPrimaryAddressReachable();
    EXPECT_EQ(QZAsyncHttpRequest::registeredRequestCount(), 0u);
    EXPECT_EQ(QZHttpProxyHelper::lastPrimaryPingCheck(), 0);
}

// Text that is not a URL gives false and never reaches the opener. A valid address is opened once,
// in its rewritten form and not also in the original one.
TEST_F(QZHttpProxyHelperTest, OpenUrlOpensTheRewrittenUrlOnly) {
    EXPECT_FALSE(QZHttpProxyHelper::openUrl("not a url"));
    EXPECT_FALSE(QZHttpProxyHelper::openUrl(""));
    EXPECT_TRUE(opener->openedUrls().empty());
    QZHttpProxyHelper::setProxyFallbackActive(true);
    EXPECT_TRUE(QZHttpProxyHelper::openUrl(primary("/page")));
    EXPECT_EQ(opener->openedUrls(), (std::vector<std::string>{"http://fallback.example:8080/page"}));
}

TEST_F(QZHttpProxyHelperTest, UnconfiguredServerFailsAtOnceAsOffline) {
    restart();
    // restart() has set the primary and fallback hosts again, so a second reset is needed to leave
    // none.
    resetShellNetworkStateForTesting(); // no hosts configured at all
    // An unset host still yields a text, and a URL built from it is recognised as belonging to no
    // configured server.
    std::string url = "http://" + QZHttpProxyHelper::host(Host::Primary) + "/rest/x";
    EXPECT_TRUE(QZHttpProxyHelper::isUnconfiguredServerUrl(url));
    EXPECT_FALSE(QZHttpProxyHelper::isUnconfiguredServerUrl(server.url("/x")));
    // The send itself is accepted. The failure comes through the callback like any other, with
    // status 0 and the offline error, so callers need no separate path for it.
    ASSERT_TRUE(request(url, "offline")->sendRequest());
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(answers[0].status, 0);
    ASSERT_TRUE(answers[0].error);
    EXPECT_EQ(answers[0].error->code, platform::UrlError::NotConnectedToInternet);
    EXPECT_EQ(server.totalHits(), 0);

    // Only the host and port are kept, without the scheme, and only the primary host is set.
    EXPECT_TRUE(QZHttpProxyHelper::setServerUrl("http://127.0.0.1:8123"));
    EXPECT_EQ(QZHttpProxyHelper::host(Host::Primary), "127.0.0.1:8123");
    EXPECT_TRUE(QZHttpProxyHelper::isHostConfigured(Host::Primary));
    EXPECT_FALSE(QZHttpProxyHelper::isHostConfigured(Host::Fallback));
    EXPECT_FALSE(QZHttpProxyHelper::setServerUrl("not a url"));
    // A well-formed address with another scheme is refused too, and a refused address leaves the
    // earlier host in place.
    EXPECT_FALSE(QZHttpProxyHelper::setServerUrl("ftp://host/"));
    EXPECT_EQ(QZHttpProxyHelper::host(Host::Primary), "127.0.0.1:8123");
}

} // namespace
} // namespace shell_http_test
