/*
 * Sends requests to loopback routes that each misbehave or answer in one particular way, and
 * checks the status, body and error their callbacks report. Handlers run on server threads, while
 * callbacks run as the test pumps the main loop, so a handler may block without stopping the test.
 * In the failures checked here, status 0 means that no response was accepted, and -1 that the
 * transfer broke after a 2xx response had begun.
 */
#include "HttpFixture.h"

#include "platform/net/UrlError.h"
#include "platform/testing/media/Gzip.h"

#include <thread>

namespace shell_http_test {
namespace {

using platform::testing::gzipped;
using platform::testing::LoopbackHttpServer;
using platform::testing::runMainLoopUntil;

class QZAsyncHttpRequestAnswersTest : public HttpFixture {
protected:
    void addRoutes() override {
        server.get("/target", [](const auto&, auto& res) { res.set_content("arrived", "text/plain"); });
        server.get("/r302", [](const auto&, auto& res) { res.set_redirect("/target", 302); });
        server.get("/r308", [](const auto&, auto& res) { res.set_redirect("/target", 308); });
        server.get("/cut", [](const auto&, auto& res) {
            // Announces 1000 bytes, sends 7 and gives up, so the client has a good status line and
            // then loses the body.
            res.set_content_provider(1000, "text/plain",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write("partial", 7);
                                         return false;
                                     });
        });
        // Blocks a server thread until the gate opens, either in the test or in TearDown.
        server.get("/held", [this](const auto&, auto& res) {
            server.gate().wait();
            res.set_content("late", "text/plain");
        });
        server.get("/empty", [](const auto&, auto& res) { res.status = 204; });
        server.get("/binary", [](const auto&, auto& res) {
            // The length is passed explicitly, and the bytes are not valid UTF-8, as 0xff cannot
            // occur in it.
            res.set_content(std::string("\xff\xfe\x80", 3), "application/octet-stream");
        });
        server.get("/headers", [](const auto&, auto& res) { res.set_content("seen", "text/plain"); });
        server.post("/headers", [](const auto&, auto& res) { res.set_content("seen", "text/plain"); });
        // A hundred megabytes, announced or not: more than any answer the app reads.
        server.get("/huge", [](const auto& req, auto& res) {
            // 100u << 20 is 104857600 bytes, which is exactly 1600 of the 64 KiB pieces below.
            constexpr std::size_t kLength = 100u << 20;
            // Passes on the result of the write, so the transfer ends once the client has closed
            // the connection.
            const auto fill = [](httplib::DataSink& sink) {
                static const std::string piece(64 * 1024, 'h');
                return sink.write(piece.data(), piece.size());
            };
            if (req.has_param("announced"))
                res.set_content_provider(
                    kLength, "application/octet-stream",
                    [fill](std::size_t, std::size_t, httplib::DataSink& sink) { return fill(sink); });
            else
                res.set_chunked_content_provider(
                    "application/octet-stream",
                    [fill](std::size_t, httplib::DataSink& sink) { return fill(sink); });
        });
        server.get("/gzip", [](const auto& req, auto& res) {
            // The body is compressed either way, but labelled so only for a client that asked.
            // Readable text therefore shows both that the request header was sent and that the
            // answer was unpacked.
            if (req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos)
                res.set_header("Content-Encoding", "gzip");
            res.set_content(gzipped("compressed answer"), "application/octet-stream");
        });
    }

    // Sends one request and returns its answer. Earlier answers are dropped first, so a test that
    // looks at the list afterwards sees this request's callbacks only. The checks are not fatal,
    // because a fatal one cannot be used in a function returning a value; an empty Answer stands
    // in when none came.
    Answer run(const std::shared_ptr<QZAsyncHttpRequest>& r) {
        answers.clear();
        EXPECT_TRUE(r->sendRequest());
        EXPECT_TRUE(waitForAnswers(1));
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? Answer{} : answers[0];
    }
};

TEST_F(QZAsyncHttpRequestAnswersTest, RedirectsAreFollowedUnlessDisabledForUpTo307) {
    auto disabled = request(server.url("/r302"), "302 disabled");
    disabled->setRedirectDisabled(true);
    Answer a = run(disabled);
    EXPECT_EQ(a.status, 302);
    EXPECT_FALSE(a.error);
    // The condition is never true, so the loop is pumped for the whole waiting time and a second
    // callback would have the chance to arrive.
    runMainLoopUntil([] { return false; });
    EXPECT_EQ(answers.size(), 1u) << "nothing after the redirect callback";
    EXPECT_EQ(server.hits("/target"), 0);

    // Disabling redirects does not cover 308, so this one is followed to the target all the same.
    auto permanent = request(server.url("/r308"), "308 disabled");
    permanent->setRedirectDisabled(true);
    a = run(permanent);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "arrived");

    a = run(request(server.url("/r302"), "302"));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "arrived");
    // One hit from the 308 and one from the plain 302; the disabled request added none.
    EXPECT_EQ(server.hits("/target"), 2);
}

TEST_F(QZAsyncHttpRequestAnswersTest, FailuresAndTheirStatus) {
    Answer cut = run(request(server.url("/cut"), "cut"));
    EXPECT_EQ(cut.status, -1) << "a failure after a 2xx answer";
    EXPECT_FALSE(cut.success);
    ASSERT_TRUE(cut.error);

    // Nothing listens on this port, so the connection itself is refused.
    std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/x";
    Answer refused = run(request(closed, "closed"));
    EXPECT_EQ(refused.status, 0);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, platform::UrlError::CannotConnectToHost);
    EXPECT_EQ(refused.errorString, refused.error->localizedDescription());
    // That text is the fallback for a request without an error; here the error's own description
    // must appear.
    EXPECT_NE(refused.errorString, "unknown http error");
    EXPECT_FALSE(refused.errorString.empty());

    auto slow = request(server.url("/held"), "held");
    // The handler waits on the closed gate, so only the timeout can end this request.
    slow->setTimeoutInterval(1);
    Answer timedOut = run(slow);
    EXPECT_EQ(timedOut.status, 0);
    ASSERT_TRUE(timedOut.error);
    EXPECT_EQ(timedOut.error->code, platform::UrlError::TimedOut);
}

// An answer longer than a request holds fails as a network failure: no status when its length
// was announced, -1 after a 2xx otherwise, and never more than the limit kept, the request's own
// where it asks for less.
TEST_F(QZAsyncHttpRequestAnswersTest, AnAnswerPastTheLimitFailsAsTheNetworkWould) {
    struct Case {
        const char* path;
        int status;
        // Without a value the request keeps its default, kMaximumBodyLength.
        std::optional<std::int64_t> limit;
    };
    const std::int64_t picture = 1 << 20;
    for (const Case& c : {Case{"/huge?announced=1", 0, std::nullopt}, Case{"/huge", -1, std::nullopt},
                          Case{"/huge?announced=1", 0, picture}, Case{"/huge", -1, picture}}) {
        SCOPED_TRACE(std::string(c.path) + (c.limit ? " with a limit" : ""));
        answers.clear();
        // Set by the callback; still empty would mean that it never ran, which differs from zero
        // bytes kept.
        std::optional<std::size_t> kept;
        // Built without request(), because the callback has to record how many bytes were kept and
        // not the text.
        auto r = QZAsyncHttpRequest::create(server.url(c.path), "GET", true);
        if (c.limit)
            r->setMaximumBodyLength(*c.limit);
        r->setCallbackSelector(nullptr, [&](QZAsyncHttpRequest& done) {
            kept = done.receivedData() ? done.receivedData()->size() : 0;
            answers.push_back({"huge", done.httpStatus(), std::nullopt, done.httpError(),
                               done.getErrorString(), done.isHTTPSuccess()});
        });
        ASSERT_TRUE(r->sendRequest());
        ASSERT_TRUE(waitForAnswers(1));
        EXPECT_EQ(answers[0].status, c.status);
        EXPECT_FALSE(answers[0].success);
        ASSERT_TRUE(answers[0].error);
        EXPECT_EQ(answers[0].error->code, platform::UrlError::DataLengthExceedsMaximum);
        ASSERT_TRUE(kept);
        // The bound is the limit in force for the row: 1048576 bytes where one was set, otherwise
        // the default.
        EXPECT_LE(*kept, static_cast<std::size_t>(c.limit.value_or(QZAsyncHttpRequest::kMaximumBodyLength)));
    }
}

TEST_F(QZAsyncHttpRequestAnswersTest, BodiesAsText) {
    // Never sent, so this shows the values a request has before it starts.
    auto fresh = QZAsyncHttpRequest::create(server.url("/empty"), "GET", false);
    EXPECT_EQ(fresh->getErrorString(), "unknown http error");
    EXPECT_EQ(fresh->getDataAsString(), std::nullopt) << "no receive buffer before the start";

    Answer empty = run(request(server.url("/empty"), "empty"));
    EXPECT_EQ(empty.status, 204);
    // A 204 has no body, yet the buffer exists once the request has started, so the text is empty
    // and not absent.
    EXPECT_EQ(empty.body, "");
    EXPECT_EQ(empty.errorString, "unknown http error");

    Answer binary = run(request(server.url("/binary"), "binary"));
    EXPECT_EQ(binary.status, 200);
    // The transfer succeeded, but the bytes do not form text, so there is no string to return.
    EXPECT_EQ(binary.body, std::nullopt);
}

TEST_F(QZAsyncHttpRequestAnswersTest, HeadersAsTheServerSeesThem) {
    auto json = request(server.url("/headers"), "json", "POST");
    // Takes text that is already encoded; the request only puts "Basic " in front of it.
    json->setBase64Auth("dXNlcjpwdw==");
    run(json);
    auto seen = server.lastRequest("/headers");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->get_header_value("Accept"), "application/json");
    EXPECT_EQ(seen->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(seen->get_header_value("Authorization"), "Basic dXNlcjpwdw==");
    EXPECT_FALSE(seen->has_header("Accept-Encoding"));

    auto plain = request(server.url("/headers"), "plain");
    plain->setIsContentTypeJSON(false);
    run(plain);
    // The same path was used before, so this has to be fetched again after the run to see the
    // newer request.
    seen = server.lastRequest("/headers");
    EXPECT_FALSE(seen->has_header("Content-Type"));
    EXPECT_NE(seen->get_header_value("Accept"), "application/json");
    EXPECT_FALSE(seen->has_header("Authorization"));

    auto gzip = request(server.url("/gzip"), "gzip");
    gzip->setAcceptEncodingGZip(true);
    Answer a = run(gzip);
    seen = server.lastRequest("/gzip");
    EXPECT_EQ(seen->get_header_value("Accept-Encoding"), "gzip, deflate");
    // The suffix belongs to requests that accept gzip; the shared userAgent() checked below stays
    // without it.
    EXPECT_EQ(seen->get_header_value("User-Agent"), "qztuftin 1.2.3 gzip");
    EXPECT_EQ(a.body, "compressed answer");
    EXPECT_EQ(QZAsyncHttpRequest::userAgent(), "qztuftin 1.2.3");
}

TEST_F(QZAsyncHttpRequestAnswersTest, BadSendsAndUnusableUrlsLeaveNothingBehind) {
    auto once = request(server.url("/headers"), "once");
    ASSERT_TRUE(once->sendRequest());
    EXPECT_FALSE(once->sendRequest()) << "sent twice";

    auto offThread = request(server.url("/target"), "thread");
    bool acceptedOffThread = true;
    // Joined at once, so the flag is written before it is read and the request is never used by
    // two threads together.
    std::thread([&] { acceptedOffThread = offThread->sendRequest(); }).join();
    EXPECT_FALSE(acceptedOffThread);
    EXPECT_TRUE(offThread->sendRequest()) << "the caller kept it and may send it from the main thread";

    for (const char* url : {"", "not a url", "http://[::1"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(request(url, "bad")->sendRequest());
        // A failed send that stayed registered would let a second request for the same URL attach
        // to it and report success.
        EXPECT_FALSE(request(url, "bad")->sendRequest()) << "no slot left to join";
    }
    // Unlike the URLs above, this one can be parsed, so the send is accepted and the unsupported
    // scheme is reported through the callback.
    ASSERT_TRUE(request("gopher://127.0.0.1/x", "gopher")->sendRequest());
    // The three are "once", "thread" and "gopher"; refused sends must not call back, and the extra
    // pumping gives a stray callback time to show.
    ASSERT_TRUE(waitForAnswers(3));
    runMainLoopUntil([] { return false; });
    ASSERT_EQ(answers.size(), 3u);
    // Looks the answer up by tag, since the order of the three is not fixed here.
    for (const auto& a : answers) {
        if (a.tag != "gopher")
            continue;
        EXPECT_EQ(a.status, 0);
        ASSERT_TRUE(a.error);
        EXPECT_EQ(a.error->code, platform::UrlError::UnsupportedUrl);
    }
}

TEST_F(QZAsyncHttpRequestAnswersTest, WaitingRequestThatCannotStartCallsBackOnceAndTheQueueGoesOn) {
    QZAsyncHttpRequest::setMaximumConcurrentRequests(2);
    auto held = request(server.url("/held"), "held");
    ASSERT_TRUE(held->sendRequest());
    // Sent directly, this URL makes sendRequest return false. Behind a held request it is only
    // queued, so the call has already returned true when the start fails, and the callback is the
    // one way left to report it.
    ASSERT_TRUE(request("http://[::1", "bad")->sendRequest()) << "queued: its start comes later";
    ASSERT_TRUE(request(server.url("/target"), "after")->sendRequest());
    // With the maximum at 2, the single held request already makes the next two wait.
    EXPECT_EQ(QZAsyncHttpRequest::pendingRequestCount(), 2u);
    // Makes sure the held request has reached its handler before the gate opens.
    ASSERT_TRUE(waitForHits(1));
    server.gate().open();
    ASSERT_TRUE(waitForAnswers(3));
    runMainLoopUntil([] { return false; });
    // The order shows that the queue is served first come, first served, and that the failed start
    // neither blocks nor overtakes its neighbours.
    ASSERT_EQ(tags(), (std::vector<std::string>{"held", "bad", "after"}));
    EXPECT_EQ(answers[1].status, 0);
    ASSERT_TRUE(answers[1].error);
    EXPECT_EQ(answers[1].error->code, platform::UrlError::BadUrl);
    EXPECT_EQ(answers[2].body, "arrived");
}

} // namespace
} // namespace shell_http_test
