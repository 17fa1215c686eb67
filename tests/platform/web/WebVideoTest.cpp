// A page's <video> in the web view: a black box at its place with a play button, which hands the
// movie's address and the box to the installed player; the button comes back when the movie ends,
// a page from the network plays no file, and a new page stops the movies of the one it replaces.

#include "platform/ui/views/WebView.h"

#include "platform/foundation/Services.h"
#include "platform/foundation/data/Url.h"
#include "platform/graphics/Image.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/UiTest.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/WebVideoPlayer.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace platform;
using platform::testing::runMainLoopUntil;

class Finished : public WebViewDelegate {
public:
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    int finished = 0;
};

// Records what it is asked to play; answers a playback object unless told not to.
class RecordingPlayer : public WebVideoPlayer {
public:
    struct Play {
        std::string url;
        std::weak_ptr<View> box;
        std::function<void()> ended;
        std::weak_ptr<void> playback;
    };
    std::shared_ptr<void> play(const std::string& url, const std::shared_ptr<View>& box,
                               std::function<void()> ended) override {
        auto playback = answers ? std::make_shared<int>(0) : nullptr;
        plays.push_back({url, box, std::move(ended), playback});
        return playback;
    }
    std::vector<Play> plays;
    bool answers = true;
};

// The first Button of a view's tree, depth first, as the gallery's row finds it.
std::shared_ptr<Button> firstButton(const std::shared_ptr<View>& view) {
    const View& v = *view;
    if (typeid(v) == typeid(Button))
        return std::static_pointer_cast<Button>(view);
    for (const auto& sub : view->subviews())
        if (auto button = firstButton(sub))
            return button;
    return nullptr;
}

class WebVideoTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Services::install<WebVideoPlayer>(player);
        web = WebView::create(Rect::make(0, 0, 320, 480));
        web->setDelegate(delegate);
        window()->addSubview(web);
    }
    void TearDown() override {
        web->removeFromSuperview();
        web.reset();
        UiTest::TearDown();
    }
    bool load(const std::function<void()>& start) {
        const int before = delegate->finished;
        start();
        return runMainLoopUntil([&] { return delegate->finished > before; });
    }
    static std::shared_ptr<Button> buttonOf(const std::shared_ptr<View>& box) {
        for (const auto& sub : box->subviews())
            if (auto button = std::dynamic_pointer_cast<Button>(sub))
                return button;
        return nullptr;
    }

    std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
    std::shared_ptr<Finished> delegate = std::make_shared<Finished>();
    std::shared_ptr<WebView> web;
};

TEST_F(WebVideoTest, EachVideoIsABlackBoxWhosePlayButtonPlaysItsMovieUntilItEnds) {
    platform::testing::ScratchFolder folder;
    const std::string base = Url::fileUrl(folder.path().string() + "/").absoluteString();
    ASSERT_TRUE(load([&] {
        web->loadHTMLString("<body style=\"margin:0\"><video src=\"movie.mp4\" "
                            "style=\"display:block;width:200px;height:120px\"></video><p style=\"margin:0;"
                            "height:30px\">Between</p><video style=\"display:block;width:100px;height:80px\">"
                            "<source src=\"http://127.0.0.1:9/b.mp4\"></video></body>",
                            base);
    }));
    const auto boxes = web->videoBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->frame(), Rect::make(0, 0, 200, 120));
    EXPECT_EQ(boxes[1]->frame(), Rect::make(0, 150, 100, 80));
    // The black box shows in the window, its button in the middle.
    const auto shot = Compositor::renderView(*window(), 1);
    EXPECT_EQ(shot->pixelAt(10, 10) & 0xffffff, 0u);
    auto button = buttonOf(boxes[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(firstButton(web), button) << "the page's first button is its first video's";
    EXPECT_NEAR(button->center().x, 100, 0.5);
    EXPECT_NEAR(button->center().y, 60, 0.5);

    button->sendActionsForControlEvents(ControlEvent::touchUpInside);
    ASSERT_EQ(player->plays.size(), 1u);
    EXPECT_EQ(player->plays[0].url, base + "movie.mp4");
    EXPECT_EQ(player->plays[0].box.lock(), boxes[0]);
    EXPECT_TRUE(button->isHidden()) << "playing, the button gives way to the movie";
    player->plays[0].ended();
    EXPECT_FALSE(button->isHidden()) << "at the end the button is back";
    EXPECT_FALSE(player->plays[0].playback.expired());

    buttonOf(boxes[1])->sendActionsForControlEvents(ControlEvent::touchUpInside);
    ASSERT_EQ(player->plays.size(), 2u);
    EXPECT_EQ(player->plays[1].url, "http://127.0.0.1:9/b.mp4") << "the first <source>";

    // Another page: the boxes go, and their movies stop.
    ASSERT_TRUE(load([&] { web->loadHTMLString("<p>No movie</p>", base); }));
    EXPECT_TRUE(web->videoBoxes().empty());
    EXPECT_TRUE(player->plays[0].playback.expired());
    EXPECT_TRUE(player->plays[1].playback.expired());
}

TEST_F(WebVideoTest, APageFromTheNetworkPlaysNoFileAndAMovieThatCannotPlayKeepsItsButton) {
    platform::testing::LoopbackHttpServer server;
    server.get("/page.html", [](const auto&, auto& res) {
        res.set_content("<body style=\"margin:0\"><video src=\"file:///etc/hostname\" style=\"display:block;"
                        "width:100px;height:50px\"></video><video src=\"/m.mp4\" style=\"display:block;"
                        "width:100px;height:50px\"></video></body>",
                        "text/html");
    });
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(load([&] { web->loadRequest(server.url("/page.html")); }));
    const auto boxes = web->videoBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    buttonOf(boxes[0])->sendActionsForControlEvents(ControlEvent::touchUpInside);
    EXPECT_TRUE(player->plays.empty()) << "a file is out of a network page's reach";
    EXPECT_FALSE(buttonOf(boxes[0])->isHidden());

    player->answers = false; // a movie the player cannot play
    buttonOf(boxes[1])->sendActionsForControlEvents(ControlEvent::touchUpInside);
    ASSERT_EQ(player->plays.size(), 1u);
    EXPECT_EQ(player->plays[0].url, server.url("/m.mp4"));
    EXPECT_FALSE(buttonOf(boxes[1])->isHidden());

    // Without a player the box stays black with its button.
    Services::reset();
    player->answers = true;
    buttonOf(boxes[1])->sendActionsForControlEvents(ControlEvent::touchUpInside);
    EXPECT_EQ(player->plays.size(), 1u);
    EXPECT_FALSE(buttonOf(boxes[1])->isHidden());
}

} // namespace
