/*
 * Drives UrlConnection against a scripted transport, with no network, and checks the exact
 * sequence of delegate calls. A test scripts the answers for an address, starts a load, runs the
 * loop until idle and compares the recorder's lines with the expected ones. The transport's own
 * request list and active transfer count show what was really sent and whether it was stopped.
 * Covered are delivery order, failures, the body limit, redirects and cancelling.
 */
#include "platform/net/UrlConnection.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/UrlError.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Fake = FakeHttpTransport;

// Writes every delegate call as a line; refuses redirects when asked.
class Recorder final : public Object, public UrlConnectionDelegate {
public:
    std::vector<std::string> events;
    std::vector<UrlRequest> proposals;
    bool refuseRedirects = false;
    // Cancels from inside the response call, so the connection has to cope with being stopped in
    // the middle of its own delivery.
    bool cancelOnResponse = false;

    // Records the proposal before deciding, so a refused one still appears in events. Returning
    // nullopt refuses; returning the request unchanged accepts it. The status in the line is 0
    // when the question is about the first request, which no redirect led to.
    std::optional<UrlRequest> connectionWillSendRequest(UrlConnection&, const UrlRequest& request,
                                                        const HttpResponse& redirect) override {
        events.push_back("redirect " + std::to_string(redirect.statusCode) + " " + request.httpMethod + " " +
                         request.url);
        proposals.push_back(request);
        if (refuseRedirects)
            return std::nullopt;
        return request;
    }
    void connectionDidReceiveResponse(UrlConnection& connection, const HttpResponse& response) override {
        events.push_back("response " + std::to_string(response.statusCode));
        if (cancelOnResponse)
            connection.cancel();
    }
    void connectionDidReceiveData(UrlConnection&, const Data& data) override {
        events.push_back("data " + std::string(data.begin(), data.end()));
    }
    void connectionDidFailWithError(UrlConnection&, const Error& error) override {
        events.push_back("fail " + std::to_string(error.code));
    }
    void connectionDidFinishLoading(UrlConnection&) override { events.push_back("finish"); }
};

class UrlConnectionTest : public ManualClockTest {
protected:
    // Shared pointers, so that a test with several rows can swap in a fresh transport and recorder
    // for each.
    std::shared_ptr<Fake> fake = std::make_shared<Fake>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    // The caller has to keep the result for as long as the load should run, because dropping the
    // connection stops it.
    std::shared_ptr<UrlConnection> load(UrlRequest request) {
        return UrlConnection::create(request, recorder, fake);
    }
    // Sets both a body and its Content-Type, so a redirect test can see whether the two are kept
    // or dropped together.
    static UrlRequest post(std::string url) {
        UrlRequest request{std::move(url)};
        request.httpMethod = "POST";
        request.body = {'x'};
        request.setValue("text/plain", "Content-Type");
        return request;
    }
};

TEST_F(UrlConnectionTest, DeliversResponseDataThenFinishOnTheMainLoopInOrder) {
    fake->script("http://h/a", {Fake::response(200), Fake::data("ab"), Fake::data("cd"), Fake::finish()});
    auto connection = load({"http://h/a"});
    ASSERT_TRUE(connection);
    EXPECT_TRUE(recorder->events.empty()) << "nothing is delivered inline";
    runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response 200", "data ab", "data cd", "finish"}));
    EXPECT_TRUE(connection->isFinished());
}

TEST_F(UrlConnectionTest, ErrorStatusIsAnAnswerAndFailureEndsTheLoad) {
    fake->script("http://h/a", {Fake::response(404), Fake::data("no"), Fake::finish()});
    fake->script("http://h/b",
                 {Fake::response(200), Fake::data("pa"),
                  Fake::fail(UrlError::make(UrlError::NetworkConnectionLost, "lost", "http://h/b"))});
    // Both loads run on one loop and take turns, so their events alternate while each keeps its
    // own order. A 404 is delivered like any other response and ends in finish; the lost
    // connection ends in fail, with no finish after it.
    auto a = load({"http://h/a"});
    auto b = load({"http://h/b"});
    runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response 404", "response 200", "data no",
                                                          "data pa", "finish", "fail -1005"}));
}

// The fake keeps the body limit as the real transport does, so unit tests meet it too.
TEST_F(UrlConnectionTest, ABodyPastTheLimitFailsWithTheFakeTransportToo) {
    // Builds a response that declares its body length in advance, so the limit can be tested
    // before any data arrives.
    const auto announced = [](const char* length) {
        return Fake::response(200, {{"Content-Length", length}});
    };
    struct Case {
        const char* name;
        Fake::Script script;
        std::vector<std::string> events;
    };
    const std::string tooLong = "fail " + std::to_string(UrlError::DataLengthExceedsMaximum);
    // The limit is 4 bytes. Reaching it exactly is allowed: 3 + 1 = 4. With 3 + 2 = 5 the second
    // piece is withheld whole, while the first has already been delivered. A declared length of 5
    // fails at once, before even the response is delivered.
    const Case cases[] = {
        {"at the limit",
         {Fake::response(200), Fake::data("abc"), Fake::data("d"), Fake::finish()},
         {"response 200", "data abc", "data d", "finish"}},
        {"a byte over",
         {Fake::response(200), Fake::data("abc"), Fake::data("de"), Fake::finish()},
         {"response 200", "data abc", tooLong}},
        {"announced at the limit",
         {announced("4"), Fake::data("abcd"), Fake::finish()},
         {"response 200", "data abcd", "finish"}},
        {"announced over", {announced("5"), Fake::data("abcde"), Fake::finish()}, {tooLong}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        fake->script("http://h/a", c.script);
        UrlRequest request{"http://h/a"};
        request.maximumBodyLength = 4;
        auto connection = load(request);
        runUntilIdle();
        EXPECT_EQ(recorder->events, c.events);
    }
}

TEST_F(UrlConnectionTest, UnusableUrlsMakeNoConnection) {
    // Creation itself returns null for these: empty, no scheme, an unclosed bracket, a relative
    // path, and a scheme that is not for http loads. No delegate call reports the problem, so
    // callers must check the result.
    for (const char* url : {"", "not a url", "http://[::1", "relative/path", "mailto:a@b.c"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(load({url}));
    }
    EXPECT_TRUE(fake->requests().empty());
}

TEST_F(UrlConnectionTest, RedirectsAreProposedThenFollowedWithThePlatformsMethodRules) {
    struct Case {
        int status;
        const char* method;
        const char* expectedMethod;
        bool keepsBody;
    };
    // 303 turns both POST and PUT into GET, while 301 and 302 do so for POST, and 302 leaves PUT
    // alone. 307 and 308 keep the method. The body survives exactly where the method does.
    const Case cases[] = {
        {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "POST", "GET", false},
        {303, "PUT", "GET", false},  {302, "PUT", "PUT", true},   {307, "POST", "POST", true},
        {308, "POST", "POST", true}, {308, "PUT", "PUT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
        // Fresh objects for each row, since the request count and the event list are compared as
        // absolute values.
        fake = std::make_shared<Fake>();
        recorder = std::make_shared<Recorder>();
        fake->script("http://h/from/x", {Fake::response(c.status, {{"location", "../to"}}), Fake::finish()});
        fake->script("http://h/to", {Fake::response(200), Fake::data("ok"), Fake::finish()});
        UrlRequest request = post("http://h/from/x");
        request.httpMethod = c.method;
        auto connection = load(request);
        runUntilIdle();
        ASSERT_EQ(fake->requests().size(), 2u);
        const UrlRequest& followed = fake->requests()[1];
        EXPECT_EQ(followed.url, "http://h/to");
        EXPECT_EQ(followed.httpMethod, c.expectedMethod);
        EXPECT_EQ(!followed.body.empty(), c.keepsBody);
        // Content-Type describes the body, so it has to go when the body goes and stay when it
        // stays.
        EXPECT_EQ(followed.valueForHeaderField("Content-Type").has_value(), c.keepsBody);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"redirect " + std::to_string(c.status) + " " +
                                                                  c.expectedMethod + " http://h/to",
                                                              "response 200", "data ok", "finish"}));
        EXPECT_EQ(connection->currentRequest().url, "http://h/to");
    }
}

TEST_F(UrlConnectionTest, AskingBeforeEveryRequestIncludesTheFirstAndMayStopItUnsent) {
    fake->script("http://h/a", {Fake::response(302, {{"Location", "http://h/b"}}), Fake::finish()});
    fake->script("http://h/b", {Fake::response(200), Fake::data("ok"), Fake::finish()});
    // The first question is asked inside this call, before the caller holds the connection; the
    // later ones come from the loop.
    auto connection = UrlConnection::createAskingBeforeEveryRequest({"http://h/a"}, recorder, fake);
    ASSERT_TRUE(connection);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"redirect 0 GET http://h/a"})) << "asked inline, first";
    runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"redirect 0 GET http://h/a", "redirect 302 GET http://h/b",
                                                          "response 200", "data ok", "finish"}));

    // Two ways to stop the first request: the delegate refuses it by returning nullopt, or cancels
    // the connection during the call.
    for (bool cancelInside : {false, true}) {
        SCOPED_TRACE(cancelInside);
        fake = std::make_shared<Fake>();
        recorder = std::make_shared<Recorder>();
        recorder->refuseRedirects = !cancelInside;
        std::shared_ptr<UrlConnection> stopped;
        // Cancels and still returns the request, so the test shows that the cancel outweighs an
        // accepting answer.
        class Canceller final : public Object, public UrlConnectionDelegate {
        public:
            std::optional<UrlRequest> connectionWillSendRequest(UrlConnection& c, const UrlRequest& r,
                                                                const HttpResponse&) override {
                c.cancel();
                return r;
            }
        };
        auto canceller = std::make_shared<Canceller>();
        stopped = cancelInside ? UrlConnection::createAskingBeforeEveryRequest({"http://h/a"}, canceller, fake)
                               : UrlConnection::createAskingBeforeEveryRequest({"http://h/a"}, recorder, fake);
        // Stopping the first request does not make creation fail: a connection is returned,
        // already on its way to finished, unlike the null given for an unusable address.
        ASSERT_TRUE(stopped);
        runUntilIdle();
        EXPECT_TRUE(stopped->isFinished());
        EXPECT_TRUE(fake->requests().empty()) << "nothing was sent";
        // The refusing recorder has logged the one question. In the other round the canceller is
        // the delegate, so the recorder hears nothing.
        EXPECT_EQ(recorder->events.size(), cancelInside ? 0u : 1u) << "nothing more is delivered";
    }
}

TEST_F(UrlConnectionTest, RefusedRedirectCancelsTheTransfer) {
    recorder->refuseRedirects = true;
    // The redirect carries a body and a finish of its own; after the refusal neither may reach the
    // delegate, and the transfer must not be left active.
    fake->script("http://h/a",
                 {Fake::response(302, {{"Location", "http://h/b"}}), Fake::data("moved"), Fake::finish()});
    auto connection = load({"http://h/a"});
    runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"redirect 302 GET http://h/b"}));
    EXPECT_EQ(fake->requests().size(), 1u);
    EXPECT_EQ(fake->activeTransferCount(), 0u);
    EXPECT_TRUE(connection->isFinished());
}

TEST_F(UrlConnectionTest, ThreeXxWithoutLocationAndNotModifiedAreAnswers) {
    fake->script("http://h/a", {Fake::response(302), Fake::finish()});
    fake->script("http://h/b", {Fake::response(304, {{"Location", "http://h/c"}}), Fake::finish()});
    auto a = load({"http://h/a"});
    // Each load is run to its end before the next starts, so the events of the two do not
    // interleave.
    runUntilIdle();
    auto b = load({"http://h/b"});
    runUntilIdle();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"response 302", "finish", "response 304", "finish"}));
}

TEST_F(UrlConnectionTest, EndlessRedirectsFail) {
    // Every answer points back to the same address, so nothing but the connection's own limit can
    // end the load.
    fake->setDefaultScript({Fake::response(302, {{"Location", "http://h/loop"}}), Fake::finish()});
    auto connection = load({"http://h/loop"});
    runUntilIdle();
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.back(), "fail " + std::to_string(UrlError::HttpTooManyRedirects));
    // The first request is not a redirect, hence one more request than the number of redirects
    // allowed.
    EXPECT_EQ(fake->requests().size(), static_cast<std::size_t>(UrlConnection::kMaximumRedirects) + 1);
}

TEST_F(UrlConnectionTest, CancelFromADelegateCallAndDroppingStopEverything) {
    recorder->cancelOnResponse = true;
    fake->script("http://h/a", {Fake::response(200), Fake::data("x"), Fake::finish()});
    auto a = load({"http://h/a"});
    fake->script("http://h/b", {Fake::response(200), Fake::finish()});
    // The returned pointer dies at the end of this statement, before the loop runs, so not even
    // the response is delivered.
    load({"http://h/b"}); // dropped at once
    runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response 200"}));
    // Covers both loads: neither the cancelled transfer nor the dropped one may stay active in the
    // transport.
    EXPECT_EQ(fake->activeTransferCount(), 0u);
}

} // namespace
} // namespace platform
