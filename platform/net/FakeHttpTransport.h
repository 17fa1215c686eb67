#pragma once

// FakeHttpTransport: a scripted HttpTransport for unit tests that need exact event orders. Each
// started transfer takes the oldest script queued for its URL (or, when none is, the default
// script) and plays it on the main run loop, one event per posted task. A cancelled transfer
// plays nothing more. A body over the request's maximumBodyLength fails as the real transport's.
//
//   auto fake = std::make_shared<FakeHttpTransport>();
//   Services::install<HttpTransport>(fake);
//   fake->script("http://h/a", {FakeHttpTransport::response(200), FakeHttpTransport::data("ok"),
//                               FakeHttpTransport::finish()});

#include "platform/net/HttpTransport.h"

#include <deque>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class FakeHttpTransport final : public HttpTransport {
public:
    struct Event {
        enum class Kind { Response, Data, Fail, Finish };
        Kind kind = Kind::Finish;
        HttpResponse response;
        Data data;
        Error error;
    };
    using Script = std::vector<Event>;

    static Event response(int status, HttpHeaders headers = {});
    static Event data(std::string_view bytes);
    static Event fail(Error error);
    static Event finish();

    // Queues a script for the next transfer of this exact URL.
    void script(const std::string& url, Script events);
    // Played by transfers that find no script; by default they fail as unable to connect.
    void setDefaultScript(Script events) { defaultScript_ = std::move(events); }

    // Every request started, in order.
    const std::vector<UrlRequest>& requests() const { return requests_; }
    std::size_t requestCount(const std::string& url) const;

    TransferId start(const UrlRequest& request, std::weak_ptr<Sink> sink) override;
    void cancel(TransferId transfer) override;
    SynchronousReply sendSynchronously(const UrlRequest& request) override;
    std::size_t activeTransferCount() const override { return active_.size(); }

private:
    void playNext(TransferId id);
    // Records the request and takes its script.
    Script take(const UrlRequest& request);
    static Script limitedToMaximumBodyLength(Script events, const UrlRequest& request);

    struct Transfer {
        std::weak_ptr<Sink> sink;
        std::string url;
        Script events;
        std::size_t next = 0;
    };
    std::map<std::string, std::deque<Script>> scripts_;
    std::optional<Script> defaultScript_;
    std::vector<UrlRequest> requests_;
    std::map<TransferId, Transfer> active_;
    TransferId nextId_ = 1;
};

} // namespace platform
