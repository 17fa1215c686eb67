#pragma once

// RangedBodyServer: a LoopbackHttpServer that serves one generated body in the ways a download
// meets on the network, for resumable-download tests and tools:
//   "/file"     honours "Range: bytes=N-" (206 with Content-Range; 416 when N is at the end)
//   "/norange"  ignores the range: always 200 with the whole body
//   "/chunked"  the whole body, chunked, without a length
//   "/missing"  404
//   "/cut"      announces the whole length, sends the first cutAfter bytes and closes the socket
//   "/held"     as "/file", but holds the answer until the gate lets it through
// More paths are added with serve() before start(). The body's byte i is a fixed function of i,
// so partial files can be compared.

#include "platform/core/Value.h"
#include "platform/testing/servers/LoopbackHttpServer.h"

#include <cstddef>
#include <string>

namespace platform::testing {

class RangedBodyServer {
public:
    RangedBodyServer(std::size_t bodySize, std::size_t cutAfter = 0);
    // Stops serving before the answers' record goes: the server's threads write it.
    ~RangedBodyServer() { server_.stop(); }

    // The body, or its first `count` bytes.
    static Data bodyBytes(std::size_t count);
    const Data& body() const { return body_; }

    enum class Kind {
        Ranged,  // as "/file"
        Held,    // as "/held"
        CutOnce, // as "/cut" the first time, then as "/file"
        CutOnceThenWhole, // as "/cut" the first time, then as "/norange"
    };
    void serve(const std::string& path, Kind kind);

    bool start() { return server_.start(); }
    std::string url(const std::string& path) const { return server_.url(path); }
    LoopbackHttpServer& server() { return server_; }
    // The "Range" header the path's last request carried ("" when none).
    std::string lastRange(const std::string& path) const;
    // The status of each answer, in order.
    std::vector<int> statuses() const;

private:
    void answerWithRange(const httplib::Request& request, httplib::Response& response);
    void answerWhole(const httplib::Request& request, httplib::Response& response);
    void answerCut(httplib::Response& response);
    void record(int status);

    Data body_;
    std::size_t cutAfter_;
    LoopbackHttpServer server_;
    mutable std::mutex mutex_;
    std::vector<int> statuses_;
};

} // namespace platform::testing
