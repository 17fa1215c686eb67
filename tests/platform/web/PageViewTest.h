#pragma once

// PageViewTest: a web view of a phone's screen in the window, for tests of pages as a user meets
// them: a load is turned through the main loop with the window drawn after every turn, as the
// program draws its frames; every page's helper must have ended once its view has gone.

#include "platform/graphics/Image.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ThreadCpuTime.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/WebView.h"
#include "platform/ui/web/PageProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

// How each load ended: "finish" or "fail:CODE".
class Loads : public WebViewDelegate {
public:
    void webViewDidFinishLoad(WebView&) override { log.push_back("finish"); }
    void didFailLoadWithError(WebView&, const Error& e) override { log.push_back("fail:" + std::to_string(e.code)); }
    bool ended() const { return !log.empty(); }
    std::vector<std::string> log;
};

// Pixels of an area that are not white, every fourth point.
inline int inkIn(const Image& image, const Rect& box) {
    int count = 0;
    for (double y = box.minY(); y < box.maxY(); y += 4)
        for (double x = box.minX(); x < box.maxX(); x += 4) {
            const std::uint32_t p =
                image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
            count += (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 600) ? 1 : 0;
        }
    return count;
}

class PageViewTest : public UiTest {
protected:
    using Seconds = std::chrono::duration<double>;

    void SetUp() override {
        UiTest::SetUp();
        web = WebView::create(Rect::make(0, 0, 320, 480));
        web->setDelegate(loads);
        window()->addSubview(web);
    }
    void TearDown() override {
        if (web)
            web->removeFromSuperview();
        web.reset();
        // Every helper ends with its page.
        EXPECT_TRUE(helpersEnded());
        UiTest::TearDown();
    }

    static bool helpersEnded(double seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + Seconds(seconds);
        while (PageProcess::running() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return PageProcess::running() == 0;
    }

    // Turns the main loop and draws the window after each turn until the load ended (at most
    // `seconds`); answers the main thread's CPU time for its longest turn with its frame, which a
    // busy machine does not stretch.
    double loadDrawingFrames(double seconds = 300) {
        double longest = 0;
        const auto end = std::chrono::steady_clock::now() + Seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const double start = threadCpuSeconds();
            const bool ended = runMainLoopUntil([&] { return loads->ended(); }, 0.01);
            Compositor::renderView(*window(), 2);
            longest = std::max(longest, threadCpuSeconds() - start);
            if (ended && loads->ended())
                break;
        }
        return longest;
    }

    std::string message() { return web->messageLabel()->isHidden() ? "" : web->messageLabel()->text(); }

    ScratchFolder scratch;
    std::shared_ptr<Loads> loads = std::make_shared<Loads>();
    std::shared_ptr<WebView> web;
};

} // namespace platform::testing
