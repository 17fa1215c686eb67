// The foundation services the grid and news rely on, pinned over real HTTP against the fake
// maker server: request bodies, headers and ids, redirects, joined requests, the fallback host,
// query building, file hashes and dates, folder moves and view screenshots.

#include "../http/HttpFixture.h"

#include "shell/foundation/QZFileLib.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/ui/View.h"

#include <fstream>

using namespace shell_http_test;
using platform::FileSystem;
using platform::testing::MakerServer;

namespace {

// Runs the shell's request, URL, file and view helpers against two maker servers that serve the
// same fixtures, one registered as the primary host and the other as the fallback. With the
// content equal on both, the hit counts tell which host took a request. Requests answer
// asynchronously, so a test sends, waits on the main loop until the answers are in, and only then
// reads them and the server's log.
class PinnedFoundationTest : public HttpFixture {
protected:
    void SetUp() override {
        HttpFixture::SetUp();
        ASSERT_TRUE(primary.start());
        ASSERT_TRUE(fallback.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, primary.base().substr(7));
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Fallback, fallback.base().substr(7));
    }
    // The device profile is process-wide and the screenshot test replaces it; without the reset
    // the next test would run on that device.
    void TearDown() override {
        platform::DeviceProfile::resetCurrent();
        HttpFixture::TearDown();
    }
    // The marker comes straight after "http" and the path straight after the marker, so the path
    // gives up its leading slash: "/rest/x" is appended as "rest/x". The path must not be empty,
    // as substr(1) would then throw.
    std::string primaryUrl(const std::string& path) const {
        return "http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) + path.substr(1);
    }

    MakerServer primary{TUFTIN_MAKER_FIXTURES};
    MakerServer fallback{TUFTIN_MAKER_FIXTURES};
};

TEST_F(PinnedFoundationTest, PostBodyHeadersAndIdsComeBack) {
    // Routes are fixed at start: a server of its own takes the echo route.
    MakerServer echo(TUFTIN_MAKER_FIXTURES);
    echo.on("POST", "/echo", [](const httplib::Request& req, httplib::Response& res, platform::testing::MakerRequest&) {
        res.set_content(req.body, "text/plain; charset=utf-8");
    });
    ASSERT_TRUE(echo.start());
    auto r = QZAsyncHttpRequest::create(echo.url("/echo"), "POST", true);
    r->setRequestId(7);
    r->setRequestIdStr("1st_req");
    r->setUserParams({{"newsTs", "1000"}});
    int seenId = 0;
    std::string seenIdStr;
    platform::Dictionary seenParams;
    std::optional<std::string> body;
    r->setCallbackSelector(nullptr, [&](QZAsyncHttpRequest& done) {
        seenId = done.requestId();
        seenIdStr = done.requestIdStr();
        seenParams = done.userParams();
        // Set last, because the wait below ends as soon as body has a value; by then the ids and
        // parameters are filled in too.
        body = done.getDataAsString();
    });
    // The literal is split because a hex escape takes every hex digit that follows: in "\xA4ck"
    // the c would become part of the escape.
    const std::string utf8 = "ia=m\xC3\xA4" "ck,\xC5\xBD";
    r->sendRequestWithBody(utf8);
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return body.has_value(); }));
    EXPECT_EQ(seenId, 7);
    EXPECT_EQ(seenIdStr, "1st_req");
    EXPECT_EQ(seenParams.get("newsTs").asString(), "1000");
    EXPECT_EQ(body, utf8);
    // The echo shows that the bytes came back; the server's log shows what was sent. The test sets
    // neither header, so both come from the request itself.
    const auto logged = echo.requests("/echo");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].body, utf8);
    EXPECT_EQ(logged[0].header("Content-Type"), "application/json");
    EXPECT_EQ(logged[0].header("Accept"), "application/json");
}

TEST_F(PinnedFoundationTest, DisabledRedirectAnswers302ItselfAndEqualRequestsShareAHit) {
    auto held = request(primary.url("/r/3"), "held");
    held->setRedirectDisabled(true);
    held->sendRequest();
    ASSERT_TRUE(waitForAnswers(1));
    // With redirects disabled the 302 is the final answer and counts as no success, and the single
    // hit shows that it was not followed.
    EXPECT_EQ(answers[0].status, 302);
    EXPECT_FALSE(answers[0].success);
    EXPECT_EQ(primary.hits(MakerServer::kRedirectRoute), 1);

    // The gate keeps the first ping unanswered while the second is sent, so the two overlap.
    // Without it the first could finish early and the second would rightly make a hit of its own.
    primary.script(MakerServer::kPingRoute, {.body = "shared", .gated = true});
    request(primary.url(MakerServer::kPingRoute), "a")->sendRequest();
    request(primary.url(MakerServer::kPingRoute), "b")->sendRequest();
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return primary.gate().waiting() == 1; }));
    primary.gate().release();
    // Three answers: the redirect's and one for each ping. Both callers get the body although the
    // server was asked once, and in the order they were sent.
    ASSERT_TRUE(waitForAnswers(3));
    EXPECT_EQ(tags(), (std::vector<std::string>{"held", "a", "b"}));
    EXPECT_EQ(answers[1].body, "shared");
    EXPECT_EQ(answers[2].body, "shared");
    EXPECT_EQ(primary.hits(MakerServer::kPingRoute), 1);
}

TEST_F(PinnedFoundationTest, FallbackHostTakesTheMakersRequestsWhileActive) {
    const std::string url = primaryUrl("/rest/parlane/v1/testPing?x=1");
    // While the fallback is inactive the address passes through unchanged; once active, only the
    // host changes, and path and query stay.
    EXPECT_EQ(QZHttpProxyHelper::getUrl(url), url);
    QZHttpProxyHelper::setProxyFallbackActive(true);
    EXPECT_EQ(QZHttpProxyHelper::getUrl(url), fallback.url("/rest/parlane/v1/testPing?x=1"));
    // Sent with the primary's address, so the hits below prove that the request swaps the host
    // itself when it is sent.
    request(url, "via fallback")->sendRequest();
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_TRUE(answers[0].success);
    EXPECT_EQ(fallback.hits(MakerServer::kTestPingRoute), 1);
    EXPECT_EQ(primary.hits(MakerServer::kTestPingRoute), 0);
}

TEST_F(PinnedFoundationTest, QueryReservedCharactersSurviveTheTrip) {
    // Each value would break if left raw: a plus can be read as a space, and & and = would split
    // "a b&c=d" into two parameters.
    const platform::Dictionary params{{"tz", "+01:00"},         {"text", "a b&c=d"},
                                      {"marks", "!*'();:@&=+$,/?%#[]\""}, {"u", "\xC5\xBD"}};
    const std::string url = QZURLUtils::urlStringWithParameters(primary.url(MakerServer::kPingRoute), params);
    // A space becomes %20, not a plus, and a character outside ASCII is encoded byte by byte, here
    // C5 BD as %C5%BD.
    for (const char* encoded : {"%2B01%3A00", "a%20b%26c%3Dd", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%22",
                                "%C5%BD"})
        EXPECT_NE(url.find(encoded), std::string::npos) << encoded << " in " << url;
    // The address already has a query, so the new parameter is joined with & instead of a second
    // question mark.
    EXPECT_EQ(QZURLUtils::urlStringWithParameters(url, {{"k", "v"}}), url + "&k=v");
    request(url, "query")->sendRequest();
    ASSERT_TRUE(waitForAnswers(1));
    const auto logged = primary.requests(MakerServer::kPingRoute);
    ASSERT_EQ(logged.size(), 1u);
    // Comparing vectors pins the parameters' order as well as their decoded values.
    EXPECT_EQ(logged[0].query, (std::vector<std::pair<std::string, std::string>>{
                                   {"tz", "+01:00"}, {"text", "a b&c=d"}, {"marks", "!*'();:@&=+$,/?%#[]\""}, {"u", "\xC5\xBD"}}));
    EXPECT_EQ(QZURLUtils::replaceLastPathComponentInUrl(primary.url("/img/icon57.png"), "icon114.png"),
              primary.url("/img/icon114.png"));
    // Without a slash there is no last component to replace, and the text comes back as it was.
    EXPECT_EQ(QZURLUtils::replaceLastPathComponentInUrl("no-slash", "x"), "no-slash");
}

TEST_F(PinnedFoundationTest, FileHashesAndDates) {
    httplib::Client client("127.0.0.1", primary.port());
    auto res = client.Post(MakerServer::kGridPhoneRoute, "ia=", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    const std::string path = QZUtils::documentsPath("grid.zip");
    // Must come before the write, which stamps the file with this time; the half second shows that
    // fractions are kept.
    clock().setNow(5000.5);
    ASSERT_TRUE(FileSystem::writeFileAtomically(path, platform::Data(res->body.begin(), res->body.end())));
    const std::string sha1 = MakerServer::sha1Hex(res->body);
    EXPECT_TRUE(QZURLUtils::checkSHA1ForFile(path, sha1));
    std::string upper = sha1;
    // The cast is needed because toupper is undefined for negative char values. The check below
    // relies on the hash holding at least one letter, since digits have no upper case.
    for (auto& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_FALSE(QZURLUtils::checkSHA1ForFile(path, upper)) << "compared exactly";
    EXPECT_FALSE(QZURLUtils::checkSHA1ForFile(path + ".missing", sha1));

    ASSERT_TRUE(QZFileLib::getFileModificationDate(path));
    EXPECT_DOUBLE_EQ(QZFileLib::getFileModificationDate(path)->seconds, 5000.5) << "saved at the clock's time";
    EXPECT_TRUE(QZFileLib::setOldFileDate(path));
    // The old date is a fixed one, independent of the clock, which still stands at 5000.5.
    EXPECT_DOUBLE_EQ(QZFileLib::getFileModificationDate(path)->seconds,
                     platform::Date::fromUnix(1009152000).seconds);
    EXPECT_FALSE(QZFileLib::getFileModificationDate(path + ".missing"));
}

TEST_F(PinnedFoundationTest, FolderMovesAndTheCachesMigration) {
    const std::string from = QZUtils::tempPath("from"), to = QZUtils::tempPath("to");
    ASSERT_TRUE(FileSystem::createDirectories(from) && FileSystem::createDirectories(to));
    ASSERT_TRUE(FileSystem::createDirectories(QZUtils::documentsPath("GridCache")));
    ASSERT_TRUE(FileSystem::createDirectories(QZUtils::cachesPath("GridCache")));
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(FileSystem::writeTextAtomically(from + "/" + name, name));
    ASSERT_TRUE(FileSystem::writeTextAtomically(to + "/b", "already here"));
    // Items are taken in name order: a moves, b meets the existing file and fails, c is never
    // tried. Nothing is rolled back, so a stays in the target.
    EXPECT_FALSE(QZUtils::moveDirectoryContentOfPath(from, to)) << "an existing item fails its move";
    EXPECT_TRUE(FileSystem::exists(to + "/a")) << "moved before the failure";
    EXPECT_EQ(FileSystem::readText(to + "/b"), "already here");
    EXPECT_TRUE(FileSystem::exists(from + "/c")) << "the move stopped at the first failure";
    EXPECT_FALSE(QZUtils::moveDirectoryContentOfPath(QZUtils::tempPath("none"), to));

    ASSERT_TRUE(FileSystem::writeTextAtomically(QZUtils::documentsPath("GridCache/old"), "old"));
    ASSERT_TRUE(FileSystem::writeTextAtomically(QZUtils::cachesPath("GridCache/stale"), "stale"));
    // The documents folder replaces the one in caches instead of merging with it: old arrives,
    // stale is gone.
    QZUtils::migrateToCachesAndFlagDoNotBackup("GridCache");
    EXPECT_FALSE(FileSystem::exists(QZUtils::documentsPath("GridCache")));
    EXPECT_EQ(FileSystem::readText(QZUtils::cachesPath("GridCache/old")), "old");
    EXPECT_FALSE(FileSystem::exists(QZUtils::cachesPath("GridCache/stale")));
    EXPECT_TRUE(FileSystem::isExcludedFromBackup(QZUtils::cachesPath("GridCache")));
    // This test made no qzgc folder in either place; the migration still leaves one in caches.
    QZUtils::migrateToCachesAndFlagDoNotBackup("qzgc");
    EXPECT_TRUE(FileSystem::isDirectory(QZUtils::cachesPath("qzgc")));
}

TEST_F(PinnedFoundationTest, ScreenshotOfAViewIsOpaqueAtTheScreensScale) {
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPhone));
    // The view stands away from the origin on purpose: the picture must start at the view's own
    // corner, so pixel 0,0 is already red. Ten points at the retina scale of 2 give 20 pixels.
    auto view = platform::View::create(platform::Rect::make(30, 40, 10, 10));
    view->setBackgroundColor(platform::Color::rgb255(255, 0, 0));
    auto shot = QZUtils::getScreenshotOfView(*view);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 20);
    EXPECT_EQ(shot->pixelHeight(), 20);
    // Two opposite corners and a point inside, as alpha, red, green, blue: 0xFFFF0000 is opaque
    // red.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{19, 19}, std::pair{10, 3}})
        EXPECT_EQ(shot->pixelAt(x, y), 0xFFFF0000u) << x << "," << y;

    auto clear = platform::View::create(platform::Rect::make(0, 0, 4, 4));
    auto opaque = QZUtils::getScreenshotOfView(*clear);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->pixelAt(1, 1), 0xFF000000u) << "nothing drawn is black, not transparent";
}

} // namespace
