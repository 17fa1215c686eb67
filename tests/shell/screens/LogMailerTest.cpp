/*
 * Runs the mailing of stored log files against a simulated mail composer. Tests put files into the
 * log store, start the mailer on a parent screen, and then look at the recorded request, at what
 * the parent presents and at the visible alert. Files have to be written before mailLogs(), which
 * creates the mailer, starts it and settles the interface in one go. The last test also answers
 * the composer and follows the mailer until it has left its parent.
 */
#include "ScreensFixture.h"

#include "shell/about/QZAppLogMailViewController.h"
#include "shell/foundation/QZLogSystem.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"

#include <gmock/gmock.h>

namespace {

using platform::MailComposeResult;

class LogMailerTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Must be in place before a mailer starts, so that the request lands in mail_ where the
        // tests can read it.
        platform::Services::install<platform::MailComposerBackend>(mail_);
        parent_ = platform::ViewController::create();
        // As the window's root, the parent is on screen and can present the composer.
        window()->setRootViewController(parent_);
    }
    void writeLog(const std::string& name, const std::string& text) {
        // A failed assertion here leaves only this helper; the test is marked failed but carries
        // on.
        ASSERT_TRUE(platform::FileSystem::createDirectories(QZLogSystem::logStorePath()));
        ASSERT_TRUE(
            platform::FileSystem::writeTextAtomically(QZLogSystem::logStorePath() + "/" + name, text));
    }
    // Hands back the mailer so a test can keep it alive and inspect it after the answer.
    std::shared_ptr<QZAppLogMailViewController> mailLogs() {
        auto mailer = QZAppLogMailViewController::create(parent_);
        mailer->emailLogs();
        settle();
        return mailer;
    }
    static platform::Data bytes(const std::string& text) { return {text.begin(), text.end()}; }

    std::shared_ptr<platform::MailComposerSimulator> mail_ =
        std::make_shared<platform::MailComposerSimulator>();
    std::shared_ptr<platform::ViewController> parent_;
};

TEST_F(LogMailerTest, AttachesEveryLogFileInListingOrder) {
    // Written in reverse, so finding app.log first below shows that the order doesn't come from
    // the time of writing.
    writeLog("b.log", "second");
    writeLog("app.log", "QZLogging started\n");
    auto mailer = mailLogs();

    ASSERT_EQ(mail_->requests().size(), 1u);
    const auto& request = mail_->requests()[0];
    EXPECT_EQ(request.subject, "App logs");
    EXPECT_THAT(
        request.attachments,
        testing::ElementsAre(platform::MailAttachment{bytes("QZLogging started\n"), "text/plain", "app.log"},
                             platform::MailAttachment{bytes("second"), "text/plain", "b.log"}));
    EXPECT_EQ(request.transitionStyle, platform::ModalTransitionStyle::crossDissolve);
    EXPECT_EQ(parent_->presentedViewController(), mail_->lastComposer());
}

TEST_F(LogMailerTest, WithoutLogsTheMailHasNoAttachments) {
    // No log was written in this test, and the composer is still requested, just with nothing
    // attached.
    mailLogs();
    ASSERT_EQ(mail_->requests().size(), 1u);
    EXPECT_TRUE(mail_->requests()[0].attachments.empty());
}

TEST_F(LogMailerTest, WithoutAMailAccountAnAlertTakesTheComposersPlace) {
    mail_->setCanSendMail(false);
    // With a log present, the empty request list below can't be put down to having nothing to
    // send.
    writeLog("app.log", "x");
    mailLogs();
    EXPECT_TRUE(mail_->requests().empty());
    EXPECT_EQ(parent_->presentedViewController(), nullptr);
    auto alert = visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), "Cannot send email, your email client is not configured.");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
}

TEST_F(LogMailerTest, EveryAnswerDismissesTheComposerAndOnlyAFailureIsShown) {
    struct Case {
        MailComposeResult result;
        std::optional<platform::Error> error;
        std::optional<std::string> alert;
    };
    // Only the failed result carries an error, and its description is appended to the fixed text
    // of the alert.
    const Case cases[] = {
        {MailComposeResult::cancelled, std::nullopt, std::nullopt},
        {MailComposeResult::saved, std::nullopt, std::nullopt},
        {MailComposeResult::sent, std::nullopt, std::nullopt},
        {MailComposeResult::failed, platform::Error::make("mail", 1, "The network is offline"),
         "Mail was not sent. Error: The network is offline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // Each round starts a new mailer on the same parent, so the earlier composer must have
        // been dismissed by then.
        auto mailer = mailLogs();
        ASSERT_NE(parent_->presentedViewController(), nullptr);
        ASSERT_TRUE(mail_->answerLast(c.result, c.error));
        settle();
        EXPECT_EQ(parent_->presentedViewController(), nullptr);
        // Dismissing the composer isn't enough: the mailer must also detach itself from the
        // parent.
        EXPECT_EQ(mailer->parent(), nullptr);
        auto alert = visibleAlert();
        // Compares both ways, so an unexpected alert after cancelled, saved or sent fails just
        // like a missing one after failed.
        ASSERT_EQ(alert != nullptr, c.alert.has_value());
        if (alert) {
            EXPECT_EQ(alert->title(), "Error");
            EXPECT_EQ(alert->message(), *c.alert);
            ASSERT_TRUE(tapButton("OK"));
        }
    }
}

} // namespace
