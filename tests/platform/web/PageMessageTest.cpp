// Messages between the program and a page helper over a stream socket. The program sends a request
// itself, as far as the socket takes it without waiting, and its writer thread sends the rest: the
// helper must read the same message whole, however the socket cut it.

#include "platform/ui/web/PageProtocol.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::PageMessage;
using platform::PageMessageKind;

struct Sockets {
    int program = -1, helper = -1;
    Sockets() {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        program = fds[0];
        helper = fds[1];
        // A small buffer, so a page's body does not fit in it.
        const int bytes = 4096;
        ::setsockopt(program, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
        ::setsockopt(helper, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    ~Sockets() {
        if (program >= 0)
            ::close(program);
        if (helper >= 0)
            ::close(helper);
    }
};

std::shared_ptr<const std::string> pageOf(std::size_t bytes) {
    std::string page(bytes, ' ');
    for (std::size_t i = 0; i < bytes; ++i)
        page[i] = static_cast<char>('a' + i * 7 % 26);
    return std::make_shared<const std::string>(std::move(page));
}

TEST(PageMessageTest, AMessageSentInPartsNowAndLaterIsReadWhole) {
    struct Case {
        const char* name;
        std::size_t body;
    };
    for (const Case& c : {Case{"small: all of it goes now", 100}, Case{"a page larger than the socket's buffer", 1 << 20}}) {
        SCOPED_TRACE(c.name);
        Sockets sockets;
        const PageMessage sent = platform::encodePage(platform::PageOpen{"file:///page.html", platform::PageBody::of(pageOf(c.body))}, 42);
        const auto now = platform::writePageMessageNow(sockets.program, sent);
        ASSERT_TRUE(now.has_value());
        ASSERT_LE(*now, platform::pageMessageBytes(sent));
        if (c.body > 4096) {
            EXPECT_LT(*now, platform::pageMessageBytes(sent)) << "the socket took more than it holds";
        }
        // The rest goes while the helper reads.
        auto reader = std::async(std::launch::async,
                                 [&] { return platform::readPageMessage(sockets.helper); });
        ASSERT_TRUE(platform::writePageMessage(sockets.program, sent, *now));
        const auto read = reader.get();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->kind, PageMessageKind::open);
        EXPECT_EQ(read->serial, 42u);
        const auto open = platform::decodePage<platform::PageOpen>(read->payload);
        ASSERT_TRUE(open.has_value());
        EXPECT_EQ(open->url, "file:///page.html");
        EXPECT_TRUE(open->bytes.bytes() == *sent.body);
    }
}

TEST(PageMessageTest, AHelperThatEndedIsABrokenConnectionNotASignal) {
    Sockets sockets;
    ::close(sockets.helper);
    sockets.helper = -1;
    const PageMessage sent = platform::encodePage(platform::PageLayoutRequest{320, 480, true}, 1);
    EXPECT_FALSE(platform::writePageMessageNow(sockets.program, sent).has_value());
    EXPECT_FALSE(platform::writePageMessage(sockets.program, sent));
}

} // namespace
