#include "platform/net/CurlHttpTransport.h"

#include "platform/foundation/BackgroundActivity.h"
#include "platform/net/UrlError.h"
#include "platform/testing/Gzip.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using testing::gzipped;
using testing::LoopbackHttpServer;
using testing::runMainLoopUntil;

class Sink final : public Object, public HttpTransport::Sink {
public:
    std::vector<HttpResponse> responses;
    std::string body;
    int dataEvents = 0;
    std::optional<std::optional<Error>> completion;
    bool eventAfterCompletion = false;

    void transferDidReceiveResponse(const HttpResponse& response) override {
        eventAfterCompletion |= completion.has_value();
        responses.push_back(response);
    }
    void transferDidReceiveData(const Data& data) override {
        eventAfterCompletion |= completion.has_value() || responses.empty();
        body.append(data.begin(), data.end());
        ++dataEvents;
    }
    void transferDidComplete(const std::optional<Error>& error) override {
        eventAfterCompletion |= completion.has_value();
        completion = error;
    }
};

class CurlHttpTransportTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        server.get("/hello", [](const auto& req, auto& res) {
            res.set_header("X-Echo", req.get_header_value("X-Ask"));
            res.set_content("hello", "text/plain");
        });
        server.post("/echo", [](const auto& req, auto& res) {
            res.status = 201;
            res.set_content(req.method + " " + req.body + " " + req.get_header_value("Content-Type"),
                            "text/plain");
        });
        server.get("/gzip", [](const auto& req, auto& res) {
            res.set_header("X-Accept-Encoding", req.get_header_value("Accept-Encoding"));
            res.set_header("Content-Encoding", "gzip");
            res.set_content(gzipped(std::string(5000, 'z')), "application/octet-stream");
        });
        server.get("/cut", [](const auto&, auto& res) {
            res.set_content_provider(1000, "text/plain",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write("partial", 7);
                                         return false; // the connection drops before the promised length
                                     });
        });
        server.get("/held", [this](const auto&, auto& res) {
            server.gate().wait();
            res.set_content("late", "text/plain");
        });
        server.get("/moved", [](const auto&, auto& res) { res.set_redirect("/hello", 302); });
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        transport.reset();
        EXPECT_TRUE(BackgroundActivity::isIdle());
        ManualClockTest::TearDown();
    }

    std::shared_ptr<Sink> run(UrlRequest request) {
        auto sink = std::make_shared<Sink>();
        transport->start(request, sink);
        EXPECT_TRUE(runMainLoopUntil([&] { return sink->completion.has_value(); }));
        EXPECT_FALSE(sink->eventAfterCompletion);
        return sink;
    }

    LoopbackHttpServer server;
    std::shared_ptr<CurlHttpTransport> transport = std::make_shared<CurlHttpTransport>();
};

TEST_F(CurlHttpTransportTest, GetDeliversStatusHeadersAndBody) {
    UrlRequest request{server.url("/hello")};
    request.setValue("yes", "X-Ask");
    auto sink = run(request);
    ASSERT_EQ(sink->responses.size(), 1u);
    EXPECT_EQ(sink->responses[0].statusCode, 200);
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
            EXPECT_EQ(sink->responses.at(0).statusCode, 201);
            EXPECT_EQ(sink->body, "POST ab application/json");
        } else {
            EXPECT_EQ(sink->responses.at(0).statusCode, 404); // no PUT route
        }
    }
}

TEST_F(CurlHttpTransportTest, RedirectsAreNotFollowed) {
    auto sink = run({server.url("/moved")});
    EXPECT_EQ(sink->responses.at(0).statusCode, 302);
    EXPECT_EQ(sink->responses.at(0).valueForHeaderField("Location"), "/hello");
    EXPECT_EQ(server.hits("/hello"), 0);
}

TEST_F(CurlHttpTransportTest, CompressedAnswerIsDecodedWhenAskedFor) {
    UrlRequest request{server.url("/gzip")};
    request.setValue("gzip, deflate", "Accept-Encoding");
    auto sink = run(request);
    EXPECT_EQ(sink->responses.at(0).valueForHeaderField("X-Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(sink->body, std::string(5000, 'z'));
}

TEST_F(CurlHttpTransportTest, FailuresCarryTheTransportsText) {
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
        const Error& error = **sink->completion;
        EXPECT_EQ(error.domain, UrlError::kDomain);
        EXPECT_EQ(error.code, c.code);
        EXPECT_FALSE(error.localizedDescription().empty());
        EXPECT_EQ(error.userInfo.get(UrlError::kFailingUrlStringKey).asString(), c.url);
        EXPECT_EQ(!sink->responses.empty(), c.responded);
    }
}

TEST_F(CurlHttpTransportTest, IdleTimeoutFailsAHeldAnswer) {
    UrlRequest request{server.url("/held")};
    request.timeoutInterval = 1;
    auto sink = run(request);
    ASSERT_TRUE(*sink->completion);
    EXPECT_EQ((*sink->completion)->code, UrlError::TimedOut);
}

TEST_F(CurlHttpTransportTest, CancelledTransferDeliversNothingAndStopsCounting) {
    auto sink = std::make_shared<Sink>();
    auto id = transport->start({server.url("/held")}, sink);
    ASSERT_TRUE(runMainLoopUntil([&] { return server.hits("/held") == 1; }));
    EXPECT_FALSE(BackgroundActivity::isIdle()) << "a transfer in flight is background work";
    transport->cancel(id);
    EXPECT_EQ(transport->activeTransferCount(), 0u);
    server.gate().open();
    runMainLoopUntil([] { return BackgroundActivity::isIdle(); });
    EXPECT_TRUE(BackgroundActivity::isIdle());
    EXPECT_TRUE(sink->responses.empty());
    EXPECT_FALSE(sink->completion);
}

} // namespace
} // namespace platform
