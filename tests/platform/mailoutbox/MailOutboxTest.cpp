// The mail the simulated device keeps: MIME messages a mail reader (GMime) opens with the subject,
// recipients, body and attachments as composed, written atomically into "Outbox/" or "Drafts/".

#include "tests/platform/mailoutbox/MailReader.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/messageui/MailMessageWriter.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

// Checks composed mail from both ends: the writer's MIME text is parsed back by a mail reader and
// compared field by field, and the simulated composer is answered to see which files it leaves.
// The outbox tests present a composer, let the main loop run, answer it through the simulator, and
// then look at the delegate's record and the folders in a temporary home. Attachments use a
// pattern of every byte value, so line ends and zero bytes inside the data have to survive too.
Data allBytes() {
    Data bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

// Steps on by one character after each match, so overlapping matches count: "aa" is found twice in
// "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(MailMessageWriterTest, AMailReaderGetsBackWhatWasComposed) {
    // Longer than the 998 characters a mail line may have, so the body can't be sent as it stands.
    const std::string longLine(1200, 'x');
    const struct {
        const char* what;
        MailMessageWriter::Message message;
        std::string subject; // as read
        std::string body;    // as read
    } cases[] = {
        {"the video mail",
         {"Tuftin", {}, "<p>Look at <b>Tuftin</b></p>", true, {{allBytes(), "video/mp4", "Mirrow.mp4"}}, {}},
         "Tuftin", "<p>Look at <b>Tuftin</b></p>"},
        {"UTF-8 subject split across encoded words, text body with bare line ends",
         {"Котёнок Tuftin поёт и танцует — смотри скорее, это очень смешно! ❤", {"a@example.com", "b@example.com"},
          "line one\nline two\rline three\r\n", false, {}, {}},
         "Котёнок Tuftin поёт и танцует — смотри скорее, это очень смешно! ❤", "line one\r\nline two\r\nline three\r\n"},
        {"a body line too long for 8-bit text, and the boundary text inside the body",
         {"Long", {}, longLine + "\n--=_tuftin_mail_1\n--=_tuftin_mail_1--", true, {}, {}},
         "Long", longLine + "\n--=_tuftin_mail_1\n--=_tuftin_mail_1--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string raw = MailMessageWriter::mimeText(c.message);
        // Compares the first LF with the first CRLF: in "A\r\nB" they are at 2 and 1. With no line
        // end at all the two sides differ as well, because npos + 1 wraps to 0.
        EXPECT_EQ(raw.find('\n'), raw.find("\r\n") + 1) << "lines end in CRLF";
        const auto read = mail_test::readMail(raw);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->subject, c.subject);
        EXPECT_EQ(read->to, c.message.toRecipients);
        EXPECT_TRUE(read->hasDate);
        // The body is part 0 and the attachments follow in the order they were added. This must
        // stop the test on a mismatch, since the loop below indexes parts by attachment.
        ASSERT_EQ(read->parts.size(), 1 + c.message.attachments.size());
        EXPECT_EQ(read->parts[0].mimeType, c.message.bodyIsHTML ? "text/html" : "text/plain");
        EXPECT_EQ(read->parts[0].charset, "UTF-8");
        // A plain text body comes back with each line end as CRLF, whichever of the three forms it
        // had; the HTML body keeps its bare LF.
        EXPECT_EQ(std::string(read->parts[0].data.begin(), read->parts[0].data.end()), c.body);
        for (std::size_t i = 0; i < c.message.attachments.size(); ++i) {
            const auto& sent = c.message.attachments[i];
            const auto& got = read->parts[i + 1];
            EXPECT_EQ(got.mimeType, sent.mimeType);
            EXPECT_EQ(got.fileName, sent.fileName);
            EXPECT_EQ(got.disposition, "attachment");
            EXPECT_EQ(got.data, sent.data);
            // Looks in the raw text, not the parsed mail: a plain name must stand there quoted and
            // unencoded, exactly once.
            EXPECT_EQ(count(raw, "filename=\"" + sent.fileName + "\""), 1u);
        }
    }
}

TEST(MailMessageWriterTest, HostileNamesTypesAndHeadersStayInsideTheirFields) {
    // Line breaks in the subject, a recipient and a type each try to start a header of their own.
    // The names cover quotes and a backslash, letters outside ASCII, and no name at all.
    MailMessageWriter::Message message{"Hi\r\nBcc: spy@example.com", {"a@example.com\r\nBcc: spy@example.com"},
                                       "<p>hi</p>", true,
                                       {{{1, 2, 3}, "video/mp4\r\nX-Evil: 1", "a\"b\\c.mp4"},
                                        {{4, 5}, "", "Котёнок.avi"},
                                        {{}, "text/plain", ""}},
                                       {}};
    const std::string raw = MailMessageWriter::mimeText(message);
    // The search includes the line break, because "Bcc:" may remain as harmless text within a
    // field; it must just not begin a line.
    EXPECT_EQ(raw.find("\r\nBcc:"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("\r\nX-Evil:"), std::string::npos) << raw;
    const auto read = mail_test::readMail(raw);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::count(read->headerNames.begin(), read->headerNames.end(), "Bcc"), 0);
    // One body and three attachments; the one with neither name nor data still counts as a part.
    ASSERT_EQ(read->parts.size(), 4u);
    // A type holding a line break is replaced as a whole, not cut at the break, and an empty type
    // gets the same general one.
    EXPECT_EQ(read->parts[1].mimeType, "application/octet-stream");
    EXPECT_EQ(read->parts[1].fileName, "a\"b\\c.mp4");
    EXPECT_EQ(read->parts[1].data, (Data{1, 2, 3}));
    EXPECT_EQ(read->parts[2].mimeType, "application/octet-stream");
    EXPECT_EQ(read->parts[2].fileName, "Котёнок.avi");
    EXPECT_EQ(read->parts[2].data, (Data{4, 5}));
    EXPECT_EQ(read->parts[3].fileName, "");
    EXPECT_TRUE(read->parts[3].data.empty());
}

// Keeps each answer and its error under the same index, in the order they arrive. It does not
// dismiss the composer, so the tests do that where they need it.
struct MailRecorder : MailComposeViewControllerDelegate {
    void mailComposeControllerDidFinish(MailComposeViewController&, MailComposeResult result,
                                        const std::optional<Error>& error) override {
        results.push_back(result);
        errors.push_back(error);
    }
    std::vector<MailComposeResult> results;
    std::vector<std::optional<Error>> errors;
};

class MailOutboxTest : public UiTest {
protected:
    // Installs the simulator as the backend that composers reach through Services. No mail folder
    // is set here; a test that wants mail kept has to name one.
    void SetUp() override {
        UiTest::SetUp();
        home_.emplace();
        root_ = ViewController::create();
        window()->setRootViewController(root_);
        sim_ = std::make_shared<MailComposerSimulator>();
        Services::install<MailComposerBackend>(sim_);
    }
    // Faults and services are set through static calls and would outlive the fixture, so they are
    // cleared here even when a test stops early. The faults go first, before the home they refer
    // to is removed.
    void TearDown() override {
        FileSystem::resetFaults();
        Services::reset();
        home_.reset();
        UiTest::TearDown();
    }
    // Shows a video mail and answers it as told; the delegate hears the answer.
    void composeAndAnswer(MailComposeResult result, const std::string& subject = "Tuftin") {
        auto mail = MailComposeViewController::create();
        mail->setMailComposeDelegate(delegate_);
        mail->setSubject(subject);
        mail->setMessageBody("<p>Look</p>", true);
        mail->addAttachmentData(allBytes(), "video/mp4", "Mirrow.mp4");
        root_->presentViewController(mail, false);
        // The presentation has to finish before the simulator has a composer to answer.
        runUntilIdle();
        ASSERT_TRUE(sim_->answerLast(result));
        // Leaves root_ free to present the next mail, as one test calls this several times.
        root_->dismissViewControllerAnimated(false);
        runUntilIdle();
    }
    std::vector<std::string> folder(const std::string& name) const {
        auto names = FileSystem::contentsOfDirectory(Sandbox::home() + "/" + name);
        // Directory listings come in no fixed order, so they are sorted to compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<testing::TemporaryHome> home_;
    std::shared_ptr<ViewController> root_;
    std::shared_ptr<MailComposerSimulator> sim_;
    // One recorder serves all composers of a test, so its lists show the whole sequence of
    // answers.
    std::shared_ptr<MailRecorder> delegate_ = std::make_shared<MailRecorder>();
};

TEST_F(MailOutboxTest, SentMailGoesToTheOutboxAndSavedMailToDraftsOthersNowhere) {
    sim_->setMailFolder(Sandbox::home());
    // Cancelled and failed mail come first to show that they use up no number: the first sent mail
    // below is still message-1.
    composeAndAnswer(MailComposeResult::cancelled);
    composeAndAnswer(MailComposeResult::failed);
    EXPECT_TRUE(folder("Outbox").empty());
    EXPECT_TRUE(folder("Drafts").empty());

    composeAndAnswer(MailComposeResult::sent, "first");
    composeAndAnswer(MailComposeResult::saved, "draft");
    composeAndAnswer(MailComposeResult::sent, "second");
    // Each folder counts for itself, so the draft is message-1 although a mail was sent before it,
    // and the next sent mail is message-2.
    EXPECT_EQ(folder("Outbox"), (std::vector<std::string>{"message-1.eml", "message-2.eml"}));
    EXPECT_EQ(folder("Drafts"), (std::vector<std::string>{"message-1.eml"}));
    const struct {
        const char* path;
        const char* subject;
    } stored[] = {{"Outbox/message-1.eml", "first"}, {"Outbox/message-2.eml", "second"}, {"Drafts/message-1.eml", "draft"}};
    for (const auto& s : stored) {
        SCOPED_TRACE(s.path);
        const auto raw = FileSystem::readText(Sandbox::home() + "/" + s.path);
        ASSERT_TRUE(raw);
        const auto read = mail_test::readMail(*raw);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->subject, s.subject);
        ASSERT_EQ(read->parts.size(), 2u);
        EXPECT_EQ(read->parts[1].data, allBytes());
    }
    // The delegate hears all five answers, including the two that left no file.
    EXPECT_EQ(delegate_->results,
              (std::vector<MailComposeResult>{MailComposeResult::cancelled, MailComposeResult::failed,
                                              MailComposeResult::sent, MailComposeResult::saved,
                                              MailComposeResult::sent}));
}

TEST_F(MailOutboxTest, WithoutAMailFolderNothingIsWritten) {
    composeAndAnswer(MailComposeResult::sent);
    composeAndAnswer(MailComposeResult::saved);
    // Lists the home itself, so even an empty "Outbox" or "Drafts" folder would show.
    EXPECT_TRUE(FileSystem::contentsOfDirectory(Sandbox::home()).empty());
    EXPECT_EQ(delegate_->results, (std::vector<MailComposeResult>{MailComposeResult::sent, MailComposeResult::saved}));
}

TEST_F(MailOutboxTest, AMailThatCannotBeKeptIsAnsweredAsFailedNotSent) {
    sim_->setMailFolder(Sandbox::home());
    FileSystem::Faults faults;
    // Makes file operations fail for this folder only; the rest of the home works as usual.
    faults.failUnder = {Sandbox::home() + "/Outbox"};
    FileSystem::setFaults(faults);
    // Built here because composeAndAnswer() would dismiss the composer, which has to stay for the
    // second answer below.
    auto mail = MailComposeViewController::create();
    mail->setMailComposeDelegate(delegate_);
    mail->addAttachmentData(allBytes(), "video/mp4", "Mirrow.mp4");
    root_->presentViewController(mail, false);
    runUntilIdle();
    ASSERT_TRUE(sim_->answerLast(MailComposeResult::sent));
    // The user chose to send, but the delegate must hear what became of the mail. Stopping on a
    // mismatch also guards the errors[0] that follows.
    ASSERT_EQ(delegate_->results, std::vector<MailComposeResult>{MailComposeResult::failed});
    ASSERT_TRUE(delegate_->errors[0]);
    EXPECT_TRUE(folder("Outbox").empty()) << "no partial or temporary file";

    // A second answer to the finished composer keeps nothing and tells nobody.
    FileSystem::resetFaults();
    // With the faults gone a write would succeed, so the empty folder shows that none was tried.
    // The simulator still accepts the answer; it is the finished composer that ignores it.
    ASSERT_TRUE(sim_->answerLast(MailComposeResult::sent));
    EXPECT_TRUE(folder("Outbox").empty());
    EXPECT_EQ(delegate_->results.size(), 1u);
}

} // namespace
} // namespace platform
