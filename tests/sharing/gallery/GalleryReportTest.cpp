// The signed vote report against the fake maker server.

#include "GalleryFixture.h"

#include "sharing/gallery/MediaReport.h"

#include "shell/foundation/QZUtils.h"

#include "platform/foundation/time/Clock.h"
#include "platform/testing/servers/LoopbackHttpServer.h"

namespace gallery_test {
namespace {

// Follows votes from the user's list into the signed report and back. A test votes with
// updateMedia(), calls sendData(), which tells whether there was anything to send, and runs the
// loop with settle() before it compares the rows the fake server received with the flags the local
// rows still carry. An answer cleans the rows that were sent; without one they stay dirty for a
// later report. The list is a shared object, so report() and flags() fetch it anew on each call.
class GalleryReportTest : public GalleryFixture {
protected:
    std::shared_ptr<MediaReport> report() { return MyMediaList::sharedMyMediaList()->mediaReport(); }
    // One number per row, in the order of the votes, made of bits: 1 thumbs down, 2 thumbs up, 4
    // not yet reported, 8 flagged. A fresh thumbs up is 2 + 4 = 6 and becomes 2 once answered.
    std::vector<int> flags() {
        std::vector<int> out;
        for (const auto& row : report()->mediaReportRows())
            out.push_back(row->flags());
        return out;
    }
};

TEST_F(GalleryReportTest, KnownAnswer) {
    auto row = MediaReportRow::initWithVideoId("abc");
    row->setThumbUp(true, false);
    const std::string body = MediaReport::reportBody({row});
    // The exact text matters, key order and missing spaces included, because the signature is
    // taken over it.
    EXPECT_EQ(body, R"({"eventReports":[{"videoId":"abc","up":1,"down":0,"flag":0}]})");
    // The program and the fake server are each held to the same written-out digest, so a change
    // made alike in both would still fail here.
    EXPECT_EQ(MediaReport::signature("U-1", 1700000000000, body), "6c5f85cdfe6b18a224b9b7d0fcca31cd021001a9");
    EXPECT_EQ(GalleryFake::signature("U-1", "1700000000000", body), "6c5f85cdfe6b18a224b9b7d0fcca31cd021001a9");
    EXPECT_EQ(MediaReport::reportUrl("U-1", 1700000000000, body),
              "http://" + server.base().substr(7) +
                  "/rest/parlane/v1/video/report-event/YouTube/?timestamp=1700000000000&uid=U-1"
                  "&sig=6c5f85cdfe6b18a224b9b7d0fcca31cd021001a9");
}

TEST_F(GalleryReportTest, NoDirtyRowSendsNoRequest) {
    EXPECT_FALSE(MyMediaList::sharedMyMediaList()->sendData());
    settle();
    EXPECT_EQ(server.hits(GalleryFake::kReportRoute), 0);
}

TEST_F(GalleryReportTest, ARealReportIsSignedAndCarriesTheDirtyRowsInOrder) {
    // The clock counts from the start of 2001, which is 978307200 seconds after 1970. The quarter
    // second is exact in binary, so the timestamp comes out as 1700000000250 milliseconds.
    clock().setNow(1700000000.25 - 978307200);
    auto mine = MyMediaList::sharedMyMediaList();
    mine->updateMedia(video("a"), true, false, false);
    mine->updateMedia(video("b"), false, true, false);
    mine->updateMedia(video("c"), false, false, true);
    ASSERT_TRUE(mine->sendData());
    settle();
    const auto reports = fake.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].signatureOk);
    EXPECT_EQ(reports[0].uid, QZUtils::appUUID());
    EXPECT_EQ(reports[0].timestamp, "1700000000250");
    EXPECT_EQ(reports[0].rows, (std::vector<GalleryFake::Row>{{"a", 1, 0, 0}, {"b", 0, 1, 0}, {"c", 0, 0, 1}}));
    const auto logged = server.requests(GalleryFake::kReportRoute).at(0);
    EXPECT_EQ(logged.method, "POST");
    EXPECT_EQ(logged.sig, "sig ok");
    EXPECT_NE(logged.header("Content-Type"), "application/json") << "no headers of its own";
    EXPECT_EQ(flags(), (std::vector<int>{2, 1, 8})) << "the answered rows are clean";

    EXPECT_FALSE(mine->sendData()) << "nothing left to report";
}

TEST_F(GalleryReportTest, TheReportFollowsTheFallbackHost) {
    // Nothing listens on the primary host's port, so a report that still went there would get no
    // answer and its row would stay at 6.
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary,
                               "127.0.0.1:" + std::to_string(platform::testing::LoopbackHttpServer::closedPort()));
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Fallback, server.base().substr(7));
    QZHttpProxyHelper::setProxyFallbackActive(true);
    MyMediaList::sharedMyMediaList()->updateMedia(video("a"), true, false, false);
    ASSERT_TRUE(MyMediaList::sharedMyMediaList()->sendData());
    settle();
    ASSERT_EQ(fake.reports().size(), 1u);
    EXPECT_TRUE(fake.reports()[0].signatureOk);
    EXPECT_EQ(flags(), (std::vector<int>{2}));
    // The switch is global, so it is turned off again before the next test.
    QZHttpProxyHelper::setProxyFallbackActive(false);
}

TEST_F(GalleryReportTest, AnyAnswerCleansTheRowsSent) {
    // Even an error status counts as an answer: the row is cleaned and nothing is sent a second
    // time.
    server.script(GalleryFake::kReportRoute, {.status = 500, .body = "oops"});
    MyMediaList::sharedMyMediaList()->updateMedia(video("a"), true, false, false);
    ASSERT_TRUE(MyMediaList::sharedMyMediaList()->sendData());
    settle();
    EXPECT_EQ(server.hits(GalleryFake::kReportRoute), 1);
    EXPECT_EQ(flags(), (std::vector<int>{2}));
}

TEST_F(GalleryReportTest, AVoteMadeWhileAReportIsInFlightGoesWithTheNextReport) {
    auto mine = MyMediaList::sharedMyMediaList();
    auto a = video("a");
    mine->updateMedia(a, true, false, false);
    mine->updateMedia(video("b"), true, false, false);
    // The gate holds back the answer, while the route's own handler still takes the report, so
    // that fake.reports() lists it.
    server.script(GalleryFake::kReportRoute, {.gated = true, .useRouteHandler = true});
    ASSERT_TRUE(mine->sendData());
    // The second vote must come after the report has left, so the loop runs until the server has
    // counted the request.
    platform::testing::runMainLoopUntil([&] { return server.hits(GalleryFake::kReportRoute) == 1; }, 5);
    mine->updateMedia(a, false, true, false); // changed its mind while the report travels
    server.gate().release();
    settle();
    // The answer cleans a row only if it has not changed since it was sent: a is now down and
    // dirty, 1 + 4 = 5, and goes out alone next time.
    EXPECT_EQ(flags(), (std::vector<int>{1 | 4, 2})) << "a is still dirty, b is clean";

    ASSERT_TRUE(mine->sendData());
    settle();
    const auto reports = fake.reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].rows, (std::vector<GalleryFake::Row>{{"a", 0, 1, 0}}));
    EXPECT_EQ(flags(), (std::vector<int>{1, 2}));
}

TEST_F(GalleryReportTest, WithoutAServerEveryRowStaysDirty) {
    struct Case {
        const char* name;
        std::string host;
    };
    const Case cases[] = {{"server down", "127.0.0.1:" + std::to_string(platform::testing::LoopbackHttpServer::closedPort())},
                          {"no server configured", QZHttpProxyHelper::kDefaultPrimaryHost}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, c.host);
        // Drops the rows the previous case left dirty; the list must be fetched after this, not
        // before.
        SharingGlobals::resetForTesting();
        auto mine = MyMediaList::sharedMyMediaList();
        mine->updateMedia(video("a"), true, false, false);
        mine->updateMedia(video("b"), false, false, true);
        ASSERT_TRUE(mine->sendData());
        settle();
        // Thumbs up and dirty is 2 + 4 = 6, flagged and dirty is 8 + 4 = 12. The count of reports
        // in flight must fall back to 0 on failure as well.
        EXPECT_EQ(flags(), (std::vector<int>{6, 12}));
        EXPECT_EQ(report()->reportsInFlight(), 0);
    }
    EXPECT_EQ(server.hits(GalleryFake::kReportRoute), 0);
}

} // namespace
} // namespace gallery_test
