// The multipart upload request against a loopback server, its retries on the manual clock, and
// the adapter that turns its callbacks into a task feedback.

#include "sharing/core/QZBlockProgressTaskFeedback.h"
#include "sharing/core/QZTaskFeedbackHttpRequestDelegate.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/FormRequest.h"
#include "platform/net/UrlError.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::FormRequest;
using platform::testing::LoopbackHttpServer;
using platform::testing::runMainLoopUntil;
using Events = std::vector<std::string>;

// What the delegate heard, in order.
class Recorder : public platform::FormRequestDelegate {
public:
    // The retry count is 0 on the first attempt, so "started 1" marks the first retry.
    void requestStarted(FormRequest& r) override { events.push_back("started " + std::to_string(r.retryCount())); }
    // The status is recorded without being judged, because an error status such as 500 also
    // arrives here and not in requestFailed.
    void requestFinished(FormRequest& r) override {
        events.push_back("finished " + std::to_string(r.responseStatusCode()) + " " + r.responseString());
    }
    void requestFailed(FormRequest& r) override {
        events.push_back("failed " + r.error()->domain + " " + std::to_string(r.error()->code));
    }
    // Progress is kept apart from the events, since the number of progress calls may vary while
    // the tests compare the event list exactly.
    void setProgress(FormRequest&, float p) override { progress.push_back(p); }
    // Looks at the last event only, so a test that sends a second request must clear the list
    // first. The check for an empty list guards back(), which is undefined on an empty vector.
    bool ended() const {
        return !events.empty() && (events.back().starts_with("finished") || events.back().starts_with("failed"));
    }
    Events events;
    std::vector<float> progress;
};

class FormRequestTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        // Each part as "name|filename|content type|bytes", in the order the parser met them.
        server.server().Post("/form", [this](const httplib::Request&, httplib::Response& res,
                                             const httplib::ContentReader& reader) {
            std::vector<std::string> parts;
            // The reader calls the first lambda once for each part's header and the second for
            // that part's bytes, which may come in several chunks. Returning true tells it to go
            // on reading.
            reader(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back(part.name + "|" + part.filename + "|" + part.content_type + "|");
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    // The part's header has already pushed an entry, so back() is the part being
                    // read. Passing the length keeps zero bytes that a C string would end at.
                    parts.back().append(data, length);
                    return true;
                });
            std::string body;
            for (const auto& part : parts)
                body += part + "\n";
            res.set_content(body, "text/plain");
        });
        server.post("/raw", [](const auto& req, auto& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Upload") + "|" + req.body,
                            "text/plain");
        });
        server.post("/slow", [this](const auto&, auto& res) {
            // Holds the answer back until a test opens the gate, which keeps the request in flight
            // for as long as the test needs.
            server.gate().wait();
            res.set_content("late", "text/plain");
        });
        server.post("/broken", [](const auto&, auto& res) {
            res.status = 500;
            res.set_content("it broke", "text/plain");
        });
        // The routes are in place before the server starts taking requests. A fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(server.start());
        recorder = std::make_shared<Recorder>();
    }
    void TearDown() override {
        // A /slow handler may still be waiting if a test ended early. Opening the gate first lets
        // it return before the server is torn down.
        server.gate().open();
        ManualClockTest::TearDown();
    }
    std::shared_ptr<FormRequest> make(const std::string& path) {
        auto request = FormRequest::create(server.url(path));
        request->setDelegate(recorder);
        return request;
    }

    LoopbackHttpServer server;
    std::shared_ptr<Recorder> recorder;
    platform::testing::ScratchFolder folder;
};

TEST_F(FormRequestTest, ValuesAndFilePartsArriveInOrderWithTheFilesExactBytes) {
    // Covers each byte value from 0 to 255, then a line that resembles a multipart delimiter. The
    // upload must neither alter the bytes nor let the parser cut the part short.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    bytes += "\r\n--not-a-boundary\r\n";
    const auto path = folder.file("picture.png");
    ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, platform::Data(bytes.begin(), bytes.end())));
    auto request = make("/form");
    // The names go in against alphabetical order, so a container that sorted them would show up in
    // the echoed body.
    request->addPostValue("zeta", "last letter");
    request->addPostValue("alpha", "first letter");
    // The arguments are the path on disk, the file name to send, the content type and the field
    // name. The server therefore sees "source|kitten.png|image/png|" and nothing of picture.png.
    request->addFile(path, "kitten.png", "image/png", "source");
    request->startAsynchronous();
    ASSERT_TRUE(runMainLoopUntil([&] { return recorder->ended(); }));
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0], "started 0");
    EXPECT_EQ(recorder->events[1],
              "finished 200 zeta|||last letter\nalpha|||first letter\nsource|kitten.png|image/png|" + bytes + "\n");
    // Fatal, because back() below needs at least one value.
    ASSERT_FALSE(recorder->progress.empty());
    for (std::size_t i = 1; i < recorder->progress.size(); ++i)
        EXPECT_GE(recorder->progress[i], recorder->progress[i - 1]) << "progress never goes back";
    EXPECT_FLOAT_EQ(recorder->progress.back(), 1.0f);
}

TEST_F(FormRequestTest, ARawBodyWithItsHeadersArrivesByteForByte) {
    auto request = make("/raw");
    // The body is already in multipart form, and the request must send it untouched instead of
    // wrapping it in a form of its own.
    const std::string body = "--b\r\nContent-Type: application/atom+xml\r\n\r\n<entry/>\r\n--b--\r\n";
    request->setRawBody(platform::Data(body.begin(), body.end()));
    // The caller's content type has to survive, quotes included, because its boundary must match
    // the one written into the body.
    request->addRequestHeader("Content-Type", "multipart/related; boundary=\"b\"");
    request->addRequestHeader("X-Upload", "yes");
    request->startAsynchronous();
    ASSERT_TRUE(runMainLoopUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events.back(), "finished 200 multipart/related; boundary=\"b\"|yes|" + body);
}

TEST_F(FormRequestTest, AnErrorStatusFinishesAndAClosedPortFails) {
    // A 500 is still a complete answer, so the request finishes and leaves it to the delegate to
    // read the status.
    auto broken = make("/broken");
    broken->addPostValue("k", "v");
    broken->startAsynchronous();
    ASSERT_TRUE(runMainLoopUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events.back(), "finished 500 it broke");

    // Without this, ended() would still see "finished 500" and the next wait would return at once.
    recorder->events.clear();
    // Nobody listens on this port, so the connection is refused and there is no answer to finish
    // with.
    auto closed = FormRequest::create("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/x");
    closed->setDelegate(recorder);
    closed->startAsynchronous();
    ASSERT_TRUE(runMainLoopUntil([&] { return recorder->ended(); }));
    // The transport's error comes through with its own domain. Cancels and time-outs carry
    // FormRequest's domain instead.
    EXPECT_EQ(recorder->events.back(), "failed " + std::string(platform::UrlError::kDomain) + " " +
                                           std::to_string(platform::UrlError::CannotConnectToHost));
}

TEST_F(FormRequestTest, ACancelledSlowUploadFailsWithTheCancelCodeAndNeverFinishes) {
    auto request = make("/slow");
    request->addPostValue("k", std::string(64 * 1024, 'x'));
    request->startAsynchronous();
    // Waits for the start, so that the cancel meets a request under way and not one still queued.
    ASSERT_TRUE(runMainLoopUntil([&] { return !recorder->events.empty(); }));
    request->cancel();
    // Cancelling twice must not report a second failure.
    request->cancel();
    // The held answer is released only after the cancel. The condition below is never true, so the
    // loop is pumped for the full 0.5 s and a late "finished" would be recorded.
    server.gate().open();
    runMainLoopUntil([] { return false; }, 0.5);
    EXPECT_EQ(recorder->events, (Events{"started 0", "failed " + std::string(FormRequest::kErrorDomain) + " 4"}));
}

// Time-outs and retries on the scripted transport and the manual clock.
class FormRequestRetryTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        fake = std::make_shared<platform::FakeHttpTransport>();
        // The request under test takes its transport from the services, so the fake must be
        // installed before a request starts.
        platform::Services::install<platform::HttpTransport>(fake);
        recorder = std::make_shared<Recorder>();
    }
    void TearDown() override {
        platform::Services::reset();
        ManualClockTest::TearDown();
    }
    std::shared_ptr<platform::FakeHttpTransport> fake;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(FormRequestRetryTest, AnAnswerHeldPast15SecondsIsRetriedThreeTimesThenTimesOut) {
    const std::string url = "http://upload.test/u";
    // One script for each attempt: the first and three retries. Each sends a response head but
    // neither data nor an end, so the attempt stays open until it times out.
    for (int i = 0; i < 4; ++i)
        fake->script(url, {platform::FakeHttpTransport::response(200)});
    auto request = FormRequest::create(url);
    request->setDelegate(recorder);
    request->startAsynchronous();
    // Stops just short of the 15 s limit; the 0.2 s below carries the clock to 15.1 s, past the
    // first time-out.
    runFor(14.9);
    EXPECT_EQ(recorder->events, (Events{"started 0"}));
    runFor(0.2);
    EXPECT_EQ(recorder->events, (Events{"started 0", "started 1"}));
    // Takes the clock to 45.1 s. The attempts begun at about 15 and 30 s time out on the way,
    // which starts retries 2 and 3.
    runFor(30);
    EXPECT_EQ(recorder->events, (Events{"started 0", "started 1", "started 2", "started 3"}));
    // At 60.1 s the fourth attempt has run out as well. No retry is left, so the request fails,
    // with code 2 for the time-out where a cancel gives 4.
    runFor(15);
    EXPECT_EQ(recorder->events, (Events{"started 0", "started 1", "started 2", "started 3",
                                        "failed " + std::string(FormRequest::kErrorDomain) + " 2"}));
    EXPECT_EQ(fake->requestCount(url), 4u);
    EXPECT_EQ(fake->activeTransferCount(), 0u) << "every held attempt was cancelled";
}

TEST_F(FormRequestRetryTest, AnAnswerInTheSecondAttemptFinishesOnce) {
    const std::string url = "http://upload.test/u";
    // The first attempt gets a head and no end, so it hangs; the script after it is the complete
    // answer for the retry.
    fake->script(url, {platform::FakeHttpTransport::response(200)});
    fake->script(url, {platform::FakeHttpTransport::response(201), platform::FakeHttpTransport::data("ok"),
                       platform::FakeHttpTransport::finish()});
    auto request = FormRequest::create(url);
    request->setDelegate(recorder);
    request->startAsynchronous();
    runFor(16);
    // Runs well past further 15 s limits. A timer left over from either attempt would add another
    // start or a failure here.
    runFor(60);
    EXPECT_EQ(recorder->events, (Events{"started 0", "started 1", "finished 201 ok"}));
}

// The adapter from the request's callbacks to a task feedback.
TEST_F(FormRequestRetryTest, TheFeedbackAdapterFiltersStartsAndProgressAndTellsCancelFromError) {
    Events feedbackEvents;
    auto feedback = QZBlockProgressTaskFeedback::initWithBlocks(
        [&] { feedbackEvents.push_back("start"); }, [&](float p) { feedbackEvents.push_back(std::to_string(p)); },
        [&] { feedbackEvents.push_back("cancel"); },
        [&](const platform::Value& result) { feedbackEvents.push_back("finish " + (result.string() ? *result.string() : std::string("?"))); },
        [&](const platform::Error& e) { feedbackEvents.push_back("error " + e.domain); });
    auto adapter = std::make_shared<QZTaskFeedbackHttpRequestDelegate>();
    adapter->setFeedback(feedback);

    const std::string url = "http://upload.test/u";
    for (int i = 0; i < 4; ++i)
        fake->script(url, {platform::FakeHttpTransport::response(200)});
    auto request = FormRequest::create(url);
    request->setDelegate(adapter);
    request->startAsynchronous();
    // Two steps of 15.1 s make 30.2 s, enough for starts at about 0, 15 and 30 s. Only the first
    // two of these three reach the feedback.
    runFor(15.1);
    runFor(15.1);
    EXPECT_EQ(feedbackEvents, (Events{"start", "start"})) << "the second retry's start is not reported";

    // Of these four values the initial 0 and the repeated 0.5 are dropped, so two arrive.
    // std::to_string prints a float with six decimals, hence "0.500000".
    for (float p : {0.0f, 0.5f, 0.5f, 1.0f})
        adapter->setProgress(*request, p);
    EXPECT_EQ(feedbackEvents, (Events{"start", "start", "0.500000", "1.000000"}));
    EXPECT_FLOAT_EQ(adapter->lastProgress(), 1.0f);

    // The request reports a cancel as a failure. The adapter has to recognise it and call the
    // cancel block, not the error block.
    request->cancel();
    EXPECT_EQ(feedbackEvents.back(), "cancel");
    EXPECT_EQ(std::count(feedbackEvents.begin(), feedbackEvents.end(), "cancel"), 1);

    fake->script("http://upload.test/v", {platform::FakeHttpTransport::fail(platform::UrlError::make(
                                              platform::UrlError::CannotFindHost, "no host", "http://upload.test/v"))});
    // The same adapter serves a new request after a cancelled one, and a genuine transport error
    // now reaches the error block with its domain intact.
    auto failing = FormRequest::create("http://upload.test/v");
    failing->setDelegate(adapter);
    failing->startAsynchronous();
    runFor(1);
    EXPECT_EQ(feedbackEvents.back(), "error " + std::string(platform::UrlError::kDomain));

    // A finished upload hands on the response body as its result, whatever the status.
    fake->script("http://upload.test/w", {platform::FakeHttpTransport::response(500),
                                          platform::FakeHttpTransport::data("{\"id\":\"v1\"}"),
                                          platform::FakeHttpTransport::finish()});
    // Even with status 500 the feedback hears a finish, so whoever receives the result has to
    // inspect the body for an error.
    auto finishing = FormRequest::create("http://upload.test/w");
    finishing->setDelegate(adapter);
    finishing->startAsynchronous();
    runFor(1);
    EXPECT_EQ(feedbackEvents.back(), "finish {\"id\":\"v1\"}");
}

} // namespace
