// The page helper as a boundary for authority, not only for cost: a helper taken over by its page
// reaches nothing but its fonts, keeps only a few named variables of the program's environment,
// cannot raise the limits the program set on it, cannot read the program's memory, and is ended
// through its own handle, never by a pid that may name another process by then. Its limits end a
// page that spins or grows past them.

#include "tests/platform/web/PageViewTest.h"

#include "platform/core/Log.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/net/UrlError.h"
#include "platform/testing/ProcessStat.h"
#include "platform/testing/RepeatedText.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <sstream>

namespace {

// Never destroyed: a helper's reader thread may signal while the program's statics are torn down.
std::mutex& signalsMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<pid_t>& signalled() { // every pid this process passed to kill(), in order
    static auto* pids = new std::vector<pid_t>;
    return *pids;
}

} // namespace

// Every kill() of this test program is seen: the helpers' code must never send one to a helper
// that may have been reaped.
extern "C" int kill(pid_t pid, int signal) noexcept {
    {
        std::lock_guard lock(signalsMutex());
        signalled().push_back(pid);
    }
    return static_cast<int>(::syscall(SYS_kill, pid, signal));
}

namespace {

using namespace platform;
using platform::testing::runMainLoopUntil;

class ConfinedHelperTest : public platform::testing::PageViewTest {
protected:
    void TearDown() override {
        PageProcess::setLimitsForTesting(std::nullopt);
        PageViewTest::TearDown();
    }

    // Loads a short page from a file and answers its helper.
    pid_t showPage() {
        const std::string path = scratch.file("page.html");
        EXPECT_TRUE(FileSystem::writeTextAtomically(path, "<title>Page</title><p>The kitten repeats what it hears.</p>"));
        web->loadRequest(Url::fileUrl(path).absoluteString());
        loadDrawingFrames();
        EXPECT_EQ(loads->log, std::vector<std::string>{"finish"});
        const auto helpers = PageProcess::helpers();
        return helpers.empty() ? -1 : helpers.back();
    }
};

std::string procFile(pid_t pid, const std::string& name) {
    return FileSystem::readText("/proc/" + std::to_string(pid) + "/" + name).value_or("");
}

// "Max cpu time   12   12   seconds" -> {"12", "12"}
std::pair<std::string, std::string> limitOf(const std::string& limits, const std::string& name) {
    const auto at = limits.find(name);
    if (at == std::string::npos)
        return {};
    std::istringstream line(limits.substr(at + name.size(), limits.find('\n', at) - at - name.size()));
    std::pair<std::string, std::string> found;
    line >> found.first >> found.second;
    return found;
}

// A listening socket, as a server or the display would have.
struct Listening {
    int fd = -1;
    int port = 0;
    std::string path;
    explicit Listening(const std::string& unixPath = {}) : path(unixPath) {
        if (path.empty()) {
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof address;
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
            port = ntohs(address.sin_port);
        } else {
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            path.copy(address.sun_path, sizeof address.sun_path - 1);
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        ::listen(fd, 4);
    }
    ~Listening() { ::close(fd); }
};

// What a taken-over helper would try first, each from a program that took the helper's own
// confinement, as a child of a program that starts page helpers: all refused but reading a font.
TEST_F(ConfinedHelperTest, ATakenOverHelperReachesNothingButItsFonts) {
    showPage();
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE), 0) << "a program that starts helpers lets other processes read its memory";
    const std::string homeFile = scratch.file("Library-journal.plist");
    ASSERT_TRUE(FileSystem::writeTextAtomically(homeFile, "the store's journal"));
    Listening server, display(scratch.file("X0"));
    ASSERT_GT(server.port, 0);
    const auto probe = platform::testing::runCommand("exec " + platform::testing::quoted(LOCKDOWN_PROBE) + " " + platform::testing::quoted(homeFile) + " " +
                                                     std::to_string(server.port) + " " + platform::testing::quoted(display.path));
    ASSERT_EQ(probe.status, 0) << probe.output;
    const char* refused[] = {
        "read a file of the home", "write a file of the home", "make a file in the home", "connect to 127.0.0.1",
        "connect to the display", "read the program's memory", "read the program's environment",
        "read the program's memory directly", "trace the program", "start a process", "run a program",
        "raise a limit", "signal the program",
    };
    for (const char* attempt : refused)
        EXPECT_NE(probe.output.find(std::string("refused ") + attempt + "\n"), std::string::npos) << attempt << "\n" << probe.output;
    EXPECT_NE(probe.output.find("ALLOWED read a font\n"), std::string::npos) << probe.output;
    EXPECT_EQ(FileSystem::readText(homeFile).value_or(""), "the store's journal");
    EXPECT_FALSE(FileSystem::exists(homeFile + ".new"));
}

// Where the system cannot confine a helper (here: as on a kernel without Landlock), no page is
// read by it: the page says it cannot be shown, and the log says why.
TEST_F(ConfinedHelperTest, WhereTheSystemCannotConfineAHelperNoPageIsShownAndTheLogSaysWhy) {
    const std::string script = scratch.file("helper");
    ASSERT_TRUE(FileSystem::writeTextAtomically(script, "#!/bin/sh\nexec '" + std::string(LOCKDOWN_PROBE) +
                                                            "' --without-landlock '" + PageProcess::helperPath() +
                                                            "' \"$@\"\n"));
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    ::setenv("TUFTIN_PAGE_HELPER", script.c_str(), 1);
    PageProcess::setLimitsForTesting(PageProcess::limits()); // the warm helper goes
    std::vector<std::string> lines;
    const auto sink = Log::addSink([&](LogLevel, const std::string& text) { lines.push_back(text); });
    const std::string path = scratch.file("page.html");
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, "<title>Page</title><p>The kitten repeats what it hears.</p>"));
    web->loadRequest(Url::fileUrl(path).absoluteString());
    loadDrawingFrames();
    Log::removeSink(sink);
    ::unsetenv("TUFTIN_PAGE_HELPER");
    EXPECT_EQ(loads->log, std::vector<std::string>{"fail:" + std::to_string(UrlError::CannotParseResponse)});
    EXPECT_EQ(message(), WebView::kCannotShowMessage);
    std::string said;
    for (const auto& line : lines)
        said += line + "\n";
    EXPECT_NE(said.find("cannot be confined"), std::string::npos) << said;
    EXPECT_NE(said.find("Landlock"), std::string::npos) << said;
}

// The helper of a page, as the system shows it: confined, in "/" and a group of its own, with the
// variables fonts and the locale need and no other, and hard limits the same as its soft ones.
TEST_F(ConfinedHelperTest, APagesHelperIsConfinedWithFewVariablesAndLimitsItCannotRaise) {
    ::setenv("TUFTIN_TEST_SECRET", "the program's own", 1);
    const pid_t helper = showPage();
    ::unsetenv("TUFTIN_TEST_SECRET");
    ASSERT_GT(helper, 0);
    const std::string status = procFile(helper, "status");
    EXPECT_NE(status.find("NoNewPrivs:\t1\n"), std::string::npos) << status;
    EXPECT_NE(status.find("Seccomp:\t2\n"), std::string::npos) << status;
    const std::string environment = procFile(helper, "environ");
    std::istringstream variables(environment);
    std::string variable;
    const auto& kept = PageProcess::kept();
    while (std::getline(variables, variable, '\0')) {
        const std::string name = variable.substr(0, variable.find('='));
        EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << "the helper was given " << name;
    }
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(helper) + "/cwd"), "/");
    EXPECT_EQ(::getpgid(helper), helper);
    const std::string limits = procFile(helper, "limits");
    const auto cpu = limitOf(limits, "Max cpu time");
    EXPECT_NE(cpu.first, "unlimited") << limits;
    EXPECT_EQ(cpu.first, cpu.second) << limits;
    EXPECT_EQ(limitOf(limits, "Max core file size"), std::make_pair(std::string("0"), std::string("0"))) << limits;
#ifndef TUFTIN_SANITIZED
    const auto memory = limitOf(limits, "Max address space");
    EXPECT_NE(memory.first, "unlimited") << limits;
    EXPECT_EQ(memory.first, memory.second) << limits;
#endif
}

// A helper that ended on its own (here: killed from outside) is reaped by its reader; its page,
// closed afterwards, signals nothing: the pid may name another process of the user by then.
TEST_F(ConfinedHelperTest, AHelperEndedAndReapedIsNeverSignalledAgain) {
    const pid_t helper = showPage();
    ASSERT_GT(helper, 0);
    ASSERT_EQ(::syscall(SYS_kill, helper, SIGKILL), 0);
    const auto reaped = [&] {
        const auto helpers = PageProcess::helpers();
        return std::find(helpers.begin(), helpers.end(), helper) == helpers.end();
    };
    ASSERT_TRUE(platform::testing::waitUntil(reaped, 10));
    {
        std::lock_guard lock(signalsMutex());
        signalled().clear();
    }
    web->removeFromSuperview();
    web.reset();
    ASSERT_TRUE(helpersEnded());
    std::lock_guard lock(signalsMutex());
    for (const pid_t pid : signalled())
        EXPECT_TRUE(pid != helper && pid != -helper) << "a reaped helper's pid was signalled";
}

// The limits the program sets end the helper of a page that spins or grows past them: the page
// says it cannot be shown, and the log says why.
TEST_F(ConfinedHelperTest, TheLimitsEndAPageThatSpinsOrGrowsPastThem) {
    struct Case {
        const char* name;
        const char* why;
    };
    const PageLimits usual = PageProcess::limits();
    // What a helper takes at rest, read off one: the limit on memory is that and a little more.
    const pid_t resting = showPage();
    std::size_t restingBytes = 0;
    {
        std::istringstream status(procFile(resting, "status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0)
                restingBytes = std::stoul(line.substr(7)) * 1024;
    }
    ASSERT_GT(restingBytes, 0u);
    // And the CPU it took to start, warm up and show an ordinary page on this machine and build (a
    // sanitizer's slowness included): the page that spins is given a second more, a fraction of
    // what it takes.
    const auto restingStat = platform::testing::processStat(resting);
    ASSERT_TRUE(restingStat);
    const double restingCpu = restingStat->cpuSeconds();
    // 20,000 small floats take half a minute of CPU (each is placed against those before it), far
    // past a second more than an ordinary page, also in the fastest build on a fast machine; 8 MB
    // of paragraphs take a helper some hundreds of megabytes.
    std::string grows = "<title>Article</title>";
    for (int i = 0; grows.size() < WebView::kMaxDocumentBytes - 1000; ++i)
        grows += "<p>Paragraph " + std::to_string(i) + ": the kitten listens and repeats what it heard.</p>";
    const std::string spins = "<style>i{float:left;width:3px;height:1px}</style>" +
                              platform::testing::repeated("<i>x</i>", 20'000);
    for (const Case& c : {Case{"spins", "ran out of CPU time"}, Case{"grows", "ran out of memory"}}) {
        SCOPED_TRACE(c.name);
#ifdef TUFTIN_SANITIZED
        if (std::string(c.name) == "grows")
            continue; // a sanitizer reserves terabytes: no limit on the address space
#endif
        PageLimits limits = usual;
        if (std::string(c.name) == "spins")
            limits.cpuSeconds = std::ceil(restingCpu) + 1;
        else
            limits.memoryBytes = restingBytes + (32u << 20);
        PageProcess::setLimitsForTesting(limits);
        std::vector<std::string> lines;
        const auto sink = Log::addSink([&](LogLevel, const std::string& text) { lines.push_back(text); });
        const std::string path = scratch.file(std::string(c.name) + ".html");
        ASSERT_TRUE(FileSystem::writeTextAtomically(path, std::string(c.name) == "spins" ? spins : grows));
        loads->log.clear();
        web->loadRequest(Url::fileUrl(path).absoluteString());
        loadDrawingFrames();
        Log::removeSink(sink);
        EXPECT_EQ(loads->log, std::vector<std::string>{"fail:" + std::to_string(UrlError::CannotParseResponse)});
        EXPECT_EQ(message(), WebView::kCannotShowMessage);
        std::string said;
        for (const auto& line : lines)
            said += line + "\n";
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
    }
}

} // namespace
