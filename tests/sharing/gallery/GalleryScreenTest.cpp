// The gallery page: opening and closing, tabs, rows, the player, votes, the report hold and the
// promotion.

#include "GalleryFixture.h"

#include "sharing/gallery/GalleryNames.h"
#include "sharing/gallery/MediaInfoTableViewCell.h"
#include "sharing/gallery/MediaListTableView.h"
#include "sharing/gallery/MediaPreviewViewController.h"
#include "sharing/gallery/QZMediaSegmentedControl.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Services.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/testing/servers/DemoSite.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/WebVideoPlayer.h"

#include <algorithm>

namespace gallery_test {
namespace {

// The scene's part: it pops the gallery when told.
class Opener : public MediaPreviewViewControllerDelegate {
public:
    // Counts the call even when the navigation controller is gone. The weak pointer keeps the
    // opener from holding a controller that the test has already let go.
    void closeMediaView() override {
        ++closed;
        if (auto navigation = nav.lock())
            navigation->popViewControllerAnimated(true);
    }
    int closed = 0;
    std::weak_ptr<platform::NavigationController> nav;
};

class GalleryScreenTest : public GalleryFixture {
protected:
    // The page and its controllers go first, while the shared lists and services they use still
    // exist; the base class resets those afterwards. The endpoints are global, so an address set
    // by one test must not reach the next.
    void TearDown() override {
        platform::ServiceEndpoints::resetForTesting();
        gallery.reset();
        navigation.reset();
        window()->setRootViewController(nullptr);
        GalleryFixture::TearDown();
    }

    // Opens the gallery over a plain root, as the scene does.
    void open(bool animated) {
        auto root = platform::ViewController::create();
        navigation = platform::NavigationController::create(root);
        // With the bar hidden the page has the whole 320 by 568 screen, which the frames checked
        // below count on.
        navigation->setNavigationBarHidden(true);
        window()->setRootViewController(navigation);
        // Set before the push, so that the delegate can pop the page as soon as it is told to
        // close.
        opener->nav = navigation;
        gallery = MediaPreviewViewController::initWithDelegate(opener);
        navigation->pushViewController(gallery, animated);
        // This second lets the push finish and counts towards the gallery's three-second wait
        // before closing.
        runFor(1.0);
        // As the window's next frame would: the rows in view get their cells.
        window()->layoutIfNeeded();
    }
    std::shared_ptr<MediaListTableView> table() const { return gallery->mediaTableViewController(); }
    std::shared_ptr<MediaInfoTableViewCell> cell(int row) const {
        // Cells are made during layout, so a row has none to return until this has run.
        table()->layoutIfNeeded();
        return table()->mediaCellAt(row);
    }
    // Selects a row as a tap does and lets its player load.
    std::shared_ptr<MediaInfoTableViewCell> play(int row) {
        // A row further down gets its cell only when it is scrolled into view and laid out, so
        // both come before the selection. Selecting from code does not tell the table's delegate,
        // so the handler a tap would reach is called by hand.
        table()->scrollToRowAtIndexPath({0, row}, false);
        table()->layoutIfNeeded();
        table()->selectRowAtIndexPath({0, row}, false);
        table()->didSelectRowAtIndexPath(*table(), {0, row});
        runUntilIdle();
        return cell(row);
    }
    // The tabs react to the finger going down, unlike the vote buttons, which wait for it to lift.
    void tab(int index) { gallery->segmentedControl()->buttons()[static_cast<std::size_t>(index)]->sendActionsForControlEvents(platform::ControlEvent::touchDown); }
    // Reads the log file afresh on each call, so it shows the events written up to that moment.
    std::vector<platform::Value> timedEnds() const {
        std::vector<platform::Value> ends;
        for (const auto& line : analyticsLines())
            if (line["name"].asString() == "VideoGallery" && line["timed"].asString() == "end")
                ends.push_back(line);
        return ends;
    }
    // Counts one kind of vote event in the log: up, down or offensive.
    int flagEvents(const std::string& kind) const {
        int n = 0;
        for (const auto& line : analyticsLines())
            if (line["name"].asString() == "VideoGalleryFlags" && line["args"]["flags"].asString() == kind)
                ++n;
        return n;
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<MediaPreviewViewController> gallery;
};

TEST_F(GalleryScreenTest, CloseWaitsThreeSecondsOnlyAfterANonAnimatedFirstAppearance) {
    feed({entry("a")});
    open(false);
    // open() already let one second pass: 1.0 + 1.9 = 2.9, just short of three.
    runFor(1.9); // 2.9 s since it appeared
    gallery->close();
    EXPECT_EQ(opener->closed, 0);
    runFor(0.1);
    // At 3.0 seconds the limit is reached and closing works. The count is 1, not 2, so the early
    // call was ignored rather than put off.
    gallery->close();
    EXPECT_EQ(opener->closed, 1);

    opener->closed = 0;
    open(true);
    gallery->close();
    EXPECT_EQ(opener->closed, 1) << "after an animated push it closes at once";
    // Gives the animated pop time to end, after which the plain root is on top again.
    runFor(1.0);
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
}

TEST_F(GalleryScreenTest, ThePageShowsHeaderCloseTabsAndTheTopListAndSwitchesTabs) {
    // The third tab lists the user's own votes, so it needs one to have a row.
    MyMediaList::sharedMyMediaList()->updateMedia(video("m"), true, false, false);
    feed({entry("a"), entry("b")}, {entry("c")});
    open(true);
    ASSERT_NE(gallery->header(), nullptr);
    EXPECT_EQ(gallery->header()->frame(), platform::Rect::make(0, 0, 320, 72));
    EXPECT_EQ(gallery->closeButton()->currentTitle(), "save");
    EXPECT_EQ(gallery->closeButton()->frame(), platform::Rect::make(320 - 60 - 5, 5, 60, 40));
    EXPECT_EQ(gallery->segmentedControl()->frame(), platform::Rect::make(6, 6, 228, 60));
    EXPECT_EQ(table()->frame(), platform::Rect::make(0, 72, 320, 568 - 72));
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(cell(0)->titleLabel()->text(), "Video a");
    EXPECT_EQ(gallery->view()->subviews().front(), table()) << "behind the header";
    const struct {
        int tab;
        std::vector<std::string> rows;
    } tabs[] = {{1, {"c"}}, {2, {"m"}}, {0, {"a", "b"}}};
    // Starts away from the tab that is already open and comes back to it last, so each step is a
    // real switch.
    for (const auto& t : tabs) {
        tab(t.tab);
        EXPECT_EQ(gallery->selectedTab(), t.tab);
        EXPECT_EQ(ids(*table()->tableData()), t.rows);
        // Compares the pointers, not the contents: the table shows the shared list itself, so a
        // removal in one is seen in the other.
        EXPECT_EQ(table()->tableData(), MediaList::sharedMediaList()->mediaArray()[static_cast<std::size_t>(t.tab)])
            << "the very list";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(gallery->segmentedControl()->buttons()[static_cast<std::size_t>(i)]->isSelected(), i == t.tab);
    }
}

TEST_F(GalleryScreenTest, ClosingAfterSevenPlayedVideosEndsTheTimedEventWithFiveToFifteen) {
    platform::Array top;
    for (int i = 0; i < 7; ++i)
        top.push_back(entry("v" + std::to_string(i)));
    feed(top);
    open(true);
    for (int i = 0; i < 7; ++i) {
        auto played = play(i);
        ASSERT_NE(played, nullptr);
        EXPECT_NE(played->videoView(), nullptr);
    }
    EXPECT_EQ(gallery->videosShown(), 7);
    gallery->close();
    const auto ends = timedEnds();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["args"]["views"].asString(), "5-15");
    const struct {
        int shown;
        const char* bucket;
    } buckets[] = {{0, "0"}, {1, "1-5"}, {4, "1-5"}, {5, "5-15"}, {14, "5-15"}, {15, "15-50"}, {49, "15-50"}, {50, ">50"}};
    // A bucket includes its lower number and not its upper one: 4 gives 1-5, 5 gives 5-15, 15
    // gives 15-50 and 50 gives >50. The seven videos above therefore end in 5-15.
    for (const auto& b : buckets)
        EXPECT_EQ(MediaPreviewViewController::viewsBucket(b.shown), b.bucket) << b.shown;
}

TEST_F(GalleryScreenTest, OpeningAndClosingSendTheReportAndClosingAndTerminationSave) {
    // Voted before the page exists, so that a dirty row is waiting when it opens.
    MyMediaList::sharedMyMediaList()->updateMedia(video("a"), true, false, false);
    feed({entry("a")});
    open(true);
    settle();
    EXPECT_EQ(fake.reports().size(), 1u) << "pending votes go out on opening";
    auto played = play(0);
    played->touchClose(MediaInfoTableViewCell::kThumbDownTag);
    gallery->close();
    settle();
    ASSERT_EQ(fake.reports().size(), 2u);
    // The thumbs down replaces the earlier thumbs up, so the row goes out as 0, 1, 0 and not with
    // both set.
    EXPECT_EQ(fake.reports()[1].rows, (std::vector<GalleryFake::Row>{{"a", 0, 1, 0}}));
    EXPECT_TRUE(platform::FileSystem::exists(MyMediaList::filePath()));

    // Closing has just saved the file. It is removed so that finding it again proves the save on
    // termination.
    platform::FileSystem::removeItem(MyMediaList::filePath());
    open(true);
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillTerminateNotification);
    EXPECT_TRUE(platform::FileSystem::exists(MyMediaList::filePath()));
}

TEST_F(GalleryScreenTest, ThePlayerShowsVoteButtonsAndThumbsDownRemovesTheRowOnlyInTheUsersTab) {
    feed({entry("a"), entry("b")});
    open(true);
    auto a = play(0);
    ASSERT_NE(a->videoView(), nullptr);
    // With no video host given, the row loads a page of its own that names the video in its
    // script.
    EXPECT_NE(a->videoView()->loadedHTML().find("videoId: 'a'"), std::string::npos);
    ASSERT_NE(a->likeButton(), nullptr);
    EXPECT_NE(a->likeButton()->superview(), nullptr);
    EXPECT_EQ(a->descriptionLabel()->superview(), nullptr) << "the info block gives way to the buttons";
    a->likeButton()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    EXPECT_EQ(a->likeButton()->superview(), nullptr);
    EXPECT_NE(a->descriptionLabel()->superview(), nullptr);
    EXPECT_EQ(ids(*MyMediaList::sharedMyMediaList()->myList()), (std::vector<std::string>{"a"}));

    // Voting took the buttons away, so the row is played again to get them back.
    a = play(0);
    a->unlikeButton()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    // The downvote takes the video out of the user's own list only; Top is a different list and
    // keeps its row.
    EXPECT_EQ(ids(*table()->tableData()), (std::vector<std::string>{"a", "b"})) << "Top keeps the row";
    EXPECT_TRUE(MyMediaList::sharedMyMediaList()->myList()->empty());

    play(1)->likeButton()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    tab(2);
    ASSERT_EQ(ids(*table()->tableData()), (std::vector<std::string>{"b"}));
    // Here the table shows the user's own list, so the same downvote also removes the row and,
    // with it, the selection.
    play(0)->unlikeButton()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    EXPECT_TRUE(table()->tableData()->empty());
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(table()->selectedRow(), -1);
    // Two of each: a was voted up and then down in Top, b up in Top and down in the user's tab.
    EXPECT_EQ(flagEvents("up"), 2);
    EXPECT_EQ(flagEvents("down"), 2);
}

TEST_F(GalleryScreenTest, TheReportButtonMustBeHeldThreeSecondsAndYesRemovesTheVideoEverywhere) {
    // Puts b into all three lists, so that the removal at the end can be checked in each.
    MyMediaList::sharedMyMediaList()->updateMedia(video("b"), true, false, false);
    feed({entry("a"), entry("b")}, {entry("b")});
    open(true);
    auto b = play(1);
    auto report = b->flagButton();
    report->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    // Released 0.1 seconds too early, the button gives the hint instead of the question.
    runFor(2.9);
    report->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->message(), MediaInfoTableViewCell::kHoldHint);
    EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(0), "OK");
    alerts()[0]->dismissWithClickedButtonIndex(0, false);
    // Runs well past the moment the first hold would have been complete, which shows that
    // releasing the button stopped its timer.
    runFor(3.0);
    EXPECT_TRUE(alerts().empty()) << "a released button asks nothing later";

    report->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(2.999);
    EXPECT_TRUE(alerts().empty());
    // 2.999 + 0.001 reaches the three seconds. The question comes while the button is still held,
    // before any release.
    runFor(0.001);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->message(), MediaInfoTableViewCell::kReportQuestion);
    EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(0), "NO");
    EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(1), "YES");
    report->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    alerts()[0]->dismissWithClickedButtonIndex(1, false);
    runUntilIdle();
    EXPECT_EQ(ids(*table()->tableData()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(MediaList::sharedMediaList()->newList()->empty());
    EXPECT_TRUE(MyMediaList::sharedMyMediaList()->myList()->empty());
    // The id stays in the report's flagged set although the video has left every list.
    EXPECT_EQ(MyMediaList::sharedMyMediaList()->mediaReport()->flaggedMedia(), (std::set<std::string>{"b"}));
    EXPECT_EQ(flagEvents("offensive"), 1);
}

TEST_F(GalleryScreenTest, RemovingRowsKeepsTheSelectedRowRight) {
    platform::Array top;
    for (const char* id : {"a", "b", "c", "d"})
        top.push_back(entry(id));
    feed(top);
    open(true);
    play(2);
    auto cCell = cell(2);
    // Removing a row above the selected one moves the selection up from 2 to 1, and c keeps its
    // cell and thus its player.
    table()->removeCellById("a");
    EXPECT_EQ(table()->selectedRow(), 1);
    EXPECT_EQ(cell(1), cCell) << "the rows below move up with their cells";
    EXPECT_EQ(table()->indexPathForSelectedRow(), (platform::IndexPath{0, 1}));
    // A row below the selection, or an id the table does not have, leaves the selected index
    // alone.
    table()->removeCellById("d");
    EXPECT_EQ(table()->selectedRow(), 1);
    table()->removeCellById("zz");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    // Removing the selected row itself clears the selection and takes down its player.
    table()->removeCellById("c");
    EXPECT_EQ(table()->selectedRow(), -1);
    EXPECT_EQ(cCell->videoView(), nullptr) << "the removed row's player is gone";
    EXPECT_EQ(ids(*MediaList::sharedMediaList()->topList()), (std::vector<std::string>{"b"}));
}

TEST_F(GalleryScreenTest, AnUnreachableThumbnailRemovesTheVideoFromTheTableAndEveryList) {
    // The id is g, but the thumbnail address is one the fake has no picture for. The entry goes
    // into the user's list, Top and New alike.
    auto gone = entry("g", "gone-g");
    MyMediaList::sharedMyMediaList()->updateMedia(MediaInfo::fromJson(gone), true, false, false);
    feed({entry("a"), gone}, {gone});
    open(true);
    // The video is dropped only when the failed answer arrives, so the requests must finish before
    // the lists are checked.
    settle();
    EXPECT_EQ(ids(*table()->tableData()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(MediaList::sharedMediaList()->newList()->empty());
    EXPECT_TRUE(MyMediaList::sharedMyMediaList()->myList()->empty());
}

TEST_F(GalleryScreenTest, TheInfoBlockShowsTheShareOfThumbsUpViewsAuthorAndDuration) {
    struct Case {
        int up, down;
        bool userUp, userDown;
        const char* ratio; // nothing shown for nullptr
    };
    // The user's own vote is added to the counts: 3 up and 1 down with a thumbs up is 4 of 5, or
    // 80%; without it 3 of 4, or 75%. A lone thumbs down is 0 of 1, or 0%. No votes at all give no
    // share to show, so the label is left out.
    const Case cases[] = {{3, 1, true, false, "80%"}, {3, 1, false, false, "75%"},
                          {0, 0, false, true, "0%"},  {0, 0, false, false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio ? c.ratio : "none");
        // All cases use the id r, so the previous case's vote must be cleared first.
        SharingGlobals::resetForTesting();
        auto e = entry("r");
        e.set("thumbsUpCount", c.up);
        e.set("thumbsDownCount", c.down);
        e.set("viewCount", 1234);
        e.set("duration", 125);
        auto info = MediaInfo::fromJson(e);
        // The vote is in place before the cell is made, because the cell's labels are checked
        // right after it is built.
        if (c.userUp || c.userDown)
            MyMediaList::sharedMyMediaList()->mediaReport()->updateMedia("r", c.userUp, c.userDown, false);
        auto row = MediaInfoTableViewCell::initWithStyle(platform::TableViewCellStyle::defaultStyle,
                                                         MediaInfoTableViewCell::kReuseIdentifier, info);
        if (c.ratio) {
            EXPECT_EQ(row->ratioLabel()->text(), c.ratio);
            EXPECT_NE(row->ratioLabel()->superview(), nullptr);
            EXPECT_NE(row->likeView()->superview(), nullptr);
        } else {
            EXPECT_EQ(row->ratioLabel()->superview(), nullptr);
            EXPECT_EQ(row->likeView()->superview(), nullptr);
        }
        EXPECT_NE(row->viewsLabel()->text().find("views"), std::string::npos);
        EXPECT_EQ(row->durationLabel()->text(), "02:05");
        EXPECT_EQ(row->authorLabel()->text(), "author-r");
        EXPECT_EQ(row->ratioLabel()->frame(), platform::Rect::make(145, 75, 90, 20));
    }
    const struct {
        int seconds;
        const char* text;
    } durations[] = {{45, "00:45"}, {125, "02:05"}, {3725, "01:02:05"}, {3605, "01:00:05"}, {60, "01:00"}};
    // Hours appear only when there are some: 3725 = 3600 + 2 * 60 + 5 gives 01:02:05, while 125
    // gives 02:05.
    for (const auto& d : durations)
        EXPECT_EQ(MediaInfoTableViewCell::durationString(d.seconds), d.text) << d.seconds;
}

TEST_F(GalleryScreenTest, APromotionShowsOnlyWithBothTextAndAddress) {
    struct Case {
        std::optional<std::string> text, url;
        bool shown;
    };
    const Case cases[] = {{"Play the game", "qzpromo://open", true},
                          {"Play the game", std::nullopt, false},
                          {std::nullopt, "qzpromo://open", false}};
    platform::Array top;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto e = entry("p" + std::to_string(i));
        // A missing text or address means the key is absent from the entry, not that it is empty.
        if (cases[i].text)
            e.set("promoText", *cases[i].text);
        if (cases[i].url)
            e.set("promoUrl", *cases[i].url);
        top.push_back(e);
    }
    feed(top);
    open(true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto row = play(static_cast<int>(i));
        EXPECT_EQ(row->isPromoShown(), cases[i].shown);
        if (!cases[i].shown)
            continue;
        EXPECT_EQ(row->promoTextLabel()->text(), "Play the game");
        // The promotion takes the title's place. Its NO button brings back the title and the vote
        // buttons without another tap on the row.
        EXPECT_TRUE(row->titleLabel()->isHidden());
        EXPECT_EQ(row->promoNoButton()->currentTitle(), "NO");
        row->promoNoButton()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
        EXPECT_FALSE(row->isPromoShown());
        EXPECT_FALSE(row->titleLabel()->isHidden());
        EXPECT_NE(row->likeButton()->superview(), nullptr) << "the vote buttons come back";
    }
}

// Records the movies a page's play button asks for.
class RecordingVideoPlayer : public platform::WebVideoPlayer {
public:
    // Plays nothing: it notes the address, drops the callback uncalled and returns a non-null
    // handle.
    std::shared_ptr<void> play(const std::string& url, const std::shared_ptr<platform::View>&,
                               std::function<void()>) override {
        urls.push_back(url);
        return std::make_shared<int>(0);
    }
    std::vector<std::string> urls;
};

TEST_F(GalleryScreenTest, TheRowLoadsTheHostsPlayerPageAndStartsItsMovieElseTheOfflinePage) {
    // A second server plays the video host, so its requests stay apart from those of the maker
    // server.
    MakerServer host(MakerServer::defaultFixtures());
    platform::testing::DemoSite site(host, "a movie");
    host.gate().open();
    ASSERT_TRUE(host.start());
    auto player = std::make_shared<RecordingVideoPlayer>();
    // Installed before the page opens, so that the rows find this player. The fixture's TearDown
    // resets the services.
    platform::Services::install<platform::WebVideoPlayer>(player);
    ASSERT_FALSE(platform::ServiceEndpoints::set(MediaInfoTableViewCell::kPlayerService, host.base()));
    feed({entry("a"), entry("b")});
    open(true);

    auto row = play(0);
    ASSERT_NE(row->videoView(), nullptr);
    EXPECT_EQ(row->videoView()->currentURL(), host.url("/embed/a?autoplay=1&showinfo=0"));
    // This address is not in the list entry; it comes from the page the host served, so the page
    // was loaded and its button pressed.
    EXPECT_EQ(player->urls, (std::vector<std::string>{host.url("/watch?v=a")}))
        << "the page's play button, pressed";
    EXPECT_NE(row->likeButton()->superview(), nullptr);
    EXPECT_EQ(gallery->videosShown(), 1);

    // A host that cannot be reached: the row goes on with the page that asks for the player script.
    ASSERT_FALSE(
        platform::ServiceEndpoints::set(MediaInfoTableViewCell::kPlayerService, "http://127.0.0.1:9"));
    row = play(1);
    ASSERT_NE(row->videoView(), nullptr);
    EXPECT_NE(row->videoView()->loadedHTML().find("videoId: 'b'"), std::string::npos);
    EXPECT_NE(row->likeButton()->superview(), nullptr) << "the vote buttons, as with the host offline";
    // The fallback page counts as a shown video too, but it starts no movie through the player, so
    // the recorded list keeps its single address.
    EXPECT_EQ(gallery->videosShown(), 2);
    EXPECT_EQ(player->urls.size(), 1u);
}

TEST_F(GalleryScreenTest, OnlyASafeVideoIdReachesThePlayerPage) {
    const struct {
        const char* url;
        std::optional<std::string> id;
    } urls[] = {{"http://v/watch?v=abc_D-9", "abc_D-9"},
                {"http://v/watch?feature=x&v=q1&t=3", "q1"},
                {"http://v/watch?x=1", std::nullopt},
                {"http://v/watch", std::nullopt},
                {"http://v/watch?v=a'+alert(1)+'", std::nullopt},
                {"http://v/watch?v=a\"><script>x()</script>", std::nullopt},
                {"http://v/watch?v=", std::nullopt}};
    // The v parameter may stand anywhere in the query. A missing or empty one, or one with quotes,
    // brackets or tags in it, gives no id at all rather than a shortened one.
    for (const auto& u : urls)
        EXPECT_EQ(MediaInfoTableViewCell::videoIdFromUrl(u.url), u.id) << u.url;

    auto e = entry("x");
    e.set("videoUrl", "http://v/watch?v=x'\"><img src=y>");
    feed({e, entry("y")});
    open(true);
    auto row = play(0);
    // Without an id no web view is made, and the video is not counted as shown.
    EXPECT_EQ(row->videoView(), nullptr) << "no player for a crafted id";
    EXPECT_EQ(gallery->videosShown(), 0);

    // Older systems embed the address itself: every attribute is escaped.
    auto profile = platform::DeviceProfile::current();
    // From here on the page holds the video's whole address instead of its id, so the id check no
    // longer keeps the row from playing.
    profile.setSystemVersion("5.1");
    platform::DeviceProfile::setCurrent(profile);
    // Row 0 is still the selected one from before, so another row is played first and row 0 is
    // then chosen anew.
    play(1);
    row = play(0);
    ASSERT_NE(row->videoView(), nullptr);
    const std::string& page = row->videoView()->loadedHTML();
    EXPECT_EQ(page.find("<img"), std::string::npos);
    // Quotes and angle brackets must arrive as entities: ' as &#39;, " as &quot;, < as &lt; and >
    // as &gt;. The address then stays inside its attribute and adds no img element.
    EXPECT_NE(page.find("x&#39;&quot;&gt;&lt;img src=y&gt;"), std::string::npos) << page;
}

} // namespace
} // namespace gallery_test
