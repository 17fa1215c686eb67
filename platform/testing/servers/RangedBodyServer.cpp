/*
 * Serves one generated byte pattern over loopback HTTP: whole, from a requested offset, in chunks,
 * or broken off midway. The constructor binds the fixed paths and serve() binds more; their
 * handlers run on the server's threads and share the answer helpers. Handlers read body_ without a
 * lock because nothing changes it after construction, while statuses_ is guarded by the mutex. A
 * status is recorded when the answer is chosen, before its body goes out, so a cut answer counts
 * as 200.
 */
#include "platform/testing/servers/RangedBodyServer.h"

#include <charconv>

namespace platform::testing {

namespace {

constexpr const char* kType = "image/jpeg";

// "bytes=N-" -> N; nothing for any other form.
std::optional<std::size_t> rangeStart(const std::string& header) {
    const std::string prefix = "bytes=";
    // "bytes=" alone stops here, since its last character is '='. "bytes=-" gets past and fails in
    // from_chars, which finds no digits.
    if (header.rfind(prefix, 0) != 0 || header.empty() || header.back() != '-')
        return std::nullopt;
    std::size_t start = 0;
    const char* first = header.data() + prefix.size();
    const char* last = header.data() + header.size() - 1;
    auto [end, ec] = std::from_chars(first, last, start);
    // The number must fill everything up to the final '-': "bytes=100-" gives 100, while
    // "bytes=5-9-" stops at the first '-' and is refused. A number too large for size_t sets ec
    // and is refused too.
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return start;
}

// The server would apply a request's ranges to any answer by itself; these routes answer them
// (or ignore them) on their own.
void takeRanges(const httplib::Request& request) {
    // httplib hands handlers a const request, hence the cast. Only the parsed list is emptied; the
    // "Range" header stays readable.
    const_cast<httplib::Request&>(request).ranges.clear();
}

} // namespace

RangedBodyServer::RangedBodyServer(std::size_t bodySize, std::size_t cutAfter)
    : body_(bodyBytes(bodySize)), cutAfter_(cutAfter) {
    // One request per connection: a kept-alive one would hold the server's stop for seconds.
    server_.server().set_keep_alive_max_count(1);
    server_.get("/file", [this](const auto& request, auto& response) { answerWithRange(request, response); });
    server_.get("/held", [this](const auto& request, auto& response) {
        // Waiting comes before the answer, so a held request adds nothing to statuses() until the
        // gate opens.
        server_.gate().wait();
        answerWithRange(request, response);
    });
    server_.get("/norange", [this](const auto& request, auto& response) { answerWhole(request, response); });
    server_.get("/chunked", [this](const auto& request, auto& response) {
        takeRanges(request);
        record(200);
        // httplib calls the provider again with the offset reached so far until done() is called.
        // A 10000-byte body goes out as 4096, 4096 and 1808 bytes.
        response.set_chunked_content_provider(kType, [this](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= body_.size()) {
                sink.done();
                return true;
            }
            const std::size_t count = std::min<std::size_t>(4096, body_.size() - offset);
            return sink.write(reinterpret_cast<const char*>(body_.data()) + offset, count);
        });
    });
    server_.get("/missing", [this](const auto& request, auto& response) {
        takeRanges(request);
        record(404);
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
    server_.get("/cut", [this](const auto& request, auto& response) {
        takeRanges(request);
        answerCut(response);
    });
}

void RangedBodyServer::serve(const std::string& path, Kind kind) {
    switch (kind) {
    case Kind::Ranged:
        server_.get(path, [this](const auto& request, auto& response) { answerWithRange(request, response); });
        break;
    case Kind::Held:
        server_.get(path, [this](const auto& request, auto& response) {
            server_.gate().wait();
            answerWithRange(request, response);
        });
        break;
    case Kind::CutOnce:
    case Kind::CutOnceThenWhole: {
        // The flag lives on the heap because the handler must be copyable and an atomic is not;
        // copies then share one flag. Each serve() call makes its own, so every path gets its own
        // first cut.
        auto first = std::make_shared<std::atomic<bool>>(true);
        const bool ranged = kind == Kind::CutOnce;
        server_.get(path, [this, first, ranged](const auto& request, auto& response) {
            // exchange() lets exactly one request see true, even when several arrive at once.
            if (first->exchange(false)) {
                takeRanges(request);
                answerCut(response);
            } else if (ranged) {
                answerWithRange(request, response);
            } else {
                answerWhole(request, response);
            }
        });
        break;
    }
    }
}

void RangedBodyServer::answerWhole(const httplib::Request& request, httplib::Response& response) {
    takeRanges(request);
    record(200);
    response.set_content(std::string(body_.begin(), body_.end()), kType);
}

void RangedBodyServer::answerCut(httplib::Response& response) {
    record(200);
    // The full size is announced as the length, so the client can tell that bytes are missing.
    // With a body of 1000 and cutAfter_ of 300, the first call writes 300 bytes and the next, at
    // offset 300, returns false. A cutAfter_ of at least the body's size cuts nothing.
    response.set_content_provider(body_.size(), kType,
                                  [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      if (offset >= cutAfter_)
                                          return false; // drops the connection
                                      const std::size_t count = std::min(length, cutAfter_ - offset);
                                      return sink.write(reinterpret_cast<const char*>(body_.data()) + offset, count);
                                  });
}

Data RangedBodyServer::bodyBytes(std::size_t count) {
    Data bytes(count);
    // i * 7 alone would repeat every 256 bytes; the i / 251 term shifts later blocks, so data
    // written at a wrong offset shows up. Byte 0 is 0, but byte 256 is (1792 + 1) & 0xff = 1.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xff);
    return bytes;
}

void RangedBodyServer::answerWithRange(const httplib::Request& request, httplib::Response& response) {
    // A missing header and a form rangeStart() refuses end alike: the whole body with 200.
    const auto start = request.has_header("Range") ? rangeStart(request.get_header_value("Range")) : std::nullopt;
    takeRanges(request);
    if (!start) {
        record(200);
        response.set_content(std::string(body_.begin(), body_.end()), kType);
        return;
    }
    const std::size_t from = *start;
    // This check also keeps size() - 1 and the copy below in range, as an empty body always ends
    // here. Of 1000 bytes, "bytes=1000-" gets 416, while "bytes=999-" gets one byte marked "bytes
    // 999-999/1000", the end being inclusive.
    if (from >= body_.size()) {
        record(416);
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(body_.size()));
        return;
    }
    record(206);
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(body_.size() - 1) +
                                             "/" + std::to_string(body_.size()));
    const auto* bytes = reinterpret_cast<const char*>(body_.data());
    response.set_content(std::string(bytes + from, bytes + body_.size()), kType);
}

void RangedBodyServer::record(int status) {
    std::lock_guard lock(mutex_);
    statuses_.push_back(status);
}

std::string RangedBodyServer::lastRange(const std::string& path) const {
    // An empty result from lastRequest() and a request without the header both give "".
    auto request = server_.lastRequest(path);
    return request && request->has_header("Range") ? request->get_header_value("Range") : "";
}

std::vector<int> RangedBodyServer::statuses() const {
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is still held, so the caller's list is unaffected by later
    // answers.
    return statuses_;
}

} // namespace platform::testing
