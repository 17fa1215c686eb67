// Work on untrusted input runs in a child: what the input does to the code there (a crash, an
// abort, a loop, memory without end) comes back as a failure with its cause, and the program goes on.

#include "platform/ui/detail/HtmlDocument.h"
#include "platform/ui/detail/HtmlSandbox.h"

#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

using platform::detail::HtmlDocument;
using platform::detail::HtmlSandbox;

HtmlSandbox::Outcome inChild(const std::function<std::string()>& work, HtmlSandbox::Limits limits = {}) {
    return HtmlSandbox::run(work, HtmlSandbox::Isolation::childProcess, limits);
}

TEST(HtmlSandboxTest, AResultComesBackWholeHoweverLarge) {
    const std::string large(20 * 1024 * 1024, 'x'); // many times a pipe's buffer
    const auto outcome = inChild([&] { return large + "end"; });
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(*outcome.result, large + "end");
    EXPECT_EQ(inChild([] { return std::string(); }).result, std::string());
}

TEST(HtmlSandboxTest, AFaultInTheChildIsAFailureWithItsCause) {
    HtmlSandbox::Limits quick;
    quick.cpuSeconds = 1;
    quick.wallSeconds = 60; // the CPU limit ends a busy child long before
    const struct {
        const char* name;
        std::function<std::string()> work;
        HtmlSandbox::Limits limits;
        const char* cause;
    } cases[] = {
        {"a crash", [] { std::raise(SIGSEGV); return std::string("no"); }, {}, "crashed"},
        {"an abort", []() -> std::string { std::abort(); }, {}, "aborted"},
        {"a loop", [] { volatile unsigned long n = 0; for (;;) n = n + 1; return std::string(); }, quick, "CPU time"},
        {"a wait", [] { for (;;) pause(); return std::string(); }, {1, 1, std::size_t(1) << 30}, "ran out of time"},
        {"an exception", []() -> std::string { throw 42; }, {}, "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = inChild(c.work, c.limits);
        EXPECT_FALSE(outcome.result);
        EXPECT_NE(outcome.failure.find(c.cause), std::string::npos) << outcome.failure;
    }
}

// A child stuck without working (as on a lock held when it was forked) is forked again; one stuck
// every time fails as stalled, long before the wall-clock limit.
TEST(HtmlSandboxTest, AStuckChildIsForkedAgainAndOneAlwaysStuckFails) {
    platform::testing::ScratchFolder scratch;
    const std::string tries = scratch.file("tries");
    HtmlSandbox::Limits limits;
    limits.stallSeconds = 1;
    // Each child appends a byte; the first two wait for good, the third works.
    const auto third = inChild(
        [&] {
            std::ofstream(tries, std::ios::app) << 'x';
            if (std::filesystem::file_size(tries) < 3)
                for (;;)
                    pause();
            return std::string("done");
        },
        limits);
    ASSERT_TRUE(third.result) << third.failure;
    EXPECT_EQ(*third.result, "done");
    EXPECT_EQ(std::filesystem::file_size(tries), 3u);

    const auto start = std::chrono::steady_clock::now();
    const auto never = inChild([] { for (;;) pause(); return std::string(); }, limits);
    EXPECT_FALSE(never.result);
    EXPECT_EQ(never.failure, "stalled");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "waited for the wall clock";
}

TEST(HtmlSandboxTest, MemoryWithoutEndStopsTheChild) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TUFTIN_SANITIZED)
    GTEST_SKIP() << "a sanitized child has no memory limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitized child has no memory limit";
#endif
#endif
    HtmlSandbox::Limits small;
    small.memoryBytes = std::size_t(512) << 20;
    const auto outcome = inChild(
        [] {
            std::vector<std::vector<char>> blocks;
            for (;;)
                blocks.emplace_back(std::size_t(64) << 20, 'x');
            return std::string();
        },
        small);
    EXPECT_FALSE(outcome.result);
    EXPECT_NE(outcome.failure.find("memory"), std::string::npos) << outcome.failure;
}

TEST(HtmlSandboxTest, ChildThenInProcessRunsTheWorkHereOnlyAfterTheChildSucceeded) {
    int runsHere = 0;
    const auto outcome = HtmlSandbox::run(
        [&] {
            ++runsHere; // counted in this process only
            return std::string("done");
        },
        HtmlSandbox::Isolation::childThenInProcess, {});
    EXPECT_EQ(outcome.result, std::string("done"));
    EXPECT_EQ(runsHere, 1);
    int failedHere = 0;
    const auto failed = HtmlSandbox::run(
        [&]() -> std::string {
            std::abort();
            return std::to_string(++failedHere);
        },
        HtmlSandbox::Isolation::childThenInProcess, {});
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(failedHere, 0);
}

// A page gumbo's own assertion stops (Debian builds it with them) is unshowable: the program goes on.
TEST(HtmlSandboxTest, APageTheParserAbortsOnIsUnshowable) {
    const std::string html = "<table><svg><th><desc><template></template></table>";
    const auto prepared = HtmlDocument::preparedHtml(html);
    EXPECT_TRUE(prepared.unshowable);
    EXPECT_EQ(prepared.html.find("<svg"), std::string::npos);
    HtmlDocument page("<p>before</p>" + html, "file:///");
    EXPECT_TRUE(page.unshowable());
    EXPECT_FALSE(HtmlDocument::preparedHtml("<p>an ordinary page</p>").unshowable);
}

} // namespace
