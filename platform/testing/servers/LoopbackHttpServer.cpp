#include "platform/testing/servers/LoopbackHttpServer.h"

#include "platform/foundation/threads/RunLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::testing {

void HttpGate::wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    cv_.wait(lock, [this] { return open_ || permits_ > 0; });
    if (!open_)
        --permits_;
    --waiting_;
}

void HttpGate::release(int count) {
    {
        std::lock_guard lock(mutex_);
        permits_ += count;
    }
    cv_.notify_all();
}

void HttpGate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    cv_.notify_all();
}

int HttpGate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

LoopbackHttpServer::LoopbackHttpServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server_.set_socket_options([this](int socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = socket;
    });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop();
}

void LoopbackHttpServer::stop() {
    gate_.open();
    server_.stop();
    if (thread_.joinable())
        thread_.join();
}

LoopbackHttpServer::Handler LoopbackHttpServer::counted(const std::string& path, Handler handler) {
    auto& counter = hits_[path];
    if (!counter)
        counter = std::make_unique<std::atomic<int>>(0);
    std::atomic<int>* hits = counter.get();
    return [this, path, hits, handler = std::move(handler)](const httplib::Request& req,
                                                            httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            arrivals_.push_back(path);
            lastRequests_[path] = req;
        }
        ++*hits;
        ++totalHits_;
        // A test pumping the main loop looks at its predicate again.
        RunLoop::main().post([] {});
        handler(req, res);
    };
}

void LoopbackHttpServer::get(const std::string& path, Handler handler) {
    server_.Get(path, counted(path, std::move(handler)));
}

void LoopbackHttpServer::post(const std::string& path, Handler handler) {
    server_.Post(path, counted(path, std::move(handler)));
}

void LoopbackHttpServer::put(const std::string& path, Handler handler) {
    server_.Put(path, counted(path, std::move(handler)));
}

bool LoopbackHttpServer::start() {
    return start(0);
}

bool LoopbackHttpServer::start(int port) {
    if (port > 0)
        port_ = server_.bind_to_port("127.0.0.1", port) ? port : 0;
    else
        port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        return false;
    // The library listens with a backlog of 5: a burst of connections beyond it loses its SYNs
    // and waits a second for the retry. Listening again raises the backlog.
    ::listen(listenSocket_, SOMAXCONN);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing to a server whose accept loop has not begun, so the loop must be running
    // before anyone may stop it; the socket already listens, so this is a short wait.
    while (!server_.is_running())
        std::this_thread::yield();
    return true;
}

std::string LoopbackHttpServer::hostAndPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://" + hostAndPort() + path;
}

int LoopbackHttpServer::hits(const std::string& path) const {
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second->load();
}

std::vector<std::string> LoopbackHttpServer::arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

std::optional<httplib::Request> LoopbackHttpServer::lastRequest(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = lastRequests_.find(path);
    if (it == lastRequests_.end())
        return std::nullopt;
    return it->second;
}

int LoopbackHttpServer::closedPort() {
    // A port found free and closed again could be taken by a parallel test's server, which would
    // then answer what should fail; the socket is deliberately never closed.
    static const int port = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (fd < 0)
            return 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(fd);
            return 0;
        }
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
}

} // namespace platform::testing
