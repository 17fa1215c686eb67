/*
 * Answers requests from scripted lists of events instead of a network. Both ways of sending get
 * their events from take(), which records the request, picks a script and applies the body limit.
 * start() then plays them one per turn of the main run loop, while sendSynchronously() folds them
 * into a reply at once. A running transfer lives in active_ under its id, and each posted step
 * looks it up again, so erasing the entry is all it takes to stop it.
 */
#include "platform/net/FakeHttpTransport.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/UrlError.h"

#include <algorithm>

namespace platform {

FakeHttpTransport::Event FakeHttpTransport::response(int status, HttpHeaders headers) {
    Event event;
    event.kind = Event::Kind::Response;
    event.response.statusCode = status;
    event.response.headers = std::move(headers);
    return event;
}

FakeHttpTransport::Event FakeHttpTransport::data(std::string_view bytes) {
    Event event;
    event.kind = Event::Kind::Data;
    event.data.assign(bytes.begin(), bytes.end());
    return event;
}

FakeHttpTransport::Event FakeHttpTransport::fail(Error error) {
    Event event;
    event.kind = Event::Kind::Fail;
    event.error = std::move(error);
    return event;
}

// Relies on a default-made Event being of kind Finish.
FakeHttpTransport::Event FakeHttpTransport::finish() {
    return Event{};
}

// Scripts for the same URL queue up and are used in the order they were added, one per request.
void FakeHttpTransport::script(const std::string& url, Script events) {
    scripts_[url].push_back(std::move(events));
}

std::size_t FakeHttpTransport::requestCount(const std::string& url) const {
    return static_cast<std::size_t>(std::ranges::count(requests_, url, &UrlRequest::url));
}

FakeHttpTransport::Script FakeHttpTransport::take(const UrlRequest& request) {
    requests_.push_back(request);
    Script events;
    // A used-up queue stays in the map, hence the check for empty. The default script is copied
    // rather than moved, so it can serve any number of requests.
    if (auto it = scripts_.find(request.url); it != scripts_.end() && !it->second.empty()) {
        events = std::move(it->second.front());
        it->second.pop_front();
    } else if (defaultScript_) {
        events = *defaultScript_;
    } else {
        events = {
            fail(UrlError::make(UrlError::CannotConnectToHost, "no script for " + request.url, request.url))};
    }
    for (auto& event : events)
        if (event.kind == Event::Kind::Response && event.response.url.empty())
            event.response.url = request.url;
    return limitedToMaximumBodyLength(std::move(events), request);
}

// As the real transport: an announced length over the request's limit fails in place of the
// response, and the piece of body that would cross it fails in its place.
FakeHttpTransport::Script FakeHttpTransport::limitedToMaximumBodyLength(Script events,
                                                                        const UrlRequest& request) {
    const auto tooLong = [&] {
        return fail(UrlError::make(UrlError::DataLengthExceedsMaximum,
                                   "the answer is longer than " + std::to_string(request.maximumBodyLength) +
                                       " bytes",
                                   request.url));
    };
    std::int64_t received = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto& event = events[i];
        // The sum grows only for Data events. With a limit of 10, pieces of 6 and 5 bytes give 6,
        // which passes, then 11, which fails; exactly 10 bytes still pass.
        const bool over =
            (event.kind == Event::Kind::Response &&
             event.response.expectedContentLength() > request.maximumBodyLength) ||
            (event.kind == Event::Kind::Data &&
             (received += static_cast<std::int64_t>(event.data.size())) > request.maximumBodyLength);
        if (over) {
            // Drops the offending event and everything after it, so the failure comes last.
            events.resize(i);
            events.push_back(tooLong());
            break;
        }
    }
    return events;
}

HttpTransport::TransferId FakeHttpTransport::start(const UrlRequest& request, std::weak_ptr<Sink> sink) {
    Script events = take(request);
    TransferId id = nextId_++;
    active_.emplace(id, Transfer{std::move(sink), request.url, std::move(events), 0});
    playNext(id);
    return id;
}

// A failure keeps the response and data gathered before it. A script that ends without Fail or
// Finish returns what it has, with no error set.
HttpTransport::SynchronousReply FakeHttpTransport::sendSynchronously(const UrlRequest& request) {
    SynchronousReply reply;
    for (auto& event : take(request)) {
        switch (event.kind) {
        case Event::Kind::Response:
            reply.response = std::move(event.response);
            break;
        case Event::Kind::Data:
            reply.data.insert(reply.data.end(), event.data.begin(), event.data.end());
            break;
        case Event::Kind::Fail:
            reply.error = std::move(event.error);
            return reply;
        case Event::Kind::Finish:
            return reply;
        }
    }
    return reply;
}

// A step already posted finds no entry and does nothing.
void FakeHttpTransport::cancel(TransferId transfer) {
    active_.erase(transfer);
}

void FakeHttpTransport::playNext(TransferId id) {
    RunLoop::main().post([weak = weak_from_this(), id] {
        auto self = std::static_pointer_cast<FakeHttpTransport>(weak.lock());
        if (!self)
            return;
        auto it = self->active_.find(id);
        if (it == self->active_.end())
            return;
        Transfer& transfer = it->second;
        // A script without a closing Fail or Finish ends here, and its sink gets no completion.
        if (transfer.next >= transfer.events.size()) {
            self->active_.erase(it);
            return;
        }
        // Copied because the erase below destroys the transfer that holds it.
        Event event = transfer.events[transfer.next++];
        auto sink = transfer.sink.lock();
        bool last = event.kind == Event::Kind::Fail || event.kind == Event::Kind::Finish;
        // The entry is erased or the next step posted before the sink is called, so the sink may
        // cancel from inside its callback; transfer must not be used after this point.
        if (last || !sink)
            self->active_.erase(it);
        else
            self->playNext(id);
        if (!sink)
            return;
        switch (event.kind) {
        case Event::Kind::Response:
            sink->transferDidReceiveResponse(event.response);
            break;
        case Event::Kind::Data:
            sink->transferDidReceiveData(event.data);
            break;
        case Event::Kind::Fail:
            sink->transferDidComplete(event.error);
            break;
        case Event::Kind::Finish:
            sink->transferDidComplete(std::nullopt);
            break;
        }
    });
}

} // namespace platform
