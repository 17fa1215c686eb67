/*
 * Drives the newsletter invitation from its question alert to the end of the flow, and checks what
 * the user sees, what is logged and what the ask state file holds. A test first sets the grid,
 * mail account, device or clock, then opens the invitation and answers the alert by its tag. NO
 * ends the flow there, while YES leads to the mail composer, whose result the test scripts.
 * invite() asks only when an invitation is due; showNewsletterSubscribeDialog skips that decision.
 * Both work on one shared controller, so a loop has to finish a case's flow before the next
 * begins.
 */
#include "NewsletterFixture.h"

#include "platform/device/DeviceProfile.h"

namespace newsletter_test {
namespace {

class NewsletterAskTest : public NewsletterFixture {};

TEST_F(NewsletterAskTest, NobodyIsInvitedWithoutMailASubscriptionOrAnAddress) {
    struct Case {
        const char* name;
        bool canSendMail;
        platform::Dictionary grid;
        bool invited;
    };
    // The first case meets all the conditions, and the others break one each. The last has the key
    // but a number under it, so the presence of the key alone is not enough.
    const Case cases[] = {
        {"all offered", true, {{"subscriptionEmail", kAddress}}, true},
        {"no mail account", false, {{"subscriptionEmail", kAddress}}, false},
        {"subscribed already", true, {{"subscriptionEmail", kAddress}, {"subscribed", "true"}}, false},
        {"no address", true, {{"subscriptionToken", "AB12"}}, false},
        {"an address that is not text", true, {{"subscriptionEmail", 7}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mail->setCanSendMail(c.canSendMail);
        writeGrid(c.grid);
        EXPECT_EQ(NewsletterController::canUserSubscribeToNewsletter(), c.invited);
        // invite() returns true when nothing is due, the reverse of
        // canUserSubscribeToNewsletter(), hence the negation.
        EXPECT_EQ(invite(), !c.invited);
        EXPECT_EQ(invitation() != nullptr, c.invited);
        EXPECT_EQ(newsletter()->didShowNewsletterAlert(), c.invited);
        // The NO takes the alert down, but it also records an ask dated now. Unless the state file
        // is removed as well, the next case would be refused for having been asked too recently
        // instead of for its own reason.
        if (invitation())
            answer(NewsletterController::kInvitationTag, 0);
        platform::FileSystem::removeItem(NewsletterController::askStatePath());
    }
}

TEST_F(NewsletterAskTest, AFirstNoInvitesAgainAfterTwoDaysAndASecondNoEnds) {
    ASSERT_FALSE(invite());
    const auto shown = invitation();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), "");
    EXPECT_EQ(shown->message(), "Subscribe to Parlane Newsletter?");
    EXPECT_EQ(shown->buttonTitleAtIndex(0), "NO");
    EXPECT_EQ(shown->buttonTitleAtIndex(1), "YES");
    answer(NewsletterController::kInvitationTag, 0);
    EXPECT_EQ(opener->closes, 1);
    EXPECT_EQ(newsletter()->viewCont(), nullptr);
    // The NO stores a count and a date but no code, because no mail carried a token.
    auto state = askState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->get("askCount").asInt(), 1);
    EXPECT_EQ(state->get("askDate").date()->seconds, kStartNow);
    EXPECT_FALSE(state->find("code"));

    // Two days are 172800 s. The clock is set one second short of that and then one second past
    // it, both counted from the first NO, so the pair shows that the wait is measured from the
    // stored date.
    clock().setNow(kStartNow + 172799);
    EXPECT_TRUE(invite());
    EXPECT_EQ(invitation(), nullptr);
    clock().setNow(kStartNow + 172801);
    ASSERT_FALSE(invite());
    // Showing the second invitation leaves the count at 1. Only the answer raises it, to 2, and
    // that count ends the invitations however much time passes.
    EXPECT_EQ(newsletter()->lastAskCount(), 1);
    answer(NewsletterController::kInvitationTag, 0);
    EXPECT_EQ(askState()->get("askCount").asInt(), 2);

    clock().advance(365 * 86400.0);
    EXPECT_TRUE(invite()) << "a second NO ends the invitations";
    // The number logged is the count before the answer plus one: the first NO finds 0 and logs "no
    // 1", the second finds 1 and logs "no 2".
    EXPECT_EQ(logged("SubscribeToNewsletter", "subscribeMenu"), (std::vector<std::string>{"no 1", "no 2"}));
    EXPECT_EQ(opener->closes, 2);
}

TEST_F(NewsletterAskTest, SuffixesFollowTheAskCount) {
    struct Case {
        int askCount;
        const char* suffix;
    };
    // A count of zero or more gives the next number, so 9 becomes " 10". The negative values name
    // the place the question came from instead. -7577 lies right beside -7578 yet gives " about",
    // so the shop's suffix belongs to one exact value and not to a range.
    const Case cases[] = {{-7578, " iap"}, {-1, " about"}, {-7577, " about"},
                          {0, " 1"},       {1, " 2"},      {9, " 10"}};
    for (const auto& c : cases)
        EXPECT_EQ(NewsletterController::eventSuffixForAskCount(c.askCount), c.suffix) << c.askCount;
    // The shop's "YES" and sent mail log its suffix.
    newsletter()->showNewsletterSubscribeDialog(opener, NewsletterController::kShopAskCount);
    answer(NewsletterController::kInvitationTag, 1);
    // The composer comes up after the YES, so the loop has to run before there is a request that
    // answerLast can answer.
    runFor(1);
    ASSERT_TRUE(mail->answerLast(platform::MailComposeResult::sent));
    runUntilIdle();
    EXPECT_EQ(logged("SubscribeToNewsletter", "subscribeMenu"), std::vector<std::string>{"subscribe iap"});
    // The result alert is still unanswered here, so the event is logged when the mail result
    // arrives and does not wait for the user's OK. The leading space belongs to the suffix and
    // stays in the value.
    EXPECT_EQ(logged("SubscribeToNewsletterMailSent", "questionNum"), std::vector<std::string>{" iap"});
}

TEST_F(NewsletterAskTest, TheMailCarriesTheTokenToTheGridsAddress) {
    struct Case {
        const char* name;
        platform::Dictionary grid;
        const char* subject;
        const char* body;
    };
    // The token is wrapped in "tkn" on both sides, so AB12 travels as tknAB12tkn and a missing
    // token leaves the bare tkntkn; the mail still goes out. A body from the grid replaces the
    // whole default text, including the "Subscription token:" label, and the wrapped token follows
    // it directly.
    const Case cases[] = {
        {"defaults",
         {{"subscriptionEmail", kAddress}, {"subscriptionToken", "AB12"}},
         "I subscribe to the Parlane Newsletter",
         "Notify me about new apps and other fun stuff from Pelmora.\n\nSubscription token: tknAB12tkn"},
        {"the grid's texts",
         {{"subscriptionEmail", kAddress},
          {"subscriptionToken", "AB12"},
          {"news_subject", "Hello"},
          {"news_body", "Sign me up: "}},
         "Hello",
         "Sign me up: tknAB12tkn"},
        {"no token",
         {{"subscriptionEmail", kAddress}},
         "I subscribe to the Parlane Newsletter",
         "Notify me about new apps and other fun stuff from Pelmora.\n\nSubscription token: tkntkn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeGrid(c.grid);
        // The dialog is opened directly because a cancelled mail counts as an ask. invite() would
        // find the one from the case before and show nothing.
        newsletter()->showNewsletterSubscribeDialog(opener, 0);
        answer(NewsletterController::kInvitationTag, 1);
        runFor(1);
        // A fatal check, since back() on an empty list is undefined.
        ASSERT_FALSE(mail->requests().empty());
        const auto& sent = mail->requests().back();
        EXPECT_EQ(sent.subject, c.subject);
        EXPECT_EQ(sent.body, c.body);
        EXPECT_FALSE(sent.bodyIsHTML);
        EXPECT_EQ(sent.toRecipients, std::vector<std::string>{kAddress});
        EXPECT_EQ(sent.transitionStyle, platform::ModalTransitionStyle::flipHorizontal);
        // Cancelling is the one result that shows no alert, so the flow ends without another
        // answer. The second that follows outlasts the composer's 0.5 s delay before the next case
        // opens its own.
        ASSERT_TRUE(mail->answerLast(platform::MailComposeResult::cancelled));
        runFor(1);
    }

    // The grid still holds the last case's values; only the device changes, and with it the
    // presentation style.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPad));
    newsletter()->showNewsletterSubscribeDialog(opener, 0);
    answer(NewsletterController::kInvitationTag, 1);
    runFor(1);
    EXPECT_EQ(mail->requests().back().presentationStyle, platform::ModalPresentationStyle::formSheet);
    ASSERT_TRUE(mail->answerLast(platform::MailComposeResult::cancelled));
    runFor(1);
}

TEST_F(NewsletterAskTest, EachMailResultShowsItsAlertRecordsTheAskAndEndsTheFlow) {
    struct Case {
        // The result given to the composer, followed by what must come of it: the alert, if there
        // is one, the stored count, whether the token is stored, and whether invite() asks again
        // once two days have passed.
        platform::MailComposeResult result;
        std::optional<std::string> alertTitle;
        std::optional<std::string> alertMessage;
        int askCount;
        bool code;
        bool invitedAfterTwoDays;
    };
    // Sent and saved both store the token and a count of 2, the same count that two NOs reach, so
    // no invitation follows. Failed and cancelled count as a single ask and leave the second
    // invitation open. The failure text ends with the description of the error passed to
    // answerLast.
    const Case cases[] = {
        {platform::MailComposeResult::sent, "Info", "Mail was sent.", 2, true, false},
        {platform::MailComposeResult::saved, "Info", "Mail was saved to drafts folder.", 2, true, false},
        {platform::MailComposeResult::failed, "Error", "Mail was not sent. Error: no network", 1, false,
         true},
        {platform::MailComposeResult::cancelled, std::nullopt, std::nullopt, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // Removing the file makes the user never asked again; otherwise the first case's count of
        // 2 would stop the invitation that the next case relies on.
        platform::FileSystem::removeItem(NewsletterController::askStatePath());
        opener->closes = 0;
        auto listener = std::make_shared<MailListener>();
        // The listener hears about the sent mail while the opener, passed to invite(), hears the
        // close, so the two roles are counted apart.
        newsletter()->setDelegate(listener);
        ASSERT_FALSE(invite());
        answer(NewsletterController::kInvitationTag, 1);
        runFor(1);
        const auto composer = mail->lastComposer();
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(opener->presentedViewController(), composer);
        ASSERT_TRUE(mail->answerLast(c.result, platform::Error::make("mail", 1, "no network")));
        runUntilIdle();

        const auto result =
            platform::testing::shownAlertWithTag(*window(), NewsletterController::kResultAlertTag);
        EXPECT_EQ(result != nullptr, c.alertTitle.has_value());
        if (result) {
            EXPECT_EQ(result->title(), *c.alertTitle);
            EXPECT_EQ(result->message(), *c.alertMessage);
            runFor(3); // the composer stays while the alert is up
            EXPECT_EQ(opener->presentedViewController(), composer);
            answer(NewsletterController::kResultAlertTag, 0);
        }
        const auto state = askState();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->get("askCount").asInt(), c.askCount);
        // A code that was never stored reads as an empty string, which is what the failed and
        // cancelled cases expect.
        EXPECT_EQ(state->get("code").asString(), c.code ? "tknAB12tkn" : "");

        // 0.49 s and then 0.02 s more step across the 0.5 s delay. The delay starts when the
        // result alert is answered or, for a cancelled mail, when the result arrives.
        runFor(0.49);
        EXPECT_EQ(opener->presentedViewController(), composer) << "the composer waits 0.5 s";
        EXPECT_EQ(opener->closes, 0);
        runFor(0.02);
        EXPECT_EQ(opener->closes, 1);
        EXPECT_EQ(listener->mails, c.result == platform::MailComposeResult::sent ? 1 : 0);
        EXPECT_EQ(newsletter()->delegate(), nullptr);
        EXPECT_EQ(newsletter()->mailController(), nullptr);
        // The flow has already ended at this point; the extra second leaves time for the composer
        // to leave the screen.
        runFor(1);
        EXPECT_EQ(opener->presentedViewController(), nullptr);

        clock().advance(172801);
        // invite() shows the alert when it is due, so it has to be answered before the next case.
        // The close that this NO causes is wiped when closes is set to 0 at the top of the loop.
        EXPECT_EQ(!invite(), c.invitedAfterTwoDays);
        if (invitation())
            answer(NewsletterController::kInvitationTag, 0);
    }
    // Four flows leave one entry, so a mail saved as a draft is not logged as sent. Its number is
    // 1 because the state was cleared before the case.
    EXPECT_EQ(logged("SubscribeToNewsletterMailSent", "questionNum"), std::vector<std::string>{" 1"});
}

TEST_F(NewsletterAskTest, WithoutAMailAccountTheErrorAlertEndsTheFlow) {
    mail->setCanSendMail(false);
    // The dialog does not look at the mail account; the question appears and the missing account
    // is noticed only after the YES. That is why the log below holds "subscribe about" although no
    // composer ever opened.
    newsletter()->showNewsletterSubscribeDialog(opener, -1);
    answer(NewsletterController::kInvitationTag, 1);
    auto shown = platform::testing::shownAlerts(*window());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "Error");
    EXPECT_EQ(shown[0]->message(), "Cannot send email, your email client is not configured.");
    EXPECT_TRUE(mail->requests().empty());
    // The flow stays open while the error alert is up, and the OK is what closes it.
    EXPECT_EQ(opener->closes, 0);
    ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
    runUntilIdle();
    EXPECT_EQ(opener->closes, 1) << "the opener hears the flow end";
    EXPECT_FALSE(platform::FileSystem::exists(NewsletterController::askStatePath())) << "no answer was given";
    EXPECT_EQ(logged("SubscribeToNewsletter", "subscribeMenu"), std::vector<std::string>{"subscribe about"});
}

TEST_F(NewsletterAskTest, AFlowWithNoAddressOrNoScreenForTheComposerEndsAtOnce) {
    // The address is looked for after the YES, as the mail account is, but without one the flow
    // closes with no alert and no delay.
    writeGrid({{"subscriptionToken", "AB12"}});
    newsletter()->showNewsletterSubscribeDialog(opener, -1);
    answer(NewsletterController::kInvitationTag, 1);
    EXPECT_EQ(opener->closes, 1) << "no address: nothing to send, the opener hears the end";

    writeGrid({{"subscriptionEmail", kAddress}});
    // With no opener there is nobody to present the composer or to hear the close, so what is
    // checked is that nothing lingers: no request, no composer, no alert and no recorded ask.
    newsletter()->showNewsletterSubscribeDialog(nullptr, -1);
    answer(NewsletterController::kInvitationTag, 1);
    runFor(1);
    EXPECT_TRUE(mail->requests().empty());
    EXPECT_EQ(newsletter()->mailController(), nullptr) << "no composer waits for an answer";
    EXPECT_TRUE(platform::testing::shownAlerts(*window()).empty());
    EXPECT_FALSE(platform::FileSystem::exists(NewsletterController::askStatePath()));
}

TEST_F(NewsletterAskTest, ADamagedAskStateIsSetAsideAndCountsAsNeverAsked) {
    const std::string path = NewsletterController::askStatePath();
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, "<plist>broken"));
    // Reading the state is what moves the unreadable file to the ".bad" name. With the original
    // path free, the next answer starts from a count of 0 and writes 1.
    EXPECT_FALSE(newsletter()->hasUserSubscribedToNewsletter());
    EXPECT_EQ(platform::FileSystem::readText(path + ".bad"), "<plist>broken");
    EXPECT_FALSE(platform::FileSystem::exists(path));
    ASSERT_TRUE(newsletter()->userWasAskedToSubscribeToNewsletter(false, std::nullopt));
    EXPECT_EQ(askState()->get("askCount").asInt(), 1);
    EXPECT_EQ(platform::FileSystem::readText(path + ".bad"), "<plist>broken") << "what it held is kept";

    // An answer keeps an earlier code; a sent mail sets the count to 2 whatever it was.
    ASSERT_TRUE(newsletter()->userWasAskedToSubscribeToNewsletter(true, "tknOLDtkn"));
    ASSERT_TRUE(newsletter()->userWasAskedToSubscribeToNewsletter(false, std::nullopt));
    // The sent mail left the count at 2 and the plain answer after it adds one, giving 3. The
    // nullopt passed with that answer does not erase the stored code.
    EXPECT_EQ(askState()->get("askCount").asInt(), 3);
    EXPECT_EQ(askState()->get("code").asString(), "tknOLDtkn");
    EXPECT_TRUE(newsletter()->hasUserSubscribedToNewsletter());
}

} // namespace
} // namespace newsletter_test
