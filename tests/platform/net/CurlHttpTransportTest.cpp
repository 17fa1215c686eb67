/*
 * Runs CurlHttpTransport against a loopback server and checks what reaches the sink: response,
 * body, error and their order. SetUp registers one route per behaviour, such as a cut connection,
 * a held answer or an endless trickle, and run() starts a request and turns the main loop until
 * the sink has its completion. Handlers run on the server's side while the test turns the loop, so
 * state shared between them sits behind a mutex and a condition variable. TearDown releases
 * waiting handlers, drops the transport and expects no background work to be left.
 */
#include "platform/net/CurlHttpTransport.h"

#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/net/UrlError.h"
#include "platform/testing/media/Gzip.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace platform {
namespace {

using testing::gzipped;
using testing::LoopbackHttpServer;
using testing::runMainLoopUntil;

// Records a transfer's events and notes whether they came in a legal order: a response, then data,
// then one completion.
class Sink final : public Object, public HttpTransport::Sink {
public:
    std::vector<HttpResponse> responses;
    std::string body;
    int dataEvents = 0;
    // The outer optional tells whether the completion came, the inner one whether it carried an
    // error. Success is therefore an outer value holding nullopt, while an untouched sink has no
    // outer value at all.
    std::optional<std::optional<Error>> completion;
    bool eventAfterCompletion = false;

    void transferDidReceiveResponse(const HttpResponse& response) override {
        // The flag is only ever or-ed, so one event out of order stays visible however many good
        // ones follow.
        eventAfterCompletion |= completion.has_value();
        responses.push_back(response);
    }
    void transferDidReceiveData(const Data& data) override {
        // Data before any response counts as out of order too, not only data after the completion.
        eventAfterCompletion |= completion.has_value() || responses.empty();
        body.append(data.begin(), data.end());
        ++dataEvents;
    }
    void transferDidComplete(const std::optional<Error>& error) override {
        eventAfterCompletion |= completion.has_value();
        // Assigning an empty error still fills the outer optional, which is how a success is told
        // from a transfer still running.
        completion = error;
    }
};

class CurlHttpTransportTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        server.get("/hello", [](const auto& req, auto& res) {
            // Sends the request's own header back, so a test can see from the answer that it was
            // transmitted.
            res.set_header("X-Echo", req.get_header_value("X-Ask"));
            res.set_content("hello", "text/plain");
        });
        server.post("/echo", [](const auto& req, auto& res) {
            res.status = 201;
            res.set_content(req.method + " " + req.body + " " + req.get_header_value("Content-Type"),
                            "text/plain");
        });
        server.get("/gzip", [](const auto& req, auto& res) {
            // Reports the Accept-Encoding that arrived, since the client sees a decoded body
            // either way.
            res.set_header("X-Accept-Encoding", req.get_header_value("Accept-Encoding"));
            res.set_header("Content-Encoding", "gzip");
            res.set_content(gzipped(std::string(5000, 'z')), "application/octet-stream");
        });
        server.get("/cut", [](const auto&, auto& res) {
            // Promises 1000 bytes and delivers 7, so the client has a response and some data
            // before the loss.
            res.set_content_provider(1000, "text/plain",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write("partial", 7);
                                         return false; // the connection drops before the promised length
                                     });
        });
        server.get("/held", [this](const auto&, auto& res) {
            // Holds the answer back until a test opens the gate; no byte of it is sent before.
            server.gate().wait();
            res.set_content("late", "text/plain");
        });
        server.get("/moved", [](const auto&, auto& res) { res.set_redirect("/hello", 302); });
        server.get("/announced", [](const auto& req, auto& res) {
            const auto length = static_cast<std::size_t>(std::stoll(req.get_param_value("n")));
            // The length is known here, so it is announced in the header before any body is sent.
            res.set_content_provider(length, "application/octet-stream", patternProvider());
        });
        server.get("/unannounced", [](const auto& req, auto& res) {
            const auto length = static_cast<std::size_t>(std::stoll(req.get_param_value("n")));
            res.set_chunked_content_provider(
                "application/octet-stream", [length](std::size_t offset, httplib::DataSink& sink) {
                    // A chunked answer names no length, so the end has to be marked by done().
                    // Pieces are capped at 65536 bytes, which lets even a huge n be generated
                    // without holding it in memory.
                    if (offset >= length)
                        sink.done();
                    else
                        writePattern(sink, offset, std::min<std::size_t>(length - offset, 65536));
                    return true;
                });
        });
        server.get("/gzipbomb", [](const auto&, auto& res) {
            res.set_header("Content-Encoding", "gzip");
            // 4 MiB of zeros shrink to a small fraction when compressed, so the announced length
            // says little about the decoded size.
            res.set_content(gzipped(std::string(4 * 1024 * 1024, '\0')), "application/octet-stream");
        });
        server.get("/trickle", [this](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                // One byte a quarter second: never idle for curl, never done.
                std::unique_lock lock(trickleMutex);
                // Waits on the condition and not in a plain sleep, so TearDown can end the handler
                // at once. Returning false then closes the answer.
                trickleStop.wait_for(lock, std::chrono::milliseconds(250), [this] { return trickleStopped; });
                return !trickleStopped && sink.write("x", 1);
            });
        });
        server.get("/big", [this](const auto&, auto& res) {
            res.set_content_provider(kBigLength, "application/octet-stream",
                                     [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // Passes at most 64 KiB on per call, so bigSent moves in
                                         // small steps and shows closely how far the client has
                                         // let the server get.
                                         const auto piece = std::min<std::size_t>(length, 65536);
                                         if (!writePattern(sink, offset, piece))
                                             return false;
                                         std::lock_guard lock(bigMutex);
                                         // Updated only after the write went through: while the
                                         // client does not read, the write stalls and this number
                                         // stands still.
                                         bigSent = offset + piece;
                                         bigProgress.notify_all();
                                         return true;
                                     });
        });
        ASSERT_TRUE(server.start());
    }

    // Byte i of the generated bodies.
    static char patternAt(std::size_t i) { return static_cast<char>((i * 7 + i / 251) & 0xFF); }
    // Fills the piece by absolute position in the body, so lost or repeated blocks show up. Byte 0
    // is 0, while byte 65536 is (458752 + 261) & 0xFF = 5, so a body that skips its first 64 KiB
    // no longer matches.
    static bool writePattern(httplib::DataSink& sink, std::size_t offset, std::size_t length) {
        std::string piece(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            piece[i] = patternAt(offset + i);
        return sink.write(piece.data(), piece.size());
    }
    static httplib::ContentProvider patternProvider() {
        return [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return writePattern(sink, offset, std::min<std::size_t>(length, 65536));
        };
    }
    void TearDown() override {
        {
            // The flag is set under the mutex the handler waits with; otherwise the change could
            // fall between its check and its wait, and the wake-up would be missed.
            std::lock_guard lock(trickleMutex);
            trickleStopped = true;
        }
        trickleStop.notify_all();
        // The transport has to go before the idle check, which then shows that its destruction
        // leaves no background work behind.
        transport.reset();
        EXPECT_TRUE(BackgroundActivity::isIdle());
        ManualClockTest::TearDown();
    }

    // Turns the main loop while waiting, because the sink's events are delivered there; blocking
    // this thread instead would keep the completion from ever arriving.
    std::shared_ptr<Sink> run(UrlRequest request) {
        auto sink = std::make_shared<Sink>();
        transport->start(request, sink);
        EXPECT_TRUE(runMainLoopUntil([&] { return sink->completion.has_value(); }));
        EXPECT_FALSE(sink->eventAfterCompletion);
        return sink;
    }

    static constexpr std::size_t kBigLength = 48 * 1024 * 1024;
    std::mutex bigMutex; // guards bigSent
    std::condition_variable bigProgress;
    std::size_t bigSent = 0;
    std::mutex trickleMutex;
    std::condition_variable trickleStop;
    bool trickleStopped = false;
    // Members are destroyed in reverse order, so the transport goes first, then the server, and
    // last the mutexes and conditions that the server's handlers use. Keep the server below them.
    LoopbackHttpServer server;
    std::shared_ptr<CurlHttpTransport> transport = std::make_shared<CurlHttpTransport>();
};

// Counts the body and checks it against the pattern as it comes, without keeping it.
class CountingSink final : public Object, public HttpTransport::Sink {
public:
    explicit CountingSink(char (*pattern)(std::size_t)) : pattern_(pattern) {}
    std::size_t received = 0;
    bool matches = true;
    std::optional<std::optional<Error>> completion;

    void transferDidReceiveResponse(const HttpResponse&) override {}
    void transferDidReceiveData(const Data& data) override {
        // received serves as both the count and the position in the pattern, so it runs on across
        // pieces of whatever size. One wrong byte clears matches for good.
        for (std::uint8_t byte : data)
            matches &= static_cast<char>(byte) == pattern_(received++);
    }
    void transferDidComplete(const std::optional<Error>& error) override { completion = error; }

private:
    char (*pattern_)(std::size_t);
};

TEST_F(CurlHttpTransportTest, GetDeliversStatusHeadersAndBody) {
    UrlRequest request{server.url("/hello")};
    request.setValue("yes", "X-Ask");
    auto sink = run(request);
    ASSERT_EQ(sink->responses.size(), 1u);
    EXPECT_EQ(sink->responses[0].statusCode, 200);
    // The server set "X-Echo"; asking in lower case shows that header names are matched without
    // regard to case.
    EXPECT_EQ(sink->responses[0].valueForHeaderField("x-echo"), "yes");
    EXPECT_EQ(sink->body, "hello");
    EXPECT_EQ(*sink->completion, std::nullopt);
    EXPECT_EQ(transport->activeTransferCount(), 0u);
}

TEST_F(CurlHttpTransportTest, BodyAndMethodAreSent) {
    for (const char* method : {"POST", "PUT"}) {
        SCOPED_TRACE(method);
        UrlRequest request{server.url("/echo")};
        request.httpMethod = method;
        request.body = {'a', 'b'};
        request.setValue("application/json", "Content-Type");
        auto sink = run(request);
        if (std::string(method) == "POST") {
            // The route's answer repeats method, body and content type in one string, so this
            // single comparison covers all three.
            EXPECT_EQ(sink->responses.at(0).statusCode, 201);
            EXPECT_EQ(sink->body, "POST ab application/json");
        } else {
            // The 404 is the proof for PUT: had the transport sent a POST instead, the route would
            // have answered 201.
            EXPECT_EQ(sink->responses.at(0).statusCode, 404); // no PUT route
        }
    }
}

TEST_F(CurlHttpTransportTest, RedirectsAreNotFollowed) {
    auto sink = run({server.url("/moved")});
    EXPECT_EQ(sink->responses.at(0).statusCode, 302);
    EXPECT_EQ(sink->responses.at(0).valueForHeaderField("Location"), "/hello");
    // The 302 and its Location go to the caller as they are, and the target is never asked for.
    EXPECT_EQ(server.hits("/hello"), 0);
}

TEST_F(CurlHttpTransportTest, CompressedAnswerIsDecodedWhenAskedFor) {
    UrlRequest request{server.url("/gzip")};
    request.setValue("gzip, deflate", "Accept-Encoding");
    auto sink = run(request);
    EXPECT_EQ(sink->responses.at(0).valueForHeaderField("X-Accept-Encoding"), "gzip, deflate");
    // Both hold at once: the caller's own header went out unchanged, and the body still arrives
    // decoded as 5000 letters.
    EXPECT_EQ(sink->body, std::string(5000, 'z'));
}

TEST_F(CurlHttpTransportTest, FailuresCarryTheTransportsText) {
    // responded tells whether a response must have been delivered before the error. That holds for
    // "/cut", whose headers arrive, but not where no connection is made or the scheme is refused.
    struct Case {
        std::string url;
        std::int64_t code;
        bool responded;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/x",
         UrlError::CannotConnectToHost, false},
        {server.url("/cut"), UrlError::NetworkConnectionLost, true},
        {"gopher://127.0.0.1/x", UrlError::UnsupportedUrl, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto sink = run({c.url});
        ASSERT_TRUE(*sink->completion);
        // The first star opens the completion, the second the error inside it, which the line
        // above has made sure of.
        const Error& error = **sink->completion;
        EXPECT_EQ(error.domain, UrlError::kDomain);
        EXPECT_EQ(error.code, c.code);
        EXPECT_FALSE(error.localizedDescription().empty());
        EXPECT_EQ(error.userInfo.get(UrlError::kFailingUrlStringKey).asString(), c.url);
        EXPECT_EQ(!sink->responses.empty(), c.responded);
    }
}

// A held answer fails on the idle rule; one trickled a byte at a time, which the idle rule alone
// would keep open for as long as the server sends, on the deadline of the whole answer.
TEST_F(CurlHttpTransportTest, TimeoutsFailHeldAndTrickledAnswers) {
    for (const char* path : {"/held", "/trickle"}) {
        SCOPED_TRACE(path);
        UrlRequest request{server.url(path)};
        request.timeoutInterval = 1;
        auto sink = run(request);
        ASSERT_TRUE(*sink->completion);
        EXPECT_EQ((*sink->completion)->code, UrlError::TimedOut);
        // The trickle sends about four bytes a second, so 40 bytes would mean some ten seconds.
        // The bound shows that the transfer ended early, with room for a slow machine.
        EXPECT_LT(sink->body.size(), 40u);
    }
}

TEST_F(CurlHttpTransportTest, CancelledTransferDeliversNothingAndStopsCounting) {
    auto sink = std::make_shared<Sink>();
    auto id = transport->start({server.url("/held")}, sink);
    // Waits until the server has the request, so the cancel hits a transfer truly under way and
    // not one still to be started.
    ASSERT_TRUE(runMainLoopUntil([&] { return server.hits("/held") == 1; }));
    EXPECT_FALSE(BackgroundActivity::isIdle()) << "a transfer in flight is background work";
    transport->cancel(id);
    // The count drops at once with cancel, whereas the background work may need a few more turns
    // of the loop to end, which is why that is waited for below.
    EXPECT_EQ(transport->activeTransferCount(), 0u);
    // Lets the held handler finish, so a late answer exists that could wrongly reach the sink.
    server.gate().open();
    runMainLoopUntil([] { return BackgroundActivity::isIdle(); });
    EXPECT_TRUE(BackgroundActivity::isIdle());
    EXPECT_TRUE(sink->responses.empty());
    // A cancelled transfer gets no completion either, so a caller must not wait for one after
    // cancel.
    EXPECT_FALSE(sink->completion);
}

} // namespace
} // namespace platform

namespace platform {
namespace {

TEST_F(CurlHttpTransportTest, ABodyPastItsLimitFailsAsTooLong) {
    constexpr std::int64_t kLimit = 100'000;
    struct Case {
        const char* name;
        std::string path;
        bool wantFailure;
        bool wantResponse; // an announced length over the limit fails before the response
    };
    // The pairs stand at 100000 and 100001 bytes, so the limit itself is allowed and one byte more
    // is not. Without an announced length, the excess shows only while reading, after the response
    // was delivered.
    const Case cases[] = {
        {"announced, at the limit", "/announced?n=100000", false, true},
        {"announced, a byte over", "/announced?n=100001", true, false},
        {"unannounced, at the limit", "/unannounced?n=100000", false, true},
        {"unannounced, a byte over", "/unannounced?n=100001", true, true},
        {"unannounced and endless", "/unannounced?n=1000000000000", true, true},
        {"decoded past the limit", "/gzipbomb", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UrlRequest request{server.url(c.path)};
        request.maximumBodyLength = kLimit;
        // Asked for in all cases, but it matters for "/gzipbomb": its 4194304 decoded bytes break
        // the limit although the compressed length it announces does not.
        request.setValue("gzip", "Accept-Encoding");
        auto sink = run(request);
        EXPECT_EQ(!sink->responses.empty(), c.wantResponse);
        // Checked for failures as well: the piece that would cross the limit must not reach the
        // sink in full before the error does.
        EXPECT_LE(static_cast<std::int64_t>(sink->body.size()), kLimit);
        if (!c.wantFailure) {
            EXPECT_EQ(*sink->completion, std::nullopt);
            EXPECT_EQ(sink->body.size(), static_cast<std::size_t>(kLimit));
            continue;
        }
        ASSERT_TRUE(*sink->completion);
        EXPECT_EQ((*sink->completion)->domain, UrlError::kDomain);
        EXPECT_EQ((*sink->completion)->code, UrlError::DataLengthExceedsMaximum);
    }
}

// While the delivering loop does not turn, the transfer stops reading: the answer waits in the
// network, not in memory. Once the loop turns again every byte arrives, in order.
TEST_F(CurlHttpTransportTest, ASlowReaderPausesTheTransferInsteadOfQueueingTheAnswer) {
    UrlRequest request{server.url("/big")};
    // Set to exactly the body's length, so that the limit test's rule cannot end this transfer.
    request.maximumBodyLength = kBigLength;
    auto sink = std::make_shared<CountingSink>(&patternAt);
    transport->start(request, sink);
    // The loop stands still until the server has stopped getting rid of bytes for a while.
    std::size_t seen = 0;
    {
        // The wait gives the mutex up while it sleeps, so the server's handler can record its
        // progress.
        std::unique_lock lock(bigMutex);
        // The wait is true as soon as bigSent has moved on from seen, and the loop goes round
        // again. It ends when 500 milliseconds pass without a change, so seen is where the server
        // got stuck.
        while (bigProgress.wait_for(lock, std::chrono::milliseconds(500), [&] { return bigSent != seen; }))
            seen = bigSent;
    }
    // Half of 48 MiB leaves 24 MiB for what socket buffers may swallow, while a worker that reads
    // on unasked would go past it.
    EXPECT_LT(seen, kBigLength / 2) << "the worker read on while nobody took the bytes";
    // From here the loop turns and the paused transfer resumes; the longer limit of 60 allows for
    // the large body.
    ASSERT_TRUE(runMainLoopUntil([&] { return sink->completion.has_value(); }, 60));
    EXPECT_EQ(*sink->completion, std::nullopt);
    // The count finds lost or surplus bytes, and the pattern check finds those out of order, so a
    // pause must neither drop nor repeat a piece.
    EXPECT_EQ(sink->received, kBigLength);
    EXPECT_TRUE(sink->matches);
}

} // namespace
} // namespace platform
