/*
 * Answers status questions with a fresh netlink dump and reports changes from a separate watcher
 * thread. A question goes from defaultRoutes, which filters the dump through parseDefaultRoute, to
 * statusForRoutes, which picks the route that counts. The watcher looks at no message contents: it
 * tells the listeners that something moved and leaves it to them to ask again. Its thread polls
 * two descriptors that stopWatching may close only after it has woken and joined the thread.
 */
#include "platform/net/LinuxReachabilityBackend.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Owns one descriptor, with -1 meaning none. Assignment swaps, so the old descriptor is closed
// when the moved-from temporary dies.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Reads the attributes of one route message into `route`; false when it is not a unicast default
// route of the main table.
bool parseDefaultRoute(const nlmsghdr* header, LinuxReachabilityBackend::DefaultRoute& route) {
    const auto* message = static_cast<const rtmsg*>(NLMSG_DATA(header));
    if (message->rtm_family != AF_INET || message->rtm_dst_len != 0 || message->rtm_type != RTN_UNICAST)
        return false;
    // rtm_table has 8 bits; RTA_TABLE, when present, replaces it with the full table number.
    std::uint32_t table = message->rtm_table;
    int interfaceIndex = 0;
    int length = static_cast<int>(RTM_PAYLOAD(header));
    for (const rtattr* attribute = RTM_RTA(message); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        switch (attribute->rta_type) {
        case RTA_TABLE:
            std::memcpy(&table, RTA_DATA(attribute), sizeof table);
            break;
        case RTA_OIF:
            std::memcpy(&interfaceIndex, RTA_DATA(attribute), sizeof interfaceIndex);
            break;
        case RTA_PRIORITY:
            std::memcpy(&route.metric, RTA_DATA(attribute), sizeof route.metric);
            break;
        // A route with several next hops is represented by its first one, unless an outgoing
        // interface was already read.
        case RTA_MULTIPATH:
            if (interfaceIndex == 0 && RTA_PAYLOAD(attribute) >= sizeof(rtnexthop))
                interfaceIndex = static_cast<const rtnexthop*>(RTA_DATA(attribute))->rtnh_ifindex;
            break;
        default:
            break;
        }
    }
    if (table != RT_TABLE_MAIN)
        return false;
    // An interface that has gone by now leaves the name empty; the route still counts, and as
    // Wifi.
    std::array<char, IF_NAMESIZE> name{};
    if (interfaceIndex > 0 && ::if_indextoname(static_cast<unsigned>(interfaceIndex), name.data()))
        route.interfaceName = name.data();
    return true;
}

} // namespace

struct LinuxReachabilityBackend::Watcher {
    Fd netlink;
    Fd wake{::eventfd(0, EFD_CLOEXEC)};
    std::thread thread;
};

LinuxReachabilityBackend::LinuxReachabilityBackend() = default;

LinuxReachabilityBackend::~LinuxReachabilityBackend() {
    // A thread still running after this would use a destroyed object, and destroying a joinable
    // std::thread ends the program.
    stopWatching();
}

std::optional<std::vector<LinuxReachabilityBackend::DefaultRoute>> LinuxReachabilityBackend::defaultRoutes() {
    Fd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!fd)
        return std::nullopt;
    struct {
        nlmsghdr header;
        rtmsg message;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.message.rtm_family = AF_INET;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd.get(), &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) < 0)
        return std::nullopt;

    std::vector<DefaultRoute> routes;
    alignas(nlmsghdr) std::array<char, 16384> buffer;
    // The answer may span several datagrams and is complete only at NLMSG_DONE; a failure before
    // that discards the routes gathered, so a partial list is never returned.
    while (true) {
        ssize_t received = ::recv(fd.get(), buffer.data(), buffer.size(), 0);
        if (received <= 0)
            return std::nullopt;
        auto length = static_cast<unsigned>(received);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type == NLMSG_DONE)
                return routes;
            if (header->nlmsg_type == NLMSG_ERROR)
                return std::nullopt;
            DefaultRoute route;
            if (header->nlmsg_type == RTM_NEWROUTE && parseDefaultRoute(header, route))
                routes.push_back(std::move(route));
        }
    }
}

NetworkStatus LinuxReachabilityBackend::statusForRoutes(const std::vector<DefaultRoute>& routes) {
    // With eth0 at metric 100 and wwan0 at 700 the result is Wifi; without eth0 it is Cellular.
    // Equal metrics go to the route listed first.
    auto preferred = std::ranges::min_element(routes, {}, &DefaultRoute::metric);
    if (preferred == routes.end())
        return NetworkStatus::None;
    return preferred->interfaceName.starts_with("wwan") ? NetworkStatus::Cellular : NetworkStatus::Wifi;
}

NetworkStatus LinuxReachabilityBackend::currentStatus() {
    auto routes = defaultRoutes();
    return routes ? statusForRoutes(*routes) : NetworkStatus::None;
}

void LinuxReachabilityBackend::startWatching() {
    auto watcher = std::make_unique<Watcher>();
    watcher->netlink = Fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
    // On failure watcher_ stays empty: no changes are reported and stopWatching does nothing,
    // while currentStatus still works through a socket of its own.
    if (!watcher->netlink || !watcher->wake)
        return;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (::bind(watcher->netlink.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) < 0)
        return;
    // The thread gets plain numbers because watcher_ is assigned only after it has started.
    int netlinkFd = watcher->netlink.get();
    int wakeFd = watcher->wake.get();
    watcher->thread = std::thread([this, netlinkFd, wakeFd] {
        std::array<char, 8192> buffer;
        while (true) {
            std::array<pollfd, 2> fds{{{netlinkFd, POLLIN, 0}, {wakeFd, POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            bool any = false;
            // Empties the queue, so a burst gives one notification. This needs the non-blocking
            // socket: a blocking one would hang here, deaf to the wake descriptor.
            while (::recv(netlinkFd, buffer.data(), buffer.size(), 0) > 0)
                any = true;
            if (any)
                notifyListeners();
        }
    });
    watcher_ = std::move(watcher);
}

void LinuxReachabilityBackend::stopWatching() {
    if (!watcher_)
        return;
    // The write makes the wake descriptor readable, which ends the unlimited poll. The watcher
    // thread must not come here, since it cannot join itself.
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(watcher_->wake.get(), &one, sizeof one);
    if (watcher_->thread.joinable())
        watcher_->thread.join();
    watcher_.reset();
}

} // namespace platform
