#include "ScreensFixture.h"

#include "shell/QZAppLogMailViewController.h"
#include "shell/QZLogSystem.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gmock/gmock.h>

namespace {

using platform::MailComposeResult;

class LogMailerTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        platform::Services::install<platform::MailComposerBackend>(mail_);
        parent_ = platform::ViewController::create();
        window()->setRootViewController(parent_);
    }
    void writeLog(const std::string& name, const std::string& text) {
        ASSERT_TRUE(platform::FileSystem::createDirectories(QZLogSystem::logStorePath()));
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZLogSystem::logStorePath() + "/" + name, text));
    }
    std::shared_ptr<QZAppLogMailViewController> mailLogs() {
        auto mailer = QZAppLogMailViewController::create(parent_);
        mailer->emailLogs();
        runUntilIdle();
        return mailer;
    }
    static platform::Data bytes(const std::string& text) { return {text.begin(), text.end()}; }

    std::shared_ptr<platform::MailComposerSimulator> mail_ = std::make_shared<platform::MailComposerSimulator>();
    std::shared_ptr<platform::ViewController> parent_;
};

TEST_F(LogMailerTest, AttachesEveryLogFileInListingOrder) {
    writeLog("b.log", "second");
    writeLog("app.log", "QZLogging started\n");
    auto mailer = mailLogs();

    ASSERT_EQ(mail_->requests().size(), 1u);
    const auto& request = mail_->requests()[0];
    EXPECT_EQ(request.subject, "App logs");
    EXPECT_THAT(request.attachments,
                testing::ElementsAre(platform::MailAttachment{bytes("QZLogging started\n"), "text/plain", "app.log"},
                                     platform::MailAttachment{bytes("second"), "text/plain", "b.log"}));
    EXPECT_EQ(request.transitionStyle, platform::ModalTransitionStyle::crossDissolve);
    EXPECT_EQ(parent_->presentedViewController(), mail_->lastComposer());
}

TEST_F(LogMailerTest, WithoutLogsTheMailHasNoAttachments) {
    mailLogs();
    ASSERT_EQ(mail_->requests().size(), 1u);
    EXPECT_TRUE(mail_->requests()[0].attachments.empty());
}

TEST_F(LogMailerTest, WithoutAMailAccountNoComposerIsShown) {
    mail_->setCanSendMail(false);
    writeLog("app.log", "x");
    mailLogs();
    EXPECT_TRUE(mail_->requests().empty());
    EXPECT_EQ(parent_->presentedViewController(), nullptr);
}

TEST_F(LogMailerTest, EveryAnswerDismissesTheComposerAndForgetsTheParent) {
    for (auto result : {MailComposeResult::cancelled, MailComposeResult::saved, MailComposeResult::sent,
                        MailComposeResult::failed}) {
        SCOPED_TRACE(static_cast<int>(result));
        auto mailer = mailLogs();
        ASSERT_NE(parent_->presentedViewController(), nullptr);
        ASSERT_TRUE(mail_->answerLast(result, platform::Error::make("mail", 1, "offline")));
        runUntilIdle();
        EXPECT_EQ(parent_->presentedViewController(), nullptr);
        EXPECT_EQ(mailer->parent(), nullptr);
    }
}

} // namespace
