/*
 * Checks the pages of the native grid: how the document's entries become rows of tiles, what a
 * tile shows, and what follows a tap on an icon or on the gift or send button. A test caches a
 * document, the grid groups its entries into pages, a page controller takes one group, and its
 * table lays the items out in cells of tiles; the assertions mostly read that far end. The
 * document has to be cached first, because page() asks the grid for its group at that moment.
 * Cells exist only after layout, so the helpers lay out the table before reading it. Mail, url
 * opening and analytics are observed through recorders.
 */
#include "GridUiFixture.h"

#include "marketing/gridui/QZAppsGridItemView.h"
#include "marketing/gridui/QZAppsGridRowCell.h"
#include "marketing/gridui/QZAppsGridTableViewController.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/graphics/Image.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace gridui_test {
namespace {

// An entry of the document: this application ("qztuftin") or another app.
Dictionary entry(const std::string& id, int position, Dictionary extra = {}) {
    // The common keys are set last, so they win over the same keys in extra. The dictionary comes
    // by value and the caller's copy stays as it was. The position is stored as text.
    extra.set("friendId", id);
    extra.set("title", id + " title");
    extra.set("position", std::to_string(position));
    extra.set("storeUrl", "http://store.example/app?id=" + id);
    return extra;
}

class GridPageTest : public GridUiFixture {
protected:
    // The page's rows as they show: the app ids of the visible tiles.
    std::vector<std::vector<std::string>> shownRows(QZAppsGridTableViewController& page) {
        // The order matters: the page's layout comes first, then the table makes cells for the
        // frame it has. All rows are expected to have a cell, as the loop below reads each one.
        page.view()->layoutIfNeeded();
        auto table = page.tableView();
        table->layoutIfNeeded();
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<QZAppsGridRowCell>(table->cellForRowAtIndexPath({0, row}));
            std::vector<std::string> ids;
            // A row has a fixed set of tiles and hides those it does not need, so the last row of
            // an uneven page yields fewer ids. The item is read on visible tiles only, since a
            // hidden one need not have any.
            for (const auto& tile : cell->itemViews())
                if (!tile->isHidden())
                    ids.push_back(tile->gridItem()->appId());
            rows.push_back(ids);
        }
        return rows;
    }
    // The page keeps the group handed over here, so after a new document or a regrouping a new
    // page must be made. It goes into the window because taps are sent through the window.
    std::shared_ptr<QZAppsGridTableViewController> page(int index) {
        auto made = QZAppsGridTableViewController::create(index, grid()->appsGridGroupForPage(index));
        made->view()->setFrame({0, 0, 282, 344});
        window()->rootViewController()->view()->addSubview(made->view());
        return made;
    }
    // The tile showing the app on the page.
    static std::shared_ptr<QZAppsGridItemView> tile(QZAppsGridTableViewController& page, const std::string& id) {
        // Searches the visible cells only; nullptr means the app is not on show, whether it is
        // missing, hidden or scrolled away.
        auto table = page.tableView();
        table->layoutIfNeeded();
        for (const auto& cell : table->visibleCells())
            for (const auto& shown : std::dynamic_pointer_cast<QZAppsGridRowCell>(cell)->itemViews())
                if (!shown->isHidden() && shown->gridItem()->appId() == id)
                    return shown;
        return nullptr;
    }
    // Compares encoded bytes, as the two may be separate image objects. A null on either side is
    // false, so a missing resource cannot pass as a match.
    static bool samePicture(const std::shared_ptr<platform::Image>& shown, const std::string& name) {
        auto expected = imageNamed("QZResources.bundle/images/" + name);
        return shown && expected && shown->encodePng() == expected->encodePng();
    }
    struct Closes : QZAppsGridTableViewControllerDelegate {
        int closes = 0;
        void closeGridView() override { ++closes; }
    };
};

TEST_F(GridPageTest, RowsHoldThreeTilesOrFourInLandscapeSkippingHiddenEntries) {
    Array nine, five;
    // Nine fill a portrait page exactly, as three rows of three. Of the five in the second group
    // one is hidden, which leaves four: a full row and a row of one. Each group starts on a page
    // of its own.
    for (int i = 0; i < 9; ++i)
        nine.push_back(entry("qza" + std::to_string(i), i + 1));
    for (int i = 0; i < 5; ++i)
        five.push_back(entry("qzb" + std::to_string(i), i + 1, i == 1 ? Dictionary{{"hidden", "1"}} : Dictionary{}));
    cached(documentWith({{"a", nine}, {"b", five}}));

    auto full = page(0);
    EXPECT_EQ(shownRows(*full), (std::vector<std::vector<std::string>>{
                                    {"qza0", "qza1", "qza2"}, {"qza3", "qza4", "qza5"}, {"qza6", "qza7", "qza8"}}));
    auto partial = page(1);
    EXPECT_EQ(shownRows(*partial), (std::vector<std::vector<std::string>>{{"qzb0", "qzb2", "qzb3"}, {"qzb4"}}))
        << "the hidden entry is left out, the later ones move up and the empty tiles hide";
    auto tileOf = tile(*full, "qza4");
    ASSERT_NE(tileOf, nullptr);
    EXPECT_EQ(tileOf->iconLabel()->text(), "qza4 title");
    EXPECT_EQ(tileOf->iconButton()->frame(), (platform::Rect{18, 14, 57, 57}));
    EXPECT_EQ(tileOf->iconButton()->imageView()->cornerRadius(), 10);
    EXPECT_EQ(tileOf->iconLabel()->minimumFontSize(), 8);

    // In landscape a page holds 8: two rows of four, the ninth entry on the next page.
    platform::Application::shared().setStatusBarOrientation(platform::InterfaceOrientation::landscapeRight);
    // Regroups the entries for the orientation set above, so it must run before page(0) takes its
    // group.
    grid()->updateGridItemsAccordingToOrientation();
    auto wide = page(0);
    EXPECT_EQ(wide->rowItems(), 4);
    EXPECT_EQ(shownRows(*wide), (std::vector<std::vector<std::string>>{{"qza0", "qza1", "qza2", "qza3"},
                                                                        {"qza4", "qza5", "qza6", "qza7"}}));
    EXPECT_EQ(wide->tableView()->frame(), (platform::Rect{0, 25, 402, 288}));
}

TEST_F(GridPageTest, ThisAppsTileShowsSendOrGiftAndNeverTheBadge) {
    auto& application = platform::Application::shared();
    application.addInstalledScheme("qztuftin");
    application.addInstalledScheme("qzpuppy");
    struct Case {
        const char* name;
        const char* price;
        bool giftPage;
        const char* picture;
    };
    // The gift picture needs both a price other than 0 and a gift page. The first two cases each
    // lack one of these and fall back to the send picture.
    for (const auto& c : {Case{"free", "0", true, "send.png"}, Case{"paid without a gift page", "2.99", false, "send.png"},
                          Case{"paid with a gift page", "2.99", true, "gift.png"}}) {
        SCOPED_TRACE(c.name);
        Dictionary extra;
        // The key is left out altogether when there is no gift page. Its %@ marks the place of the
        // app's id, so the address ends in id=qztuftin when the button is used.
        if (c.giftPage)
            extra.set("giftUrl", "http://store.example/gift?id=%@");
        cached(documentWith({{"g", Array{entry("qztuftin", 1, Dictionary{{"price", c.price}}), entry("qzpuppy", 2),
                                         entry("qzfox", 3)}}},
                            extra));
        auto shown = page(0);
        auto own = tile(*shown, "qztuftin");
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own->giftButton(), nullptr);
        EXPECT_FALSE(own->giftButton()->isHidden());
        EXPECT_TRUE(samePicture(own->giftButton()->imageForState(platform::ControlState::normal), c.picture));
        EXPECT_TRUE(own->imgCheck()->isHidden()) << "installed, but this app's own tile";
        EXPECT_FALSE(tile(*shown, "qzpuppy")->imgCheck()->isHidden());
        EXPECT_TRUE(tile(*shown, "qzfox")->imgCheck()->isHidden());
        EXPECT_EQ(tile(*shown, "qzfox")->giftButton(), nullptr) << "made on first need only";
        // Takes the page out of the window before the next pass puts its own in the same place.
        shown->view()->removeFromSuperview();
    }
}

TEST_F(GridPageTest, IconTapsLogOpenAndCloseTheGrid) {
    platform::Application::shared().addInstalledScheme("qzpuppy");
    cached(documentWith({{"g", Array{entry("qztuftin", 1), entry("qzpuppy", 2), entry("qzfox", 3)}}}));
    auto shown = page(0);
    auto closes = std::make_shared<Closes>();
    shown->setDelegate(closes);
    // One tile of each kind: this application, an installed app and one that is not installed.
    // Only qzpuppy's scheme is registered by this test, yet this application is logged as on the
    // device too.
    for (const char* id : {"qztuftin", "qzpuppy", "qzfox"}) {
        auto button = tile(*shown, id)->iconButton();
        // About the middle of the 57-point icon, converted to window coordinates.
        platform::tapAt(window(), button->convertPointToView({28, 28}, nullptr));
    }
    EXPECT_EQ(analyticsEvents("GridIconClicked"),
              (std::vector<std::pair<std::string, platform::Value>>{
                  {"GridIconClicked", Dictionary{{"appName", "qztuftin on device"}}},
                  {"GridIconClicked", Dictionary{{"appName", "qzpuppy on device"}}},
                  {"GridIconClicked", Dictionary{{"appName", "qzfox in store"}}}}));
    // An installed app is opened by its id used as a scheme, the other by its store address.
    EXPECT_EQ(opener->openedUrls(), (std::vector<std::string>{"qzpuppy://", "http://store.example/app?id=qzfox"}))
        << "this app's own tile opens nothing";
    // All three taps ask for the grid to close, including the one that opened nothing.
    EXPECT_EQ(closes->closes, 3);
}

// A whole 512-pixel PNG carrying 8 MB of text is not an icon: the download named by 60 entries is
// refused and nothing is cached, the page shows its tiles without the picture, and at the next
// start nothing is decoded; a copy an older version cached is removed unread.
TEST_F(GridPageTest, AnIconCarryingMegabytesOfTextIsNeverCachedAndThePageShowsWithoutIt) {
    const std::string icon = primary.url("/img/icon512-text8000000.png");
    Array entries;
    // All sixty entries name the same address, so the count of hits shows whether the grid shares
    // one request among them.
    for (int i = 0; i < 60; ++i)
        entries.push_back(entry("qzapp" + std::to_string(i), i + 1, Dictionary{{"iconUrl", icon}}));
    const std::string document = documentWith({{"g", entries}});
    const std::string cachedIcon = QZAppsGrid::imageCachePathForUrl(icon);
    // Counts over all items of the grid, not just the tiles on show, so a picture attached to an
    // entry further down would be noticed.
    const auto iconsShown = [&] {
        int shown = 0;
        for (const auto& item : grid()->allGridItems())
            shown += item->iconImage() != nullptr;
        return shown;
    };
    // No registered request means the transfers are over; the extra half second leaves time for
    // what follows them, so that "nothing cached" is not asserted too early.
    const auto settle = [&] {
        EXPECT_TRUE(platform::testing::runMainLoopUntil(
            [] { return QZAsyncHttpRequest::registeredRequestCount() == 0; }));
        runFor(0.5);
    };

    cached(document);
    auto shown = page(0);
    // The tiles shown ask for their icons.
    EXPECT_EQ(shownRows(*shown).front(), (std::vector<std::string>{"qzapp0", "qzapp1", "qzapp2"}));
    settle();
    EXPECT_EQ(primary.hits(MakerServer::kImageRoute), 1) << "one transfer for every entry";
    EXPECT_FALSE(platform::FileSystem::exists(cachedIcon));
    EXPECT_EQ(tile(*shown, "qzapp0")->iconButton()->currentImage(), nullptr);
    EXPECT_EQ(tile(*shown, "qzapp0")->iconLabel()->text(), "qzapp0 title");
    shown->view()->removeFromSuperview();

    // The next start: nothing in the cache to read.
    cached(document);
    // No page is made in this stage or the next: the preload alone has to deal with the cache.
    grid()->preloadGridItemImages();
    settle();
    EXPECT_EQ(iconsShown(), 0);

    // A copy left by an older version goes before it is read.
    const std::string heavy = MakerServer::withTextChunk(MakerServer::squarePng(512), 8000000);
    // Nothing has been cached so far, so the directory may not exist yet and must be made before
    // the write.
    ASSERT_TRUE(platform::FileSystem::createDirectories(QZAppsGrid::imageCacheFilePath()));
    ASSERT_TRUE(
        platform::FileSystem::writeFileAtomically(cachedIcon, platform::Data(heavy.begin(), heavy.end())));
    cached(document);
    grid()->preloadGridItemImages();
    settle();
    // The write above was asserted, so a missing file here means the preload removed it and did
    // not merely pass over it.
    EXPECT_FALSE(platform::FileSystem::exists(cachedIcon));
    EXPECT_EQ(iconsShown(), 0);
}

// Takes the page helpers from GridPageTest and runs once for each device kind in the list below.
class GiftPictureTest : public GridPageTest, public ::testing::WithParamInterface<DeviceProfile::Kind> {};

// The tile leaves the gift or send button the room right of its badge's place (37 points on a
// phone, 72 on a tablet): the picture fits whole, so its word is not cut.
TEST_P(GiftPictureTest, TheGiftAndSendPicturesFitInTheirTile) {
    // The device comes first, since the pictures and the tile's layout are chosen for it.
    device(GetParam());
    platform::Application::shared().addInstalledScheme("qztuftin");
    // With a gift page in the document these two prices bring up both pictures: send for 0 and
    // gift for 2.99.
    for (const char* price : {"0", "2.99"}) {
        SCOPED_TRACE(price);
        cached(documentWith({{"g", Array{entry("qztuftin", 1, Dictionary{{"price", price}})}}},
                            Dictionary{{"giftUrl", "http://store.example/gift?id=%@"}}));
        auto shown = page(0);
        auto own = tile(*shown, "qztuftin");
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own->giftButton(), nullptr);
        const auto button = own->giftButton()->frame();
        // An empty frame would satisfy the two upper limits below, so a missing picture has to be
        // caught here.
        EXPECT_GT(button.size.width, 0);
        EXPECT_LE(button.maxX(), own->bounds().size.width) << "the picture runs out of the tile";
        EXPECT_LE(button.maxY(), own->bounds().size.height);
        shown->view()->removeFromSuperview();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, GiftPictureTest,
                         ::testing::Values(DeviceProfile::Kind::Phone, DeviceProfile::Kind::RetinaPhone,
                                           DeviceProfile::Kind::Pad));

TEST_F(GridPageTest, GiftAndSendTapsOpenTheGiftPageOrTheTellAFriendMail) {
    // Installed before any page is used, so that the requests land in the simulator, which records
    // them and answers when told to.
    auto mail = std::make_shared<platform::MailComposerSimulator>();
    platform::Services::install<platform::MailComposerBackend>(mail);

    // Paid, with a gift page: the gift page opens.
    cached(documentWith({{"g", Array{entry("qztuftin", 1, Dictionary{{"price", "1.99"}}), entry("qzfox", 2)}}},
                        Dictionary{{"giftUrl", "http://store.example/gift?id=%@"}}));
    auto paid = page(0);
    // Calls the tile's handler directly; the real tap on the button is covered by the free case
    // below.
    tile(*paid, "qztuftin")->giftIconSelected();
    // The same event name as an icon tap, but with another key: GridGiftAnApp in place of appName.
    EXPECT_EQ(analyticsEvents("GridIconClicked").back().second, (Dictionary{{"GridGiftAnApp", "qztuftin"}}));
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{"http://store.example/gift?id=qztuftin"});
    EXPECT_TRUE(mail->requests().empty());
    paid->view()->removeFromSuperview();

    // Free: the mail, with the link body.
    cached(documentWith({{"g", Array{entry("qztuftin", 1, Dictionary{{"iconUrl", "http://img.example/i57.png"},
                                                                      {"description", "Tuftin the kitten"}}),
                                     entry("qzfox", 2)}}}));
    // The whole grid screen is needed here, because the composer is presented over it and its
    // dismissal is checked on it.
    auto screen = openGrid();
    ASSERT_NE(screen, nullptr);
    auto free = screen->viewControllers().at(0);
    auto send = tile(*free, "qztuftin")->giftButton();
    platform::tapAt(window(), send->convertPointToView({10, 10}, nullptr));
    runFor(0.5);
    EXPECT_EQ(eventNames("GridTellAFriend").size(), 1u);
    ASSERT_EQ(mail->requests().size(), 1u);
    const auto& request = mail->requests().back();
    // The subject is built from the entry's description. The body has the icon and the description
    // in one paragraph, then the store address both as link and as text.
    EXPECT_EQ(request.subject, "Check out Tuftin the kitten");
    EXPECT_TRUE(request.bodyIsHTML);
    EXPECT_EQ(request.body, "<p><img src=\"http://img.example/i57.png\">Tuftin the kitten</p>"
                            "<p><a href=\"http://store.example/app?id=qztuftin\">http://store.example/app?id=qztuftin</a></p>");
    EXPECT_EQ(request.transitionStyle, platform::ModalTransitionStyle::flipHorizontal);

    // Sent: logged, told, and the composer leaves half a second later.
    ASSERT_TRUE(mail->answerLast(platform::MailComposeResult::sent));
    EXPECT_EQ(eventNames("GridTellAFriendEmailSent").size(), 1u);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"Mail was sent."});
    // Two readings bracket the half second: still presented after 0.4 s, gone after 0.6 s.
    runFor(0.4);
    EXPECT_NE(screen->presentedViewController(), nullptr);
    runFor(0.2);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The alert is dismissed so that the next check of the messages finds just the new one in the
    // list.
    alerts().front()->dismissWithClickedButtonIndex(0, false);

    // The rich promotion text replaces the link body.
    cached(documentWith({{"g", Array{entry("qztuftin", 1, Dictionary{{"iconUrl", "http://img.example/i57.png"}}),
                                     entry("qzfox", 2)}}},
                        Dictionary{{"promoRichText", "<b>Play!</b>"}}));
    // The page is still the one made from the earlier document, so the entry is taken from the
    // grid as it is now and passed in. The promotion text belongs to the whole document, not to
    // the entry.
    free->sendTellAFriendEmail(grid()->getGridItemsForPage(0)->front());
    runFor(0.5);
    // This entry has no description, so nothing stands between the picture and the end of its
    // paragraph.
    EXPECT_EQ(mail->requests().back().body, "<p><img src=\"http://img.example/i57.png\"></p><b>Play!</b>");
    ASSERT_TRUE(mail->answerLast(platform::MailComposeResult::failed, platform::Error::make("mail", 1, "no network")));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"Mail was not sent. Error: no network"});
    // Waits past the half second after which the composer leaves, so the next attempt starts with
    // the screen free.
    runFor(0.6);
    alerts().front()->dismissWithClickedButtonIndex(0, false);

    // Without a mail account: the alert, after the event.
    mail->setCanSendMail(false);
    free->sendTellAFriendEmail(grid()->getGridItemsForPage(0)->front());
    // The three attempts of this test are counted: the tap, the failed mail and this one. The
    // event is logged even though no mail can be sent, while the simulator's requests stay at two.
    EXPECT_EQ(eventNames("GridTellAFriend").size(), 3u);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"Cannot send email, you do not have configured mail client"});
    EXPECT_EQ(mail->requests().size(), 2u);
}

} // namespace
} // namespace gridui_test
