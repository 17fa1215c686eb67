// The web view's movie player: a page's movie at a file: address plays where it lies; one at an
// http address is fetched into the home's tmp folder first and removed with the playback; an error
// answer plays nothing. The movie fills its box, and its end is told.

#include "OverlayFixture.h"

#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/media/WebMoviePlayer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/ui/views/ImageView.h"

#include <filesystem>

namespace {

using platform::Rect;
using platform::testing::runMainLoopUntil;

class WebMoviePlayerTest : public OverlayFixture {
protected:
    // The movie's view, once the player has put one into the box.
    std::shared_ptr<platform::ImageView> movieIn(const std::shared_ptr<platform::View>& box) const {
        for (const auto& sub : box->subviews())
            if (auto view = std::dynamic_pointer_cast<platform::ImageView>(sub))
                return view;
        return nullptr;
    }
    static std::size_t filesIn(const std::string& folder) {
        std::error_code ec;
        std::size_t count = 0;
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++count;
        return count;
    }

    platform::WebMoviePlayer player;
    std::shared_ptr<platform::View> box = platform::View::create(Rect::make(0, 0, 120, 90));
    int ended = 0;
    std::function<void()> onEnded = [this] { ++ended; };
};

} // namespace

TEST_F(WebMoviePlayerTest, AFileMoviePlaysInItsBoxAndTellsItsEnd) {
    auto playback = player.play(platform::Url::fileUrl(tutorialPath()).absoluteString(), box, onEnded);
    ASSERT_TRUE(playback);
    const auto movie = movieIn(box);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->frame(), box->bounds());
    EXPECT_NE(movie->image(), nullptr);
    runFor(4.9);
    EXPECT_EQ(ended, 0);
    runFor(0.2);
    EXPECT_EQ(ended, 1);
    playback.reset();
    EXPECT_EQ(movieIn(box), nullptr) << "dropped, the movie leaves the box";
    EXPECT_EQ(player.play("ftp://example.invalid/m.mp4", box, onEnded), nullptr);
}

TEST_F(WebMoviePlayerTest, AnHttpMovieIsFetchedIntoTmpFirstAndRemovedWithThePlayback) {
    const auto bytes = platform::FileSystem::readFile(tutorialPath());
    ASSERT_TRUE(bytes);
    platform::testing::LoopbackHttpServer server;
    // Each answer closes its connection: the server stops without waiting on an idle one.
    server.get("/m.mp4", [&](const auto&, auto& res) {
        res.set_header("Connection", "close");
        res.set_content(std::string(bytes->begin(), bytes->end()), "video/mp4");
    });
    server.get("/gone.mp4", [](const auto&, auto& res) {
        res.set_header("Connection", "close");
        res.status = 404;
        res.set_content("no such movie", "text/plain");
    });
    ASSERT_TRUE(server.start());
    const std::string tmp = platform::Sandbox::temporaryPath();
    const std::size_t before = filesIn(tmp);

    auto playback = player.play(server.url("/m.mp4"), box, onEnded);
    ASSERT_TRUE(playback);
    EXPECT_EQ(movieIn(box), nullptr) << "nothing plays before the movie is in";
    ASSERT_TRUE(runMainLoopUntil([&] { return movieIn(box) != nullptr; }));
    EXPECT_EQ(server.hits("/m.mp4"), 1);
    EXPECT_EQ(filesIn(tmp), before + 1);
    runFor(5.1);
    EXPECT_EQ(ended, 1);
    playback.reset();
    EXPECT_EQ(filesIn(tmp), before) << "the fetched movie goes with its playback";
    EXPECT_EQ(movieIn(box), nullptr);

    // An error answer plays nothing and keeps nothing.
    auto gone = player.play(server.url("/gone.mp4"), box, onEnded);
    ASSERT_TRUE(gone);
    ASSERT_TRUE(runMainLoopUntil([&] { return server.hits("/gone.mp4") == 1; }));
    runMainLoopUntil([] { return false; }, 0.2);
    EXPECT_EQ(movieIn(box), nullptr);
    EXPECT_EQ(filesIn(tmp), before);
}
