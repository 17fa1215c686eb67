// The layout worker answers only the newest request, with a copy laid out as the page would be at
// once, takes turns with the copy it is given back, and lets go at once when dropped mid-parse: its
// answer is never told and its thread ends on its own.

#include "platform/ui/detail/HtmlLayoutWorker.h"

#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/detail/HtmlDocument.h"

#include "tests/platform/web/PagePixels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace platform;
using namespace platform::detail;

constexpr const char* kBase = "file:///pages/";

std::string longPage() {
    std::string html = "<body style='margin:0'><p><img src='a.png'></p><p><img src='b.png'></p>";
    while (html.size() < 80 * 1024)
        html += "<p>The kitten listens, waits for a pause and <b>repeats</b> what it heard.</p>";
    return html + "</body>";
}

// The worker takes a moment after handing an answer over to tell of it and let go of its
// background activity: asked again until it has (for at most 20 s).
bool eventually(const std::function<bool()>& holds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holds() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return holds();
}

std::optional<HtmlLayoutWorker::Result> waitForAnswer(HtmlLayoutWorker& worker) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (auto done = worker.take())
            return done;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

std::shared_ptr<Image> screenOf(HtmlDocument& page) {
    Context context(Size{320, 480}, 2);
    page.draw(context, Rect::make(0, 0, 320, 480));
    return context.takeImage();
}

TEST(HtmlLayoutWorkerTest, TheNewestRequestIsAnsweredLikeALayoutAtOnceAndTheTwoCopiesTakeTurns) {
    const std::string html = longPage();
    const auto tall = Image::filled(3, 100, Color::rgba(1, 0, 0));
    const auto wide = Image::filled(200, 30, Color::rgba(0, 0, 1));
    std::atomic<int> told{0};
    HtmlLayoutWorker worker(std::make_shared<const std::string>(html), kBase, {}, [&] { ++told; });
    worker.request({{{"file:///pages/a.png", tall}}, 320, 480});
    const auto newest = worker.request({{{"file:///pages/a.png", tall}, {"file:///pages/b.png", wide}}, 320, 480});
    // The first request may be answered before the second comes in; the last answer is the newest.
    auto done = waitForAnswer(worker);
    ASSERT_TRUE(done);
    if (done->serial != newest)
        done = waitForAnswer(worker);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->serial, newest);
    EXPECT_FALSE(worker.busy());
    EXPECT_TRUE(eventually([] { return BackgroundActivity::isIdle(); }))
        << "a told answer holds no background activity";

    HtmlDocument atOnce(html, kBase);
    atOnce.setImage("file:///pages/a.png", tall);
    atOnce.setImage("file:///pages/b.png", wide);
    EXPECT_EQ(done->size, atOnce.layout(320, 480));
    EXPECT_EQ(done->document->size(), done->size);
    EXPECT_FALSE(done->document->needsLayout());
    EXPECT_EQ(platform::testing::differingPixels(*screenOf(*done->document), *screenOf(atOnce)), 0);

    // The copy it answered with goes on screen; the one shown before is given back for the next.
    auto shown = std::make_shared<HtmlDocument>(html, kBase);
    shown->layout(320, 480);
    const HtmlDocument* given = shown.get();
    worker.recycle(std::exchange(shown, done->document));
    worker.request({{{"file:///pages/a.png", nullptr}, {"file:///pages/b.png", wide}}, 300, 480});
    auto next = waitForAnswer(worker);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->document.get(), given);
    HtmlDocument narrow(html, kBase);
    narrow.setImage("file:///pages/a.png", nullptr);
    narrow.setImage("file:///pages/b.png", wide);
    EXPECT_EQ(next->size, narrow.layout(300, 480));
}

TEST(HtmlLayoutWorkerTest, DroppedWhileRequestsWaitOrRunItLetsGoOfTheBackgroundActivity) {
    const std::string html = longPage();
    for (const int pause : {0, 5, 40}) {
        std::atomic<int> told{0};
        {
            HtmlLayoutWorker worker(std::make_shared<const std::string>(html), kBase, {}, [&] { ++told; });
            worker.request({{}, 320, 480});
            worker.request({{}, 310, 480});
            EXPECT_FALSE(BackgroundActivity::isIdle());
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
        EXPECT_TRUE(BackgroundActivity::isIdle()) << "after " << pause << " ms";
        EXPECT_LE(told.load(), 2);
    }
    EXPECT_TRUE(HtmlLayoutWorker::waitForThreads(20));
}

// A page whose style takes the engine seconds (a selector that fails late, tried against every
// ancestor of 60 nested blocks): dropping its worker returns at once, nothing is told after, and
// the thread, left to finish alone, is counted until it ends.
TEST(HtmlLayoutWorkerTest, DroppedMidParseItReturnsAtOnceAndTellsNothing) {
    // 3 MB of paragraphs to the page's budget: a second or more of work within every bound.
    std::string html;
    while (html.size() < 3'000'000)
        html += "<p>a";
    auto told = std::make_shared<std::atomic<int>>(0);
    const auto before = std::chrono::steady_clock::now();
    {
        HtmlLayoutWorker worker(std::make_shared<const std::string>(html), kBase, {}, [told] { ++*told; });
        worker.request({{}, 320, 480});
        ASSERT_TRUE(eventually([] { return HtmlLayoutWorker::threadsWorking() > 0; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double dropped = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    std::printf("dropping the worker mid-parse took %.3f s\n", dropped);
    EXPECT_LT(dropped, 2.0) << "the drop waited for the parse";
    EXPECT_TRUE(BackgroundActivity::isIdle());
    // The process must not end under the thread: litehtml's static state goes at exit.
    EXPECT_TRUE(HtmlLayoutWorker::waitForThreads(600));
    EXPECT_EQ(told->load(), 0) << "an answer was told to a dropped worker";
}

TEST(HtmlLayoutWorkerTest, ADisposedDocumentIsTakenApartOnAThreadOfItsOwn) {
    auto page = std::make_shared<HtmlDocument>(longPage(), kBase);
    page->layout(320, 480);
    std::weak_ptr<HtmlDocument> watched = page;
    HtmlLayoutWorker::dispose(std::move(page));
    EXPECT_TRUE(eventually([&] { return watched.expired(); }));
    // The thread outlives the last reference while it takes the page apart.
    EXPECT_TRUE(HtmlLayoutWorker::waitForThreads(600));
}

} // namespace
