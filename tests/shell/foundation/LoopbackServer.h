#pragma once

// A cpp-httplib server on 127.0.0.1 at a free port, serving on its own thread for one test.
// Requests queue in the bound socket's backlog until the accept loop runs, so tests may send
// at once.

#include <httplib.h>

#include <string>
#include <thread>

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }

    // Call after the handlers are installed.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            return; // requests then fail, as against a closed port
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void stop() {
        if (!thread_.joinable())
            return;
        // stop() is ignored until the accept loop has started.
        while (!server_.is_running())
            std::this_thread::yield();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};
