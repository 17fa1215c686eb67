// The link flows of a published video: the lists the factory makes for the device and the grid's
// texts, what the mail and the sheets show, and the Facebook link post against the fake graph.

#include "FlowsFixture.h"

#include "sharing/flows/facebook/QZFacebookIos6TextSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookTextSharingFlow.h"
#include "sharing/flows/mail/QZMailTextSharingFlow.h"
#include "sharing/flows/QZSinaWeiboTextSharingFlow.h"
#include "sharing/flows/QZTextSharingFlowsFactory.h"
#include "sharing/flows/twitter/QZTwitterIos5TextSharingFlow.h"
#include "sharing/flows/twitter/QZTwitterIos6TextSharingFlow.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"

#include "platform/security/Keychain.h"
#include "platform/social/ComposeSimulator.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"

namespace {

using Factory = QZTextSharingFlowsFactory;
using platform::testing::FakeServices;

constexpr const char* kLink = "http://www.youtube.test/watch?v=yt0001";
constexpr const char* kPicture = "http://i.youtube.test/vi/yt0001/0.jpg";

// Fixture for the tests below. The list depends on the device, mail and grid set at the time of
// the call, so a test sets these up before it calls titledFlows and keeps the returned list when
// it wants to go on with the same flow.
class LinkFlowsTest : public FlowsTest {
protected:
    Factory::Flows titledFlows() {
        return Factory::createStandardLinkSharingFlowsWithVideoTitle(std::string("Kit sings"), kLink,
                                                                     std::string(kPicture), manager);
    }
    // One manager serves the lists of a test, and FacebookLinkTest signs on through it: the
    // session reached from here is the one its rebuilt flow uses.
    std::shared_ptr<QZFacebookSsoManager> manager = QZFacebookSsoManager::create();
};

TEST_F(LinkFlowsTest, ListsFollowTheDeviceAndAFacebookPublishGetsNoFacebookFlow) {
    struct Case {
        const char* name;
        Device device;
        bool mail;
        Ids titled;
        Ids plain;
    };
    // An empty device takes the defaults of Device, and {.social = false} switches off just the
    // sheets. Where Facebook is offered, the two expected lists differ by "FB" alone. In the
    // second row "SW" drops out as well, while "TW" stays because the older composer can still
    // post.
    const Case cases[] = {
        {"everything", {}, true, {"MAIL", "FB", "TW", "SW"}, {"MAIL", "TW", "SW"}},
        {"no sheets: the social network's app and the older composer",
         {.social = false},
         true,
         {"MAIL", "FB", "TW"},
         {"MAIL", "TW"}},
        {"no composer and no app: mail alone", {false, false, false}, true, {"MAIL"}, {"MAIL"}},
        {"nothing at all", {false, false, false}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDevice(c.device);
        // Whether mail can be sent is no part of Device, so it is set apart for each row. The last
        // row leaves it off.
        mail->setCanSendMail(c.mail);
        const auto titled = titledFlows();
        const auto plain = Factory::createStandardLinkSharingFlowsWithLink(kLink);
        EXPECT_EQ(idsOf(titled), c.titled);
        EXPECT_EQ(idsOf(plain), c.plain);
        for (const auto& flow : titled) {
            EXPECT_EQ(flow->shareType(), QZShareType::link);
            EXPECT_EQ(flow->shareLink(), kLink);
            EXPECT_FALSE(flow->shouldOpenLinkSharing());
        }
    }
    setDevice({});
    // The ids can't tell which class serves a destination: "FB" and "TW" stand for one class with
    // the sheets and another without them. The lookups by class pin that choice.
    EXPECT_NE(find<QZFacebookIos6TextSharingFlow>(titledFlows()), nullptr);
    EXPECT_NE(find<QZTwitterIos6TextSharingFlow>(titledFlows()), nullptr);
    setDevice({.social = false});
    // Turns mail on again after the table's last row; without this the final list of this test
    // would lack "MAIL".
    mail->setCanSendMail(true);
    EXPECT_NE(find<QZTwitterIos5TextSharingFlow>(titledFlows()), nullptr);
    const auto facebook = find<QZFacebookTextSharingFlow>(titledFlows());
    ASSERT_NE(facebook, nullptr);
    // The video title given to the factory turns up as the name of the link, and the picture
    // address is passed on unchanged.
    EXPECT_EQ(facebook->linkName(), "Kit sings");
    EXPECT_EQ(facebook->linkPictureUrl(), kPicture);
    EXPECT_TRUE(facebook->shouldEditMessage());
    EXPECT_EQ(idsOf(Factory::createStandardLinkSharingFlowsWithVideoTitle(std::string("t"), kLink,
                                                                          std::nullopt, nullptr)),
              (Ids{"MAIL", "TW"}))
        << "no sign-on manager, no Facebook";
}

TEST_F(LinkFlowsTest, WithoutTextsTheSheetsOpenWithTheLinkAloneAndTheMailEmpty) {
    setDevice({});
    const auto flows = titledFlows();
    ASSERT_EQ(idsOf(flows), (Ids{"MAIL", "FB", "TW", "SW"}));
    for (const auto& flow : flows)
        EXPECT_EQ(flow->message(), std::nullopt) << flow->id();
    const auto mailFlow = find<QZMailTextSharingFlow>(flows);
    EXPECT_EQ(mailFlow->mailSubject(), std::nullopt);

    // The answer is set before publishing because the compose screen has no user to close it. The
    // number in the finish event follows the mail result: 2 for sent here, 1 for saved in the next
    // test.
    answerMail(platform::MailComposeResult::sent);
    EXPECT_EQ(run([&](auto feedback) { mailFlow->publishWithFeedback(feedback, root); }),
              (std::vector<std::string>{"start", "finish 2"}));
    ASSERT_EQ(mail->requests().size(), 1u);
    // A missing subject or message reaches the composer as an empty string.
    EXPECT_EQ(mail->requests()[0].subject, "");
    EXPECT_EQ(mail->requests()[0].body, "");
    EXPECT_TRUE(mail->requests()[0].attachments.empty());

    using platform::ComposeServiceType;
    auto simulator = platform::ComposeSimulator::shared();
    simulator->setResult(ComposeServiceType::sinaWeibo, platform::ComposeResult::cancelled);
    // The indexes go into the list checked above: 1 is "FB", 2 "TW" and 3 "SW". Just the last was
    // told to cancel, and a cancelled sheet reports "cancel" instead of finishing. The blank after
    // "finish" stays because a sheet hands over no value.
    const std::pair<std::size_t, const char*> sheets[] = {{1, "finish "}, {2, "finish "}, {3, "cancel"}};
    for (const auto& [index, outcome] : sheets) {
        SCOPED_TRACE(flows[index]->id());
        EXPECT_FALSE(flows[index]->shouldShowPublishingView());
        // The capture index = index makes a copy, since a C++17 lambda can't capture a structured
        // binding by its name.
        EXPECT_EQ(
            run([&, index = index](auto feedback) { flows[index]->publishWithFeedback(feedback, root); }),
            (std::vector<std::string>{"start", outcome}));
        const auto& sheet = simulator->sheets().back();
        // With no message the sheet's text is a single space, not an empty string; the link
        // travels apart from it as a URL.
        EXPECT_EQ(sheet.text, " ");
        EXPECT_EQ(sheet.urls, std::vector<std::string>{kLink});
        EXPECT_EQ(sheet.imageCount, 0u);
    }
    // Three sheets for three flows: the mail published earlier doesn't count among them.
    EXPECT_EQ(simulator->sheets().size(), 3u);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(LinkFlowsTest, TheLinkGoesIntoTheMessagesButNotIntoTheSubjectOrTheDescription) {
    setDevice({.social = false});
    // "TW" has no text in the "videoLink" set, so it takes that set's own "default", not the "TW"
    // text of the "video" set. "MAIL" holds %s twice, to show that both are filled.
    writeGrid({{"sharingPromoText", promoTexts({{"videoLink",
                                                 {{"MAILSUBJECT", "See %s"},
                                                  {"MAIL", "Watch <a href=\"%s\">%s</a>"},
                                                  {"FB", "On Facebook %s"},
                                                  {"default", "Link %s %d"}}},
                                                {"default", {{"SW", "never read"}}},
                                                {"video", {{"TW", "not this set"}}}})}});
    const auto flows = titledFlows();
    ASSERT_EQ(idsOf(flows), (Ids{"MAIL", "FB", "TW"}));
    const std::string link = kLink;
    EXPECT_EQ(flows[0]->message(), "Watch <a href=\"" + link + "\">" + link + "</a>");
    EXPECT_EQ(flows[1]->message(), "On Facebook " + link);
    // The link replaces %s and nothing else: "Link %s %d" keeps its %d, so the text isn't run
    // through a printf-style formatter.
    EXPECT_EQ(flows[2]->message(), "Link " + link + " %d");
    // Subject and description come from the same grid set but keep their %s as written, even
    // though the Facebook message made from the same text has it filled.
    EXPECT_EQ(find<QZMailTextSharingFlow>(flows)->mailSubject(), "See %s");
    EXPECT_EQ(find<QZFacebookTextSharingFlow>(flows)->linkDescription(), "On Facebook %s");

    answerMail(platform::MailComposeResult::saved);
    EXPECT_EQ(run([&](auto feedback) { flows[0]->publishWithFeedback(feedback, root); }).back(), "finish 1");
    EXPECT_EQ(mail->requests().back().subject, "See %s");
    EXPECT_TRUE(mail->requests().back().bodyIsHTML);
    EXPECT_NE(mail->requests().back().body.find("href=\"" + link + "\""), std::string::npos);
}

class FacebookLinkTest : public LinkFlowsTest {
protected:
    void SetUp() override {
        LinkFlowsTest::SetUp();
        // The keychain is moved into the test's home after the base SetUp, and TearDown resets it
        // before the base clears up.
        platform::Keychain::setDirectory((home->path() / "keychain").string());
        fakes.setFacebookToken(kToken);
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
    }
    void TearDown() override {
        fakes.stop();
        platform::Keychain::resetForTesting();
        LinkFlowsTest::TearDown();
    }
    // Publishes and pumps the main loop until the feedback has ended, because the reply of the
    // fake graph arrives through the loop. On a timeout the check fails but the events so far are
    // still returned.
    std::vector<std::string> publish(QZSharingFlow& flow) {
        auto feedback = std::make_shared<RecordingFeedback>();
        flow.publishWithFeedback(feedback, root);
        EXPECT_TRUE(platform::testing::runMainLoopUntil([&] { return feedback->ended(); }));
        return feedback->events;
    }
    // The fake graph is told to expect this token and the sign-on reply below carries it, which is
    // what yields "token ok" in the log.
    static constexpr const char* kToken = "fb-token-link";
    FakeServices fakes;
};

TEST_F(FacebookLinkTest, ThePostSendsTheLinkNameDescriptionAndPictureAfterTheSignOnRoundTrip) {
    setDevice({.social = false});
    writeGrid({{"sharingPromoText", promoTexts({{"videoLink", {{"FB", "Kit on %s"}}}})}});
    auto flow = find<QZFacebookTextSharingFlow>(titledFlows());
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(flow->shouldSaveData());

    // The data saved before leaving to sign on comes back into the flow of the rebuilt screen.
    platform::Dictionary data;
    // The edit makes the message differ from the grid's text, so the checks below can tell a
    // restored message from one built afresh. The description still holds "Kit on %s".
    flow->setMessage(std::string("edited by the user"));
    flow->saveDataToDictionary(data);
    // The new flow is given nothing but the manager, so its link, name, description and picture
    // can come only from the dictionary.
    auto back = QZFacebookTextSharingFlow::initWithFacebookSsoManager(manager);
    back->restoreDataFromDictionary(data);
    EXPECT_EQ(back->id(), "FB");
    EXPECT_EQ(back->message(), "edited by the user");
    EXPECT_EQ(back->shareLink(), kLink);
    EXPECT_EQ(back->linkName(), "Kit sings");
    EXPECT_EQ(back->linkDescription(), "Kit on %s");
    EXPECT_EQ(back->linkPictureUrl(), kPicture);

    // Without a session the publish starts and then ends in an error. Comparing rfind at position
    // 0 with 0 tests the beginning of the text and leaves the rest open.
    const auto refused = publish(*back);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[1].rfind("error FBAuthError -666", 0), 0u) << refused[1];
    auto& session = manager->sessionManager()->fbSession();
    // The session is reopened after the refused attempt and then handed the sign-on reply. The
    // same flow object, not a new one, no longer asks to authorize and can post.
    session.reopenForReply();
    session.handleOpenURL("fb731840562097418://authorize#access_token=" + std::string(kToken) +
                          "&expires_in=3600");
    EXPECT_FALSE(back->shouldAuthorize());
    EXPECT_EQ(publish(*back), (std::vector<std::string>{"start", "finish "}));
    const auto log = fakes.log("facebook.graph");
    // A single entry also shows that the refused publish sent nothing to the graph.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "/me/feed");
    EXPECT_EQ(log[0].checks, (std::vector<std::string>{
                                 "fields message,link,picture,name,description,access_token", "token ok"}));
}

} // namespace
