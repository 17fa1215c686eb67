#pragma once

// LoopbackHttpServer: an HTTP server on 127.0.0.1 at an ephemeral port for tests, with a task
// queue of 16 threads so that many held answers fit. Routes are added before start(); each counts
// its hits on arrival and wakes the main run loop, so a test pumping it sees the count move.
// Answers are held with the gate, never with sleeps; the destructor opens the gate and stops.
//
//   LoopbackHttpServer server;
//   server.get("/a", [&](const auto&, auto& res) { server.gate().wait(); res.set_content("ok", "text/plain");
//   }); server.start();
//   ... request server.url("/a") ...; server.gate().release();

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

// Holds handler threads until the test lets them go, one permit at a time or all at once.
class HttpGate {
public:
    void wait();
    void release(int count = 1);
    // Lets every held and later handler through.
    void open();
    int waiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int permits_ = 0;
    int waiting_ = 0;
    bool open_ = false;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    static constexpr int kThreads = 16;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Before start(). The path is matched exactly.
    void get(const std::string& path, Handler handler);
    void post(const std::string& path, Handler handler);
    void put(const std::string& path, Handler handler);
    // False when no port could be bound. The second form binds the given port (a restart of a
    // host on the port it had).
    bool start();
    bool start(int port);
    // Opens the gate and stops serving; the destructor does the same.
    void stop();

    int port() const { return port_; }
    // "127.0.0.1:<port>"
    std::string hostAndPort() const;
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;

    int hits(const std::string& path) const;
    int totalHits() const { return totalHits_.load(); }
    // Paths in the order their requests arrived.
    std::vector<std::string> arrivals() const;
    // The last request each path received.
    std::optional<httplib::Request> lastRequest(const std::string& path) const;

    HttpGate& gate() { return gate_; }
    httplib::Server& server() { return server_; }

    // A port nothing listens on and no other server can take while this process runs: a socket
    // bound to it and never listening is kept open, so connecting is refused at once. The same port
    // every call; thread-safe.
    static int closedPort();

private:
    Handler counted(const std::string& path, Handler handler);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    int listenSocket_ = -1;
    HttpGate gate_;
    std::map<std::string, std::unique_ptr<std::atomic<int>>> hits_; // filled before start
    std::atomic<int> totalHits_{0};
    mutable std::mutex mutex_; // guards arrivals_ and lastRequests_
    std::vector<std::string> arrivals_;
    std::map<std::string, httplib::Request> lastRequests_;
};

} // namespace platform::testing
