// The fake maker server over real HTTP: grid archives per family, the request log, scripted
// answers (gates, drops, cuts, redirects), archive variants and the signature check.

#include "../http/HttpFixture.h"

#include "platform/foundation/files/ZipArchive.h"
#include "platform/graphics/Image.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/media/TestArchives.h"

#include <fstream>
#include <set>
#include <sstream>

using namespace shell_http_test;
using platform::ZipArchive;
using platform::testing::GridVariant;
using platform::testing::MakerRequest;
using platform::testing::MakerServer;
using platform::testing::ScriptedAnswer;

namespace {

// Read in binary mode, so the bytes stay as they are on disk and their hashes can be compared. A
// missing file gives an empty string, not a failure of its own.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TUFTIN_MAKER_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What was read and whether it was right are kept apart, because damaged bytes can be read to the
// end and be caught by the checksum alone.
struct Entry {
    std::string name;
    std::optional<std::string> contents; // nothing when the bytes could not be read whole
    bool checksumOk = false;
};

// Every entry of a zip held in bytes, read with the app's reader; nothing when it does not open.
std::optional<std::vector<Entry>> readZip(const platform::testing::ScratchFolder& scratch, const std::string& bytes) {
    // Each call writes over the same scratch file, so the archive of an earlier call is gone; the
    // entries returned hold their own copies.
    const std::string path = scratch.file("read.zip");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    auto zip = ZipArchive::open(path);
    if (!zip)
        return std::nullopt;
    const auto names = zip->entryNames();
    if (!names)
        return std::nullopt;
    std::vector<Entry> entries;
    // An archive without entries gives an empty list, not an empty optional. That is how
    // GridVariant::Empty, which opens, differs from GridVariant::Truncated, which doesn't.
    if (names->empty() || !zip->goToFirstEntry())
        return entries;
    do {
        // The contents start as an empty string for the loop to append to. An entry that can't be
        // opened keeps that empty string, with checksumOk false.
        Entry e{*zip->currentEntryName(), std::string(), false};
        if (zip->openCurrentEntry()) {
            char buffer[4096];
            long n;
            // At most 4096 bytes arrive per turn. Zero marks the end of the entry and a negative
            // number a failed read.
            while ((n = zip->readCurrentEntry(buffer, sizeof buffer)) > 0)
                e.contents->append(buffer, static_cast<std::size_t>(n));
            if (n < 0)
                e.contents.reset();
            // The close comes first in the condition, so the entry is closed even after a failed
            // read and before the next one is visited. The checksum counts as good when the close
            // succeeds and the read ended at zero.
            e.checksumOk = zip->closeCurrentEntry() && n == 0;
        }
        // Any step other than Moved ends the loop, be it the end of the archive or an error.
        entries.push_back(std::move(e));
    } while (zip->goToNextEntry() == ZipArchive::Step::Moved);
    return entries;
}

class MakerServerTest : public HttpFixture {
protected:
    void SetUp() override {
        HttpFixture::SetUp();
        // Two servers run in each test, so a test can show that a request reached one and not the
        // other.
        ASSERT_TRUE(primary.start());
        ASSERT_TRUE(fallback.start());
    }

    // Sends one request and waits for its answer. It waits for one answer more than there were
    // before and returns the last, so no other transfer may be under way at the same time.
    Answer send(const std::string& url, const std::string& tag, const std::string& method = "GET",
                std::optional<std::string> body = std::nullopt, bool redirects = true) {
        auto r = request(url, tag, method);
        r->setRedirectDisabled(!redirects);
        const std::size_t before = answers.size();
        r->sendRequestWithBody(body);
        EXPECT_TRUE(waitForAnswers(before + 1)) << tag;
        return answers.back();
    }

    MakerServer primary{TUFTIN_MAKER_FIXTURES};
    MakerServer fallback{TUFTIN_MAKER_FIXTURES};
};

TEST_F(MakerServerTest, GridRoutesAnswerAZipOfTheFamilysDocumentWithTheBaseExpanded) {
    ASSERT_NE(primary.port(), fallback.port());
    auto phone = request(primary.url("/rest/parlane/v2/iPhone/?appname=qztuftin&tz=%2B01%3A00&e=a%20b"), "phone",
                         "POST");
    phone->setIsContentTypeJSON(false);
    phone->sendRequestWithBody("ia=qztuftin,qzpuppy");
    auto tablet = request(fallback.url("/rest/parlane/v2/iPad/"), "tablet", "POST");
    tablet->sendRequestWithBody("ia=");
    ASSERT_TRUE(waitForAnswers(2));

    std::map<std::string, Answer> byTag;
    for (const auto& a : answers)
        byTag[a.tag] = a;
    // The body is a zip, which is no text: read it back from the transfer instead.
    const auto phoneLog = primary.requests(MakerServer::kGridPhoneRoute);
    ASSERT_EQ(phoneLog.size(), 1u);
    EXPECT_EQ(phoneLog[0].body, "ia=qztuftin,qzpuppy");
    EXPECT_EQ(phoneLog[0].method, "POST");
    // Compared as a multiset, so the order of the pairs doesn't matter. The log holds decoded
    // values: "%2B01%3A00" becomes "+01:00" and "a%20b" becomes "a b".
    EXPECT_EQ(phoneLog[0].queryPairs(),
              (std::multiset<std::pair<std::string, std::string>>{{"appname", "qztuftin"}, {"tz", "+01:00"}, {"e", "a b"}}));
    EXPECT_EQ(phoneLog[0].status, 200);
    // Each server puts its own address in place of "{base}", so the same fixture gives different
    // bytes on each. The expected hash must come from the server that answered.
    const std::string phoneDocument = primary.expand(fixture("grid-iphone.json"));
    EXPECT_EQ(phoneLog[0].servedSha1, MakerServer::sha1Hex(phoneDocument));
    EXPECT_NE(phoneDocument.find(primary.base() + "/push/register?src=grid"), std::string::npos);
    EXPECT_EQ(phoneDocument.find("{base}"), std::string::npos);

    const auto tabletLog = fallback.requests(MakerServer::kGridTabletRoute);
    ASSERT_EQ(tabletLog.size(), 1u);
    EXPECT_EQ(tabletLog[0].body, "ia=");
    EXPECT_EQ(tabletLog[0].servedSha1, MakerServer::sha1Hex(fallback.expand(fixture("grid-ipad.json"))));
    // Logs and counts belong to one server: the tablet request went to the fallback and leaves no
    // trace here.
    EXPECT_EQ(primary.hits(MakerServer::kGridTabletRoute), 0);

    // The archives themselves, fetched once more and read with the app's zip reader.
    for (auto* server : {&primary, &fallback}) {
        for (const auto& [route, file] : {std::pair{MakerServer::kGridPhoneRoute, "grid-iphone.json"},
                                          std::pair{MakerServer::kGridTabletRoute, "grid-ipad.json"}}) {
            SCOPED_TRACE(std::string(route) + " on " + server->base());
            httplib::Client client("127.0.0.1", server->port());
            auto res = client.Post(route, "ia=", "application/x-www-form-urlencoded");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->get_header_value("Content-Type"), "application/zip");
            const auto entries = readZip(scratch, res->body);
            ASSERT_TRUE(entries);
            ASSERT_EQ(entries->size(), 1u);
            // The entry is called "grid" for phone and tablet alike, whatever the fixture file is
            // named.
            EXPECT_EQ((*entries)[0].name, "grid");
            EXPECT_EQ((*entries)[0].contents, server->expand(fixture(file)));
        }
    }
}

TEST_F(MakerServerTest, LogKeepsHeadersSequenceAndUnroutedRequests) {
    send(primary.url("/rest/parlane/v1/ping?appname=qztuftin&v=1.2.3"), "ping");
    send(primary.url("/no/such/route?a=1&a=2"), "missing");
    const auto log = primary.requests();
    ASSERT_EQ(log.size(), 2u);
    // Sequence numbers start at 1 and run across routes; a request that no route takes still gets
    // one, and a 404.
    EXPECT_EQ(log[0].sequence, 1);
    EXPECT_EQ(log[0].route, MakerServer::kPingRoute);
    EXPECT_EQ(log[0].status, 200);
    EXPECT_EQ(log[0].header("accept"), "application/json");
    EXPECT_EQ(log[1].sequence, 2);
    EXPECT_EQ(log[1].status, 404);
    // The log keeps repeated names and their order, so this is compared as a list of pairs.
    EXPECT_EQ(log[1].query, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"a", "2"}}));
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[1].status, 404);
}

TEST_F(MakerServerTest, ScriptedAnswersComeFirstInFirstOutThenTheDefault) {
    // Scripts queue up per route and each serves one request. The first two requests get 503 and
    // 201, and the third finds the queue empty and gets the ping's own "ok".
    primary.script(MakerServer::kPingRoute, {.status = 503, .body = "busy"});
    primary.script(MakerServer::kPingRoute, {.status = 201, .body = "second", .contentType = "text/html"});
    EXPECT_EQ(send(primary.url(MakerServer::kPingRoute), "1").status, 503);
    const Answer second = send(primary.url(MakerServer::kPingRoute), "2");
    EXPECT_EQ(second.status, 201);
    EXPECT_EQ(second.body, "second");
    const Answer third = send(primary.url(MakerServer::kPingRoute), "3");
    EXPECT_EQ(third.status, 200);
    EXPECT_EQ(third.body, "ok");
}

TEST_F(MakerServerTest, GatedAnswerArrivesOnlyAfterItsRelease) {
    // The script just holds the request back. With useRouteHandler the normal grid answer follows
    // after the release, which is why a served hash is logged.
    primary.script(MakerServer::kGridPhoneRoute, {.gated = true, .useRouteHandler = true});
    auto r = request(primary.url(MakerServer::kGridPhoneRoute), "gated", "POST");
    r->sendRequestWithBody("ia=");
    // Waits until the server holds the request at the gate. Otherwise an empty answer list could
    // merely mean that the request hadn't arrived yet.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return primary.gate().waiting() == 1; }));
    // The clock cannot move while the transfer is held: the driver waits for it.
    EXPECT_TRUE(answers.empty()) << "held at the gate";
    primary.gate().release();
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_TRUE(answers[0].success);
    // A SHA-1 is 20 bytes, so 40 hex digits.
    EXPECT_EQ(primary.requests(MakerServer::kGridPhoneRoute)[0].servedSha1.size(), 40u);
}

TEST_F(MakerServerTest, BrokenAnswersEndInOneFailureCallback) {
    // The two scripts are used up in this order, so the first row loses its connection after the
    // headers and the second after 100 of its 5000 bytes. The third row has no server to reach.
    primary.script(MakerServer::kPingRoute, {.body = std::string(5000, 'x'), .dropAfterHeaders = true});
    primary.script(MakerServer::kPingRoute, {.body = std::string(5000, 'y'), .cutAfter = 100});
    const std::string closed = "http://127.0.0.1:" + std::to_string(platform::testing::LoopbackHttpServer::closedPort());
    struct Case {
        const char* tag;
        std::string url;
    };
    const Case cases[] = {{"dropped headers", primary.url(MakerServer::kPingRoute)},
                          {"cut body", primary.url(MakerServer::kPingRoute)},
                          {"closed port", closed + MakerServer::kPingRoute}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const Answer a = send(c.url, c.tag);
        EXPECT_FALSE(a.success);
        EXPECT_TRUE(a.error.has_value());
    }
    // Two more minutes pass on the test's clock, so a late second callback would show up as a
    // fourth answer.
    runFor(120);
    EXPECT_EQ(answers.size(), 3u) << "exactly one callback each";
}

TEST_F(MakerServerTest, RedirectChainOnTheSameHost) {
    // With redirects disabled the 302 itself is the answer, and the server sees a single request.
    const Answer held = send(primary.url("/r/3"), "disabled", "GET", std::nullopt, false);
    EXPECT_EQ(held.status, 302);
    EXPECT_EQ(primary.hits(MakerServer::kRedirectRoute), 1);
    const Answer followed = send(primary.url("/r/3"), "followed");
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "ok");
    const auto log = primary.requests(MakerServer::kRedirectRoute);
    // One request from the disabled try and four from the followed one: /r/3, /r/2, /r/1 and /r/0.
    // Index 1 is therefore where the second chain starts.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].path, "/r/3");
    EXPECT_EQ(log[4].path, "/r/0");
}

TEST_F(MakerServerTest, PicturesAreSquaresSizedByTheirName) {
    // The picture's size comes from its name, and it is decoded here so that the pixels are
    // measured and not just the status.
    for (const auto& [name, side] : {std::pair{"icon57.png", 57}, std::pair{"promo194_194.png", 194}}) {
        SCOPED_TRACE(name);
        httplib::Client client("127.0.0.1", primary.port());
        auto res = client.Get(std::string("/img/") + name);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        auto image = platform::Image::decode(reinterpret_cast<const std::uint8_t*>(res->body.data()), res->body.size());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), side);
        EXPECT_EQ(image->pixelHeight(), side);
    }
}

TEST_F(MakerServerTest, EachArchiveVariantIsWhatItClaims) {
    const std::string doc = R"({"adLoadTimeout": "12", "padding": ")" + std::string(400, 'p') + R"("})";
    using Names = std::vector<std::string>;
    struct Case {
        GridVariant variant;
        bool opens;
        Names names;
        // False covers more than damage: NotJson holds something other than the document, and
        // Empty and FoldersOnly have no "grid" at all.
        bool gridIntact; // "grid" reads whole with a good checksum and equals the document
    };
    const Case cases[] = {
        {GridVariant::Normal, true, {"grid"}, true},
        {GridVariant::DamagedDeflated, true, {"grid"}, false},
        {GridVariant::DamagedStored, true, {"grid"}, false},
        {GridVariant::Truncated, false, {}, false},
        {GridVariant::ExtraEntries, true, {"grid", "extra/readme.txt", "icons/icon57.png"}, true},
        {GridVariant::Escaped, true, {"grid", "../escaped"}, true},
        {GridVariant::Absolute, true, {"grid", MakerServer::kAbsoluteEntryName}, true},
        {GridVariant::NotJson, true, {"grid"}, false},
        {GridVariant::Empty, true, {}, false},
        {GridVariant::FoldersOnly, true, {"a/", "a/b/"}, false},
    };
    for (const auto& c : cases) {
        const auto bytes = MakerServer::gridArchive(c.variant, doc);
        SCOPED_TRACE(static_cast<int>(c.variant));
        const auto entries = readZip(scratch, bytes);
        ASSERT_EQ(entries.has_value(), c.opens);
        // An archive that was rightly refused has no entries to look at, so the remaining checks
        // are skipped for it.
        if (!entries)
            continue;
        Names names;
        for (const auto& e : *entries)
            names.push_back(e.name);
        EXPECT_EQ(names, c.names);
        // Just the first entry is examined, so the rows with extra entries depend on "grid" coming
        // first. The test for an empty list must stay in front, as it guards the access to element
        // 0.
        const bool intact = !entries->empty() && (*entries)[0].name == "grid" && (*entries)[0].checksumOk &&
                            (*entries)[0].contents == doc;
        EXPECT_EQ(intact, c.gridIntact);
    }
    // The stored damage reads whole, and only its checksum tells.
    const auto stored = readZip(scratch, MakerServer::gridArchive(GridVariant::DamagedStored, doc));
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_TRUE((*stored)[0].contents.has_value());
    EXPECT_EQ((*stored)[0].contents->size(), doc.size());
    EXPECT_FALSE((*stored)[0].checksumOk);
    // Variants can be looked up by a lower-case name, and an unknown name gives nothing rather
    // than a default.
    EXPECT_EQ(MakerServer::gridVariantNamed("escaped"), GridVariant::Escaped);
    EXPECT_EQ(MakerServer::gridVariantNamed("nonsense"), std::nullopt);
}

TEST_F(MakerServerTest, SignatureHelperMarksHitsAndRefusesBadOnes) {
    // printf '%s' 'uid=42&ts=1700000000000&secret=qz-fake' | sha1sum
    EXPECT_EQ(MakerServer::sha1Hex("uid=42&ts=1700000000000&secret=qz-fake"),
              "481ea1e8158684b49b2694b7cd1ef6cd8ecdca15");

    MakerServer signedServer(TUFTIN_MAKER_FIXTURES);
    // Route, signature rule and script are all set up before the server starts.
    signedServer.on("GET", "/rest/signed", [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.set_content("credited", "text/plain");
    });
    // The function returns the text whose SHA-1 the "sig" parameter must equal. A missing uid or
    // ts counts as empty text, so such a request is hashed all the same.
    signedServer.requireSignature("/rest/signed", {"sig", [](const MakerRequest& r) {
                                                       return "uid=" + r.param("uid").value_or("") +
                                                              "&ts=" + r.param("ts").value_or("") + "&secret=qz-fake";
                                                   }});
    signedServer.script("/rest/signed", {.status = 200, .body = "let through"});
    ASSERT_TRUE(signedServer.start());
    const std::string good = "/rest/signed?uid=42&ts=1700000000000&sig=481ea1e8158684b49b2694b7cd1ef6cd8ecdca15";
    // The time is one higher than in the good address but the signature is unchanged, so the two
    // no longer match.
    const std::string bad = "/rest/signed?uid=42&ts=1700000000001&sig=481ea1e8158684b49b2694b7cd1ef6cd8ecdca15";
    // The script is used up by this request, so the same address is refused with 403 at the end.
    EXPECT_EQ(send(signedServer.url(bad), "scripted").body, "let through") << "a script overrides the refusal";
    const Answer ok = send(signedServer.url(good), "good");
    EXPECT_EQ(ok.body, "credited");
    EXPECT_EQ(send(signedServer.url(bad), "bad").status, 403);
    const auto log = signedServer.requests("/rest/signed");
    ASSERT_EQ(log.size(), 3u);
    // The log records the verdict on the signature even when a script decided the answer.
    EXPECT_EQ(log[0].sig, "sig bad");
    EXPECT_EQ(log[1].sig, "sig ok");
    EXPECT_EQ(log[2].sig, "sig bad");
}

TEST_F(MakerServerTest, RestartOnTheSamePortAndAClosedHost) {
    // The port is noted while the server is still running, so that the second server can take over
    // the same one.
    const int port = primary.port();
    primary.stop();
    // Nothing listens between the stop and the new start, so the request must end as a failure and
    // not stay open.
    const Answer down = send(primary.url(MakerServer::kPingRoute), "down");
    EXPECT_FALSE(down.success);
    MakerServer again(TUFTIN_MAKER_FIXTURES);
    again.setPort(port);
    ASSERT_TRUE(again.start());
    // With the same port the base address is the same too, so addresses handed out earlier lead to
    // the new server.
    EXPECT_EQ(again.base(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(send(again.url(MakerServer::kTestPingRoute), "up").success);
}

} // namespace
