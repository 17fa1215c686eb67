/*
 * Runs the asynchronous HTTP requests against a test server that counts its hits per path, so a
 * test can tell a joined or dropped request from one that was really transferred. Callbacks append
 * to the fixture's answers, and the tests pump the main loop until enough of them have arrived.
 * Routes that wait at the server's gate keep transfers running for as long as a test wants to look
 * at the running and pending counts. The registry of requests, the maximum and the indicator count
 * are shared by the whole process, so a test lets its requests finish before it relies on new
 * counts.
 */
#include "HttpFixture.h"

#include "shell/net/AsyncHttpRequest.h"
#include "shell/net/QZNetworkActivityIndicator.h"

#include "platform/net/UrlError.h"

#include <thread>

namespace shell_http_test {
namespace {

using platform::testing::runMainLoopUntil;

class QZAsyncHttpRequestTest : public HttpFixture {
protected:
    void addRoutes() override {
        server.get("/a", [](const auto&, auto& res) { res.set_content("alpha", "text/plain"); });
        server.get("/b", [](const auto&, auto& res) { res.set_content("beta", "text/plain"); });
        server.post("/a",
                    [](const auto& req, auto& res) { res.set_content("posted " + req.body, "text/plain"); });
        server.get("/held", [this](const auto&, auto& res) {
            server.gate().wait();
            res.set_content("held", "text/plain");
        });
        // Twelve paths, two more than the ten transfers that may run at once. Each handler blocks
        // at the gate, so no transfer ends before the test lets it.
        for (int i = 0; i < 12; ++i)
            server.get("/q" + std::to_string(i), [this](const auto&, auto& res) {
                server.gate().wait();
                res.set_content("q", "text/plain");
            });
    }
};

// An equal request sent while the first is in progress is accepted too, but it gets no registry
// entry of its own. One transfer then serves both callbacks, which is why the server sees a single
// hit for two answers.
TEST_F(QZAsyncHttpRequestTest, EqualRequestsShareOneTransferAndCallBackInSendingOrder) {
    auto first = request(server.url("/a"), "first");
    auto second = AsyncHttpRequest::create(server.url("/a"), "GET");
    second->setCallbackSelector(nullptr, [this](QZAsyncHttpRequest& done) {
        answers.push_back({"second", done.httpStatus(), done.getDataAsString(), done.httpError(), "", true});
    });
    EXPECT_TRUE(first->sendRequest());
    EXPECT_TRUE(second->sendRequest());
    EXPECT_EQ(second->requestKey(), std::nullopt) << "joined, not registered";
    EXPECT_EQ(QZAsyncHttpRequest::registeredRequestCount(), 1u);
    first.reset();
    second.reset(); // the request owns itself from the send on
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(tags(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(server.hits("/a"), 1);
    for (const auto& a : answers) {
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, "alpha");
    }
}

// A dropped request shows itself three ways: sendRequest() returns false, its callback never runs
// and the server gets no further hit. The first request still counts as in progress while its own
// callback runs, so an equal one sent from there is refused as well.
TEST_F(QZAsyncHttpRequestTest, EqualRequestSentFromTheCallbackOrWithJoiningDisabledIsDropped) {
    // Declared outside the callback so that the request outlives it; a missing "late" answer then
    // cannot come from the object having been destroyed.
    std::shared_ptr<QZAsyncHttpRequest> late;
    // Stays empty if the callback never ran, which keeps that case apart from a refused send.
    std::optional<bool> lateAccepted;
    auto first = request(server.url("/a"), "first");
    first->setCallbackSelector(nullptr, [&](QZAsyncHttpRequest&) {
        answers.push_back(Answer{"first", 0, std::nullopt, std::nullopt, "", false});
        late = request(server.url("/a"), "late");
        lateAccepted = late->sendRequest();
    });
    auto loner = request(server.url("/a"), "loner");
    loner->setCallbackDisbledIfEqualRequestInProgress(true);
    ASSERT_TRUE(first->sendRequest());
    EXPECT_FALSE(loner->sendRequest());
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_TRUE(lateAccepted.has_value());
    EXPECT_FALSE(*lateAccepted);
    // The condition never holds, so the loop runs until the helper gives up. Its result carries no
    // meaning here and is ignored.
    runMainLoopUntil([] { return false; }); // everything that could still come
    EXPECT_EQ(tags(), (std::vector<std::string>{"first"}));
    EXPECT_EQ(server.hits("/a"), 1);
}

// Each case changes one part of the second request, or only the bodies, and expects different
// keys, two registry entries and two transfers.
TEST_F(QZAsyncHttpRequestTest, RequestsDifferingInOneKeyFieldAreNotJoined) {
    struct Case {
        const char* name;
        std::function<void(QZAsyncHttpRequest&)> change;
        std::optional<std::string> firstBody, secondBody;
    };
    const Case cases[] = {
        {"body", [](QZAsyncHttpRequest& r) { r.setHttpMethod("POST"); }, "one", "two"},
        {"no body", [](QZAsyncHttpRequest& r) { r.setHttpMethod("POST"); }, "", std::nullopt},
        {"timeout", [](QZAsyncHttpRequest& r) { r.setTimeoutInterval(30); }, std::nullopt, std::nullopt},
        {"method", [](QZAsyncHttpRequest& r) { r.setHttpMethod("POST"); }, std::nullopt, std::nullopt},
        {"json", [](QZAsyncHttpRequest& r) { r.setIsContentTypeJSON(false); }, std::nullopt, std::nullopt},
        {"url", [this](QZAsyncHttpRequest& r) { r.setUrlStr(server.url("/a?x=1")); }, std::nullopt,
         std::nullopt},
    };
    // A running total, because the server's hits are not reset between the cases.
    int expectedHits = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers left from the previous case would satisfy the wait for two answers too early.
        answers.clear();
        auto first = request(server.url("/a"), "first");
        auto second = request(server.url("/a"), "second");
        c.change(*second);
        // When a case has a body, both requests must be POST, or the method would differ as well.
        // An empty string is still a set optional, so "no body" compares "" with no body at all,
        // both as POST. The "method" case sets neither body, and only its second request becomes
        // POST.
        if (c.secondBody || c.firstBody)
            first->setHttpMethod("POST");
        EXPECT_NE(first->makeRequestKey(c.firstBody), second->makeRequestKey(c.secondBody));
        ASSERT_TRUE(first->sendRequestWithBody(c.firstBody));
        ASSERT_TRUE(second->sendRequestWithBody(c.secondBody));
        EXPECT_EQ(QZAsyncHttpRequest::registeredRequestCount(), 2u);
        // Both must be finished before the next case, which again expects exactly two registered
        // requests.
        ASSERT_TRUE(waitForAnswers(2));
        expectedHits += 2;
        EXPECT_EQ(server.totalHits(), expectedHits);
    }
}

// The key is the method, the timeout rounded to whole seconds, 1 or 0 for JSON, the body's SHA-1
// in hex and the URL, with no separators. Here 29.6 becomes 30, so "POST", "30", "1" and the
// digest of "abc" follow one another. Without a body, "(null)" takes the digest's place.
TEST_F(QZAsyncHttpRequestTest, RequestKeyFormat) {
    auto r = QZAsyncHttpRequest::create("http://h/x", "POST", false);
    r->setTimeoutInterval(29.6);
    EXPECT_EQ(r->makeRequestKey("abc"), "POST301a9993e364706816aba3e25717850c26c9cd0d89dhttp://h/x");
    r->setIsContentTypeJSON(false);
    EXPECT_EQ(r->makeRequestKey(std::nullopt), "POST300(null)http://h/x");
}

// Sending starts a request only while fewer than nine are running, but a finished transfer refills
// up to the full ten. Of the 12 sent, 9 run and 3 wait; after one answer 11 are left, so 10 run
// and 1 waits.
TEST_F(QZAsyncHttpRequestTest, AtMostTenRunAndWaitingRequestsStartOldestFirst) {
    std::vector<std::shared_ptr<QZAsyncHttpRequest>> sent;
    for (int i = 0; i < 12; ++i) {
        auto r = request(server.url("/q" + std::to_string(i)), "q" + std::to_string(i));
        ASSERT_TRUE(r->sendRequest());
    }
    EXPECT_EQ(QZAsyncHttpRequest::runningRequestCount(), 9) << "the 10th registered request waits";
    EXPECT_EQ(QZAsyncHttpRequest::pendingRequestCount(), 3u);
    EXPECT_TRUE(platform::Application::shared().isNetworkActivityIndicatorVisible());
    // The running count changes on the sending side, before the server has necessarily seen the
    // requests, so the hits have to be waited for separately.
    ASSERT_TRUE(waitForHits(9));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(server.hits("/q" + std::to_string(i)), 1);

    // Lets one blocked handler through. The test does not depend on which of the nine it is.
    server.gate().release(1);
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(QZAsyncHttpRequest::runningRequestCount(), 10);
    EXPECT_EQ(QZAsyncHttpRequest::pendingRequestCount(), 1u);
    // Nine earlier hits plus the two requests that filled the free places. These must be q9 and
    // q10, the oldest waiting ones, while q11 stays back.
    ASSERT_TRUE(waitForHits(11));
    EXPECT_EQ(server.hits("/q9"), 1);
    EXPECT_EQ(server.hits("/q10"), 1);
    EXPECT_EQ(server.hits("/q11"), 0);

    // Lets all handlers through, including that of q11, which reaches the gate only after this
    // call.
    server.gate().open();
    ASSERT_TRUE(waitForAnswers(12));
    EXPECT_EQ(server.hits("/q11"), 1);
    EXPECT_EQ(QZNetworkActivityIndicator::count(), 0);
}

// The same rule with a smaller number: at a maximum of 2, one of the three requests runs and two
// wait. The returned pointers are dropped at once, as a sent request keeps itself alive.
TEST_F(QZAsyncHttpRequestTest, LowerMaximumHoldsRequestsBack) {
    QZAsyncHttpRequest::setMaximumConcurrentRequests(2);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(request(server.url("/q" + std::to_string(i)), "q")->sendRequest());
    EXPECT_EQ(QZAsyncHttpRequest::runningRequestCount(), 1);
    EXPECT_EQ(QZAsyncHttpRequest::pendingRequestCount(), 2u);
    server.gate().open();
    ASSERT_TRUE(waitForAnswers(3));
}

TEST_F(QZAsyncHttpRequestTest, ActivityIndicatorCountsAndNeverGoesBelowZero) {
    QZNetworkActivityIndicator::on();
    QZNetworkActivityIndicator::on();
    QZNetworkActivityIndicator::off();
    auto& application = platform::Application::shared();
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible());
    QZNetworkActivityIndicator::off();
    // One off() more than there were on() calls. If the count went to -1 here, the next on() would
    // only bring it back to 0 and the indicator would stay hidden.
    QZNetworkActivityIndicator::off();
    EXPECT_EQ(QZNetworkActivityIndicator::count(), 0);
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
    QZNetworkActivityIndicator::on();
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible());
    // Forgets the on() that is still open and hides the indicator, without a matching off().
    QZNetworkActivityIndicator::init();
    EXPECT_EQ(QZNetworkActivityIndicator::count(), 0);
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
}

} // namespace
} // namespace shell_http_test
