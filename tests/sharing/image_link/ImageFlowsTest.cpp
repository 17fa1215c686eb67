// The picture flows: the list and texts the factory makes from the grid, the photo album, the mail
// with its half-size copy, the compose sheets, and Facebook and Renren against the fake services.

#include "FlowsFixture.h"

#include "sharing/QZRenrenSessionManager.h"
#include "sharing/flows/facebook/QZFacebookImageSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookIos6ImageSharingFlow.h"
#include "sharing/flows/QZImageSharingFlowsFactory.h"
#include "sharing/flows/mail/QZMailImageSharingFlow.h"
#include "sharing/flows/QZPhotosImageSharingFlow.h"
#include "sharing/flows/QZRenrenImageSharingFlow.h"
#include "sharing/flows/QZSinaWeiboImageSharingFlow.h"
#include "sharing/flows/QZTestSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos5ImageSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos6ImageSharingFlow.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/services/renren/QZRenrenSessionData.h"

#include "platform/graphics/Image.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/security/Keychain.h"
#include "platform/social/ComposeSimulator.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ScratchFolder.h"

#include <fstream>

namespace {

using Factory = QZImageSharingFlowsFactory;
using platform::testing::FakeServices;

// Gives the picture flows a real PNG on disk and builds them through the factory as the app would.
// A test first writes the grid and sets the device, then calls standardFlows(), then runs a phase
// of a flow and compares the recorded events. That order matters, because texts, order and usable
// flows are settled when the list is made.
class ImageFlowsTest : public FlowsTest {
protected:
    // The base set-up leaves a device without social sheets, Twitter composer or Facebook app and
    // an empty grid, so a test that needs those flows must call setDevice() itself.
    void SetUp() override {
        FlowsTest::SetUp();
        picture = folder.file("puzzle.png");
        writePicture(picture, 8, 12);
    }
    // An ASSERT inside a helper leaves only the helper, not the test that called it; the failure
    // is still recorded.
    static void writePicture(const std::string& path, int width, int height) {
        const auto bytes = platform::Image::filled(width, height, platform::Color::white())->encodePng();
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, bytes));
    }
    // Every call makes a new list from the current grid and device, so flows from an earlier call
    // don't show later changes. The substitute takes the place of %s in the configured texts.
    Factory::Flows standardFlows(const std::optional<std::string>& substitute = "Kit") {
        return Factory::createStandardImageSharingFlowsForImagePath(picture, substitute, manager);
    }

    platform::testing::ScratchFolder folder;
    std::string picture;
    // The same manager is handed to the flows by standardFlows() and signed on by the tests with
    // the fakes, which is how a sign-on reaches flows that already exist.
    std::shared_ptr<QZFacebookSsoManager> manager = QZFacebookSsoManager::create();
};

TEST_F(ImageFlowsTest, TheListFollowsTheGridElseTheDefaultAndKeepsTheUsableFlows) {
    struct Case {
        const char* name;
        // Without a value the key is left out of the grid altogether, which is a different
        // document from one with an empty array, though both must lead to the default order.
        std::optional<platform::Array> order;
        // Empty braces take the defaults of Device, which offer everything; a case names only what
        // it takes away.
        Device device;
        bool mail;
        Ids expected;
    };
    using platform::Array;
    // In the third case the sheets are gone: FB stays through the app and TW through the older
    // composer, but SW drops out although setDevice() still adds a Weibo account. In the last case
    // the grid's order is kept, XX vanishes, and FB and TW are missing only because they are not
    // listed.
    const Case cases[] = {
        {"no list: the default order", std::nullopt, {}, true, {"PHOTOS", "MAIL", "FB", "TW", "SW"}},
        {"an empty list is no list", Array{}, {}, true, {"PHOTOS", "MAIL", "FB", "TW", "SW"}},
        {"no sheets: Facebook's app and the older composer",
         std::nullopt,
         {.social = false},
         true,
         {"PHOTOS", "MAIL", "FB", "TW"}},
        {"nothing but the album", std::nullopt, {false, false, false}, false, {"PHOTOS"}},
        {"listed Renren and test, an unknown id skipped",
         Array{"TEST", "XX", "RR", "SW", "PHOTOS"},
         {},
         false,
         {"TEST", "RR", "SW", "PHOTOS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Dictionary grid;
        if (c.order)
            grid.set("iosImageShare", platform::Value(*c.order));
        writeGrid(grid);
        // Each pass sets all offers, accounts and schemes afresh, so nothing carries over from the
        // case before.
        setDevice(c.device);
        mail->setCanSendMail(c.mail);
        const auto flows = standardFlows();
        EXPECT_EQ(idsOf(flows), c.expected);
        for (const auto& flow : flows) {
            EXPECT_EQ(flow->shareType(), QZShareType::image);
            EXPECT_FALSE(flow->shouldEditMessage());
            EXPECT_EQ(std::dynamic_pointer_cast<QZAbstractImageSharingFlow>(flow)->shareFile(), picture);
        }
    }
    // Which flow stands for Facebook and Twitter depends on the platform's sheets.
    writeGrid({});
    setDevice({});
    auto flows = standardFlows();
    // Both Facebook flows report the id FB and both Twitter flows TW, so the id lists above can't
    // tell them apart; the lookup by class can.
    EXPECT_NE(find<QZFacebookIos6ImageSharingFlow>(flows), nullptr);
    EXPECT_NE(find<QZTwitterIos6ImageSharingFlow>(flows), nullptr);
    setDevice({.social = false});
    // The last case above switched mail off. It has to be on again for the count below: PHOTOS,
    // MAIL and TW make 3, with SW lost to the missing sheets and FB to the missing manager.
    mail->setCanSendMail(true);
    flows = standardFlows();
    EXPECT_NE(find<QZFacebookImageSharingFlow>(flows), nullptr);
    EXPECT_NE(find<QZTwitterIos5ImageSharingFlow>(flows), nullptr);
    EXPECT_EQ(Factory::createStandardImageSharingFlowsForImagePath(picture, "Kit", nullptr).size(), 3u)
        << "without a sign-on manager the social network's client cannot be used";
}

// Checks texts exactly at and one unit over the length limits of Twitter and Weibo, and that other
// percent signs survive. Over the limit the whole configured text gives way to the bare
// substitute; it is not cut short.
TEST_F(ImageFlowsTest, TextsAreTheConfiguredOnesWithTheSubstitutePutInAsPlainText) {
    const std::string tw115 = "%s" + std::string(110, 't');                 // 115 units with "Kit!!"
    // The count must be neither bytes nor characters. With "Kit!!" the text has 133 + 2 + 5 = 140
    // units but 142 bytes, so counting bytes would reject it. With "Kit!!!" it has 141 units but
    // 140 characters, so counting characters would wrongly accept it.
    const std::string sw140 = std::string(133, 's') + "\xF0\x9F\x90\xB1%s"; // an emoji counts 2
    // The FB text holds %d, %n and %@ to prove that the text is never used as a format: those
    // would ask for arguments that don't exist. TEST has no text in the image set and so comes
    // from the default set, while MAIL has none in either.
    writeGrid({{"iosImageShare", platform::Value(platform::Array{"MAIL", "FB", "TW", "SW", "TEST"})},
               {"sharingPromoText", promoTexts({{"image",
                                                 {{"MAILSUBJECT", "Subject %s and %s"},
                                                  {"FB", "100%d %n %@ %s"},
                                                  {"TW", tw115},
                                                  {"SW", sw140}}},
                                                {"default", {{"TEST", "test %s"}}}})}});
    setDevice({});

    struct Case {
        const char* name;
        std::optional<std::string> substitute;
        std::optional<std::string> subject, facebook, twitter, weibo, test;
    };
    // The position 137 is in bytes: 133 letters and the four bytes of the emoji come before %s. In
    // the last case %s becomes empty, which leaves two spaces in the subject, 110 units for
    // Twitter and 135 for Weibo, all within the limits.
    const Case cases[] = {
        {"at the limits the texts stay", "Kit!!", "Subject Kit!! and Kit!!", "100%d %n %@ Kit!!",
         std::string(tw115).replace(0, 2, "Kit!!"), std::string(sw140).replace(137, 2, "Kit!!"),
         "test Kit!!"},
        {"one unit over: the substitute alone", "Kit!!!", "Subject Kit!!! and Kit!!!", "100%d %n %@ Kit!!!",
         "Kit!!!", "Kit!!!", "test Kit!!!"},
        {"no substitute leaves nothing", std::nullopt, "Subject  and ", "100%d %n %@ ", std::string(110, 't'),
         std::string(133, 's') + "\xF0\x9F\x90\xB1", "test "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The substitute is put in while the list is made, so each case needs its own list; the
        // grid written above serves all of them.
        const auto flows = standardFlows(c.substitute);
        // This must stop the test on a mismatch, because the checks below pick flows by position.
        ASSERT_EQ(idsOf(flows), (Ids{"MAIL", "FB", "TW", "SW", "TEST"}));
        EXPECT_EQ(find<QZMailImageSharingFlow>(flows)->mailSubject(), c.subject);
        EXPECT_EQ(flows[0]->message(), std::nullopt) << "no MAIL text and no default";
        EXPECT_EQ(flows[1]->message(), c.facebook);
        EXPECT_EQ(flows[2]->message(), c.twitter);
        EXPECT_EQ(flows[3]->message(), c.weibo);
        EXPECT_EQ(flows[4]->message(), c.test);
    }
}

// The search goes through four places in order: the id in the named set, "default" in the named
// set, the id in the set called "default", and "default" in that set. Each case takes away one
// more place, so the next one has to answer.
TEST_F(ImageFlowsTest, ALookUpFallsBackToTheSetsDefaultThenTheDefaultSet) {
    struct Case {
        const char* name;
        Texts texts;
        std::optional<std::string> expected;
    };
    // In the third case the image set exists but holds only TW, so a set without a fitting entry
    // must not end the search. The last two cases hold a video set with an FB text, which must not
    // be used for an image.
    const Case cases[] = {
        {"the set's own text",
         {{"image", {{"FB", "own"}, {"default", "set default"}}}, {"default", {{"FB", "d"}}}},
         "own"},
        {"the set's default",
         {{"image", {{"default", "set default"}}}, {"default", {{"FB", "d"}}}},
         "set default"},
        {"the default set's text",
         {{"image", {{"TW", "x"}}}, {"default", {{"FB", "d"}, {"default", "dd"}}}},
         "d"},
        {"the default set's default", {{"video", {{"FB", "x"}}}, {"default", {{"default", "dd"}}}}, "dd"},
        {"nothing fits", {{"video", {{"FB", "x"}}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Besides writing the file, writeGrid() resets the marketing state; otherwise the grid
        // loaded for the previous case would still answer.
        writeGrid({{"sharingPromoText", promoTexts(c.texts)}});
        EXPECT_EQ(Factory::findMessageForFlowId("FB", "image"), c.expected);
    }
    writeGrid({});
    EXPECT_EQ(Factory::findMessageForFlowId("FB", "image", std::string("x")), std::nullopt)
        << "no texts at all";
}

TEST_F(ImageFlowsTest, TheAlbumReceivesThePictureBytesUnchanged) {
    auto flow = std::make_shared<QZPhotosImageSharingFlow>();
    flow->setShareFile(picture);
    // The same flow object is published again after each change below, so it must not keep a
    // result or an error from an earlier run.
    const auto events = run([&](auto feedback) { flow->publishWithFeedback(feedback, root); });
    ASSERT_EQ(events.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the asset address open.
    EXPECT_EQ(events[1].rfind("finish photo-library://asset/", 0), 0u) << events[1];
    const auto saved = platform::PhotoLibrary::assetPaths();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(platform::FileSystem::readFile(saved[0]), platform::FileSystem::readFile(picture));

    // The denial sits in the shared photo library and stays until it is lifted, so it has to be
    // taken back before the missing file is tried, or that run would report -3311 too.
    platform::PhotoLibrary::shared()->setDenied(true);
    EXPECT_EQ(run([&](auto feedback) { flow->publishWithFeedback(feedback, root); }).back(),
              "error PhotoLibraryErrorDomain -3311 User denied access");
    platform::PhotoLibrary::shared()->setDenied(false);
    flow->setShareFile(folder.file("missing.png"));
    EXPECT_EQ(run([&](auto feedback) { flow->publishWithFeedback(feedback, root); })
                  .back()
                  .rfind("error PhotoLibraryErrorDomain -3302", 0),
              0u);
    // Still one asset, so neither failed run left anything in the album.
    EXPECT_EQ(platform::PhotoLibrary::assetPaths().size(), 1u);
}

// The copy has half the sides, cut to whole points and not rounded up. At scale 1, 641 by 961
// halves to 320.5 by 480.5 and becomes 320 by 480. With @2x the same pixels halve to 160.25 by
// 240.25 points, are cut to 160 by 240, and at scale 2 again give 320 by 480 pixels.
TEST_F(ImageFlowsTest, MailAttachesAHalfSizeJpegOrNothingForAPictureThatDoesNotLoad) {
    struct Case {
        const char* name;
        int width, height;
        const char* file;
        int copyWidth, copyHeight; // pixels; 0 for no attachment
    };
    const Case cases[] = {
        {"even sides", 640, 960, "even.png", 320, 480},
        {"odd sides are cut to whole points", 641, 961, "odd.png", 320, 480},
        {"a retina picture keeps its scale", 641, 961, "odd@2x.png", 320, 480},
        {"not a picture", 0, 0, "broken.png", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.file);
        // A width of 0 marks the case that needs a file which is no picture. The temporary stream
        // closes at the end of its statement, so the text is on disk before the flow reads it.
        if (c.width > 0)
            writePicture(path, c.width, c.height);
        else
            std::ofstream(path) << "not a picture";
        auto flow = std::make_shared<QZMailImageSharingFlow>();
        flow->setShareFile(path);
        flow->setMailSubject(std::string("A puzzle"));
        flow->setMessage(std::string("<b>Look</b>"));
        // The answer has to be set before publishing, because the simulator gives it by itself
        // once the composer is shown.
        answerMail(platform::MailComposeResult::sent);
        // The number after "finish" tells how the mail ended: 2 for sent here, 1 for saved further
        // down.
        EXPECT_EQ(run([&](auto feedback) { flow->publishWithFeedback(feedback, root); }),
                  (std::vector<std::string>{"start", "finish 2"}));
        // The simulator keeps the requests of all passes, so the newest one belongs to this case.
        const auto& request = mail->requests().back();
        EXPECT_EQ(request.subject, "A puzzle");
        EXPECT_EQ(request.body, "<b>Look</b>");
        EXPECT_TRUE(request.bodyIsHTML);
        if (c.copyWidth == 0) {
            // A picture that can't be read doesn't stop the mail; subject and body still go out.
            EXPECT_TRUE(request.attachments.empty());
            continue;
        }
        ASSERT_EQ(request.attachments.size(), 1u);
        const auto& attachment = request.attachments[0];
        EXPECT_EQ(attachment.mimeType, "image/jpeg");
        EXPECT_EQ(attachment.fileName, c.file);
        // The format is read from the bytes, since the attachment keeps the source's file name and
        // that still ends in .png.
        EXPECT_EQ(platform::Image::sniffFormat(attachment.data.data(), attachment.data.size()),
                  platform::ImageFormat::jpeg);
        const auto copy = platform::Image::decode(attachment.data);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->pixelWidth(), c.copyWidth);
        EXPECT_EQ(copy->pixelHeight(), c.copyHeight);
    }
    // The other answers, after the composer went away.
    auto flow = std::make_shared<QZMailImageSharingFlow>();
    flow->setShareFile(picture);
    using platform::MailComposeResult;
    for (const auto& [result, outcome] : {std::pair{MailComposeResult::cancelled, "cancel"},
                                          std::pair{MailComposeResult::saved, "finish 1"}}) {
        answerMail(result);
        EXPECT_EQ(run([&](auto feedback) { flow->publishWithFeedback(feedback, root); }).back(), outcome);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
    // The count is remembered so that the run without a controller can be shown to open no
    // composer: it reports "cancel" at once, without a "start".
    const auto shown = mail->requests().size();
    EXPECT_EQ(run([&](auto feedback) { flow->publishWithFeedback(feedback, nullptr); }),
              (std::vector<std::string>{"cancel"}))
        << "nowhere to show the composer";
    EXPECT_EQ(mail->requests().size(), shown);
}

// Each sheet flow is published twice, first with a text and the answer done, then without a text
// and cancelled. The second sheet must show nothing of the first text, which proves that a sheet
// isn't used again.
TEST_F(ImageFlowsTest, SheetFlowsPostTheirTextAndPictureOnAFreshSheet) {
    setDevice({});
    using platform::ComposeServiceType;
    struct Case {
        const char* name;
        std::shared_ptr<QZAbstractImageSharingFlow> flow;
        ComposeServiceType type;
    };
    const Case cases[] = {
        {"Facebook", std::make_shared<QZFacebookIos6ImageSharingFlow>(), ComposeServiceType::facebook},
        {"Twitter", std::make_shared<QZTwitterIos6ImageSharingFlow>(), ComposeServiceType::twitter},
        {"older Twitter", std::make_shared<QZTwitterIos5ImageSharingFlow>(), ComposeServiceType::olderTweet},
        {"Sina Weibo", std::make_shared<QZSinaWeiboImageSharingFlow>(), ComposeServiceType::sinaWeibo},
    };
    auto simulator = platform::ComposeSimulator::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.flow->isAvailable());
        EXPECT_FALSE(c.flow->shouldShowPublishingView());
        c.flow->setShareFile(picture);
        c.flow->setMessage(std::string("My puzzle"));
        // Results are kept per service type, so the answer is set for the type this flow is
        // expected to open.
        simulator->setResult(c.type, platform::ComposeResult::done);
        EXPECT_EQ(run([&](auto feedback) { c.flow->publishWithFeedback(feedback, root); }),
                  (std::vector<std::string>{"start", "finish "}));
        c.flow->setMessage(std::nullopt);
        simulator->setResult(c.type, platform::ComposeResult::cancelled);
        EXPECT_EQ(run([&](auto feedback) { c.flow->publishWithFeedback(feedback, root); }),
                  (std::vector<std::string>{"start", "cancel"}));
        const auto& sheets = simulator->sheets();
        ASSERT_GE(sheets.size(), 2u);
        // The simulator's list grows over all cases, so both sheets of this case are counted from
        // the end: the posted one is second to last, the cancelled one last.
        const auto& posted = sheets[sheets.size() - 2];
        EXPECT_EQ(posted.type, c.type);
        // A space follows the message, and without a message that space is the whole text.
        EXPECT_EQ(posted.text, "My puzzle ");
        EXPECT_EQ(posted.imageCount, 1u);
        EXPECT_TRUE(posted.urls.empty());
        EXPECT_EQ(sheets.back().text, " ");
        EXPECT_EQ(sheets.back().imageCount, 1u);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

// Both phases run at the same time on one flow, each with its own feedback. Cancelling ends them
// with "finish" and not "cancel", and it does so within the call, as no loop is run here.
TEST_F(ImageFlowsTest, TheTestFlowsCancelledPhasesLookLikeSuccesses) {
    auto flow = std::make_shared<QZTestSharingFlow>();
    auto authorizing = std::make_shared<RecordingFeedback>();
    flow->authorizeWithFeedback(authorizing, root);
    auto publishing = std::make_shared<RecordingFeedback>();
    flow->publishWithFeedback(publishing, root);
    EXPECT_EQ(authorizing->events, std::vector<std::string>{"start"});
    flow->cancelAuthorizing();
    flow->cancelPublishing();
    // The second cancel finds the phase already ended and must not report another "finish"; the
    // event list below would show it.
    flow->cancelPublishing();
    EXPECT_EQ(authorizing->events, (std::vector<std::string>{"start", "finish "}));
    EXPECT_EQ(publishing->events, (std::vector<std::string>{"start", "finish "}));
}

// Runs the Facebook and Renren flows against local fake services that know one valid token each.
// Tokens are set before the services start and the endpoints are redirected after that, so a test
// body finds everything ready. The log of the fakes then shows what really arrived, beside the
// events the flow reported.
class ImageFlowsAgainstFakesTest : public ImageFlowsTest {
protected:
    void SetUp() override {
        ImageFlowsTest::SetUp();
        // Sign-on data goes into a folder below the test's own home, so runs don't share it with
        // one another.
        platform::Keychain::setDirectory((home->path() / "keychain").string());
        fakes.setFacebookToken(kToken);
        fakes.setRenrenToken(FakeServices::kRenrenIssuedToken);
        // If the services don't start, this leaves the set-up before the endpoints are redirected,
        // and googletest skips the test body but still calls TearDown().
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
    }
    // Undone in the reverse order of the set-up, with the base part last.
    void TearDown() override {
        fakes.stop();
        platform::Keychain::resetForTesting();
        ImageFlowsTest::TearDown();
    }
    // Stands in for the trip through the sign-on page: the session gets the reply address
    // directly, with the token in its fragment and a lifetime of 3600 seconds. The token is the
    // one the fake accepts, so later requests pass its check.
    void signOnToFacebook() {
        auto& session = manager->sessionManager()->fbSession();
        session.reopenForReply();
        session.handleOpenURL("fb731840562097418://authorize#access_token=" + std::string(kToken) +
                              "&expires_in=3600");
    }
    // Differs from run() in that it waits with the main-loop pump and doesn't drain the loop
    // afterwards. A wait that fails is recorded, and the events so far are still returned for
    // comparison.
    std::vector<std::string> runOnLoop(const std::function<void(std::shared_ptr<QZTaskFeedback>)>& phase) {
        auto feedback = std::make_shared<RecordingFeedback>();
        phase(feedback);
        EXPECT_TRUE(platform::testing::runMainLoopUntil([&] { return feedback->ended(); }));
        return feedback->events;
    }

    static constexpr const char* kToken = "fb-token-60";
    FakeServices fakes;
};

TEST_F(ImageFlowsAgainstFakesTest, FacebookPostsTheConfiguredTextUneditedWithThePicture) {
    // Without the sheets the id FB stands for the flow that posts through the app's own Facebook
    // client, which is the one tested here.
    setDevice({.social = false});
    writeGrid({{"sharingPromoText", promoTexts({{"image", {{"FB", "Solved %s"}}}})}});
    const auto flow = find<QZFacebookImageSharingFlow>(standardFlows());
    ASSERT_NE(flow, nullptr);
    EXPECT_FALSE(flow->shouldEditMessage());
    EXPECT_TRUE(flow->shouldAuthorize());
    EXPECT_TRUE(flow->shouldSaveData());
    // Publishing before sign-on must fail inside the app: the empty log shows that no request was
    // sent.
    const auto refused = runOnLoop([&](auto feedback) { flow->publishWithFeedback(feedback, root); });
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[1].rfind("error FBAuthError -666", 0), 0u) << refused[1];
    EXPECT_TRUE(fakes.log("facebook.graph").empty());

    // The flow was made before this sign-on and sees it through the shared manager, so it needn't
    // be built again.
    signOnToFacebook();
    EXPECT_FALSE(flow->shouldAuthorize());
    EXPECT_EQ(runOnLoop([&](auto feedback) { flow->publishWithFeedback(feedback, root); }),
              (std::vector<std::string>{"start", "finish "}));
    EXPECT_EQ(flow->message(), "Solved Kit");
    const auto log = fakes.log("facebook.graph");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "/me/photos");
    EXPECT_EQ(log[0].checks,
              (std::vector<std::string>{"file ok", "fields message,access_token", "token ok"}));
    // The hash of the file on disk is compared with the one the fake took from the upload, so the
    // picture must arrive byte for byte.
    const auto bytes = platform::FileSystem::readFile(picture).value();
    EXPECT_EQ(
        log[0].fileSha1s,
        std::vector<std::string>{"source:" + FakeServices::sha1Hex(std::string(bytes.begin(), bytes.end()))});
}

TEST_F(ImageFlowsAgainstFakesTest, FacebookSignOnRemembersTheFlowAndLeavesTheApp) {
    setDevice({.social = false});
    const auto flow = find<QZFacebookImageSharingFlow>(standardFlows());
    ASSERT_NE(flow, nullptr);
    auto feedback = std::make_shared<RecordingFeedback>();
    flow->authorizeWithFeedback(feedback, root);
    EXPECT_EQ(feedback->events, std::vector<std::string>{"start"});
    // A newly made manager reads the name, so it must have been stored outside the first manager,
    // and before authorizing returned.
    EXPECT_EQ(QZFacebookSsoManager::create()->loadLastFlowClass(), "QZFacebookImageSharingFlow");
}

// Signs in twice on the same flow, first refused and then accepted, so a refusal must leave the
// flow ready for another try. The grid has to list RR, because the default order doesn't include
// it.
TEST_F(ImageFlowsAgainstFakesTest, RenrenDismissesItsSignInPageBeforeTheAnswerThenUploads) {
    writeGrid({{"iosImageShare", platform::Value(platform::Array{"RR"})},
               {"sharingPromoText", promoTexts({{"default", {{"RR", "Renren %s"}}}})}});
    const auto flow = find<QZRenrenImageSharingFlow>(standardFlows());
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(flow->shouldAuthorize());

    struct Case {
        const char* signIn;
        const char* outcome;
    };
    for (const Case& c : {Case{"refused", "cancel"}, Case{"ok", "finish "}}) {
        SCOPED_TRACE(c.signIn);
        fakes.setKnobs("renrenLogin", {.signIn = c.signIn});
        auto feedback = std::make_shared<RecordingFeedback>();
        bool pageGoneAtTheEnd = false;
        flow->authorizeWithFeedback(feedback, root);
        EXPECT_NE(root->presentedViewController(), nullptr);
        // The page is looked at inside the condition, in the moment the end is first seen. A check
        // after the wait could miss a page that was still up when the answer came.
        EXPECT_TRUE(platform::testing::runMainLoopUntil([&] {
            if (feedback->ended())
                pageGoneAtTheEnd = root->presentedViewController() == nullptr;
            return feedback->ended();
        }));
        EXPECT_EQ(feedback->events, (std::vector<std::string>{"start", c.outcome}));
        EXPECT_TRUE(pageGoneAtTheEnd);
        EXPECT_EQ(flow->viewController(), nullptr);
    }
    EXPECT_FALSE(flow->shouldAuthorize());

    EXPECT_EQ(runOnLoop([&](auto feedback) { flow->publishWithFeedback(feedback, root); }),
              (std::vector<std::string>{"start", "finish "}));
    // The uploader is let go once the upload has ended.
    EXPECT_EQ(flow->uploader(), nullptr);
    const auto log = fakes.log("renren.api");
    // One entry only: neither sign-in is counted in this log, just the upload.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].checks, (std::vector<std::string>{"sig ok", "common ok", "file ok"}));
}

} // namespace
