/*
 * Drives the mail and message composers end to end against simulated backends. A typical test
 * installs a simulator through Services, gives a composer controller a recorder as its delegate,
 * presents it from root_ and lets time pass with runFor. It then compares what the simulator
 * recorded with what the delegate was told. Answers come from three places: answerLast in the
 * test, an automatic answer with a delay, or taps and Escape on the sheet itself. The layout tests
 * look at the ComposeSheetView directly, on phone widths and on a tablet.
 */
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/messageui/MessageComposerSimulator.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Window.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ComposeSheetView.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform {
namespace {

// Keeps results and errors in step: every callback adds one entry to both, with an empty text when
// no error came, so the lists also show how often the delegate was called.
struct MailRecorder : MailComposeViewControllerDelegate {
    void mailComposeControllerDidFinish(MailComposeViewController&, MailComposeResult result,
                                        const std::optional<Error>& error) override {
        results.push_back(result);
        errors.push_back(error ? error->localizedDescription() : "");
    }
    std::vector<MailComposeResult> results;
    std::vector<std::string> errors;
};

struct MessageRecorder : MessageComposeViewControllerDelegate {
    void messageComposeViewControllerDidFinish(MessageComposeViewController&,
                                               MessageComposeResult result) override {
        results.push_back(result);
    }
    std::vector<MessageComposeResult> results;
};

// Gives each test a fresh root controller in the window, from which the composers are presented.
class ComposerSimulatorTest : public UiTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since window() is used two lines down.
        UiTest::SetUp();
        root_ = ViewController::create();
        window()->setRootViewController(root_);
    }
    std::shared_ptr<ViewController> root_;
};

TEST_F(ComposerSimulatorTest, DefaultBackendsAreSimulatorsThatCanSend) {
    EXPECT_NE(std::dynamic_pointer_cast<MailComposerSimulator>(MailComposerBackend::current()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<MessageComposerSimulator>(MessageComposerBackend::current()),
              nullptr);
    EXPECT_TRUE(MailComposeViewController::canSendMail());
    EXPECT_TRUE(MessageComposeViewController::canSendText());

    // Replacing the installed backend changes the answer of the static query, which shows that the
    // controller asks the current backend each time and keeps no earlier answer.
    auto mail = std::make_shared<MailComposerSimulator>();
    mail->setCanSendMail(false);
    Services::install<MailComposerBackend>(mail);
    EXPECT_FALSE(MailComposeViewController::canSendMail());
}

TEST_F(ComposerSimulatorTest, MailIsRecordedWhenShownAndAnsweredOnce) {
    auto sim = std::make_shared<MailComposerSimulator>();
    Services::install<MailComposerBackend>(sim);
    auto delegate = std::make_shared<MailRecorder>();
    auto mail = MailComposeViewController::create();
    mail->setMailComposeDelegate(delegate);
    mail->setSubject("Hello");
    mail->setToRecipients({"a@example.com"});
    mail->setMessageBody("<b>hi</b>", true);
    mail->addAttachmentData({1, 2, 3}, "text/plain", "a.txt");
    mail->setModalPresentationStyle(ModalPresentationStyle::formSheet);

    EXPECT_FALSE(sim->answerLast(MailComposeResult::sent)); // nothing shown yet
    root_->presentViewController(mail, true);
    // The presentation is animated, so the request is looked for only after the loop has gone
    // idle.
    runUntilIdle();
    ASSERT_EQ(sim->requests().size(), 1u);
    const auto& r = sim->requests()[0];
    EXPECT_EQ(r.subject, "Hello");
    EXPECT_EQ(r.toRecipients, std::vector<std::string>{"a@example.com"});
    EXPECT_EQ(r.body, "<b>hi</b>");
    EXPECT_TRUE(r.bodyIsHTML);
    // Bytes, type and file name are compared together, so an argument passed on in the wrong place
    // would show here.
    EXPECT_EQ(r.attachments, (std::vector<MailAttachment>{{{1, 2, 3}, "text/plain", "a.txt"}}));
    EXPECT_EQ(r.presentationStyle, ModalPresentationStyle::formSheet);

    EXPECT_TRUE(sim->answerLast(MailComposeResult::failed, Error::make("mail", 5, "no network")));
    // The second answer still returns true, because a composer is there to be answered, yet the
    // delegate hears only the first: its list stays at the one failed result with its "no network"
    // text.
    EXPECT_TRUE(sim->answerLast(MailComposeResult::sent));
    EXPECT_EQ(delegate->results, std::vector<MailComposeResult>{MailComposeResult::failed});
    EXPECT_EQ(delegate->errors, std::vector<std::string>{"no network"});
    // The composer never dismisses itself.
    EXPECT_EQ(root_->presentedViewController(), mail);
}

TEST_F(ComposerSimulatorTest, AutomaticAnswersComeAfterTheirDelay) {
    auto sim = std::make_shared<MessageComposerSimulator>();
    // The answer is due 2.0 seconds after the composer is shown. The checks stand on both sides of
    // that: nothing at 1.0, the result at 1.0 + 1.5 = 2.5.
    sim->setAutomaticAnswer(MessageComposerSimulator::Answer{MessageComposeResult::sent, 2.0});
    Services::install<MessageComposerBackend>(sim);
    auto delegate = std::make_shared<MessageRecorder>();
    auto message = MessageComposeViewController::create();
    message->setMessageComposeDelegate(delegate);
    message->setBody("Try this");
    root_->presentViewController(message, false);
    runFor(1.0);
    // The request is recorded on showing, well before its answer is due.
    ASSERT_EQ(sim->requests().size(), 1u);
    EXPECT_EQ(sim->requests()[0].body, "Try this");
    EXPECT_TRUE(delegate->results.empty());
    runFor(1.5);
    EXPECT_EQ(delegate->results, std::vector<MessageComposeResult>{MessageComposeResult::sent});
}

TEST_F(ComposerSimulatorTest, AnAutomaticAnswerForAComposerThatIsGoneIsDropped) {
    auto sim = std::make_shared<MailComposerSimulator>();
    sim->setAutomaticAnswer(MailComposerSimulator::Answer{MailComposeResult::sent, {}, 1.0});
    Services::install<MailComposerBackend>(sim);
    // The delegate is held outside the block below, so an empty list at the end means that no
    // answer came, not that its receiver was gone.
    auto delegate = std::make_shared<MailRecorder>();
    {
        // The composer lives in this block only. It is dismissed after 0.1 seconds and the test's
        // own reference ends at about 0.2, both before the answer falls due at 1.0.
        auto mail = MailComposeViewController::create();
        mail->setMailComposeDelegate(delegate);
        root_->presentViewController(mail, false);
        runFor(0.1);
        root_->dismissViewControllerAnimated(false);
        runFor(0.1);
    }
    // Runs well past the 1.0 second delay, so a pending answer would have had its chance to
    // arrive. The null lastComposer shows that the simulator does not keep the composer alive.
    runFor(2.0);
    EXPECT_EQ(sim->lastComposer(), nullptr);
    EXPECT_TRUE(delegate->results.empty());
}

// The user's answers on the sheets, with no answer scripted: Send, Cancel, or Escape with nothing
// being edited.
TEST_F(ComposerSimulatorTest, TheSheetsAnswerWithTheUsersSendCancelOrEscape) {
    testing::ScratchFolder folder;
    auto sim = std::make_shared<MailComposerSimulator>();
    // Sends the kept mails to a scratch folder, where the "Outbox" and "Drafts" checks below look
    // for them.
    sim->setMailFolder(folder.path().string());
    Services::install<MailComposerBackend>(sim);
    // Returns whether a button with that title was found and tapped, then gives the sheet a moment
    // to pass its answer on.
    const auto tapTitled = [this](const char* title) {
        const bool tapped = tapButtonTitled(window(), title);
        runFor(0.1);
        return tapped;
    };
    // Shows a mail with a given recorder and waits until its sheet is up. No automatic answer is
    // set, so the results stay empty until the user acts.
    const auto showMail = [&](const std::shared_ptr<MailRecorder>& delegate) {
        auto mail = MailComposeViewController::create();
        mail->setMailComposeDelegate(delegate);
        mail->setSubject("Kitten");
        root_->presentViewController(mail, false);
        runFor(0.5);
        return mail;
    };

    auto delegate = std::make_shared<MailRecorder>();
    showMail(delegate);
    EXPECT_FALSE(Keyboard::press(Keyboard::Key::backspace)) << "only Escape reaches a sheet";
    EXPECT_TRUE(delegate->results.empty()) << "the sheet waits for its user";
    ASSERT_TRUE(tapTitled(ComposeSheetView::kSendTitle));
    EXPECT_EQ(delegate->results, std::vector<MailComposeResult>{MailComposeResult::sent});
    EXPECT_EQ(FileSystem::contentsOfDirectory(folder.file("Outbox")).size(), 1u) << "the sent mail is kept";
    // The answer leaves the sheet on screen, so the test takes it down itself before it can show
    // the next one.
    root_->dismissViewControllerAnimated(false);
    runFor(0.5);
    EXPECT_FALSE(Keyboard::press(Keyboard::Key::escape)) << "no sheet on screen";

    // A new recorder starts with an empty list, so the comparison below sees the second mail's
    // answer alone.
    delegate = std::make_shared<MailRecorder>();
    showMail(delegate);
    EXPECT_TRUE(Keyboard::press(Keyboard::Key::escape));
    EXPECT_EQ(delegate->results, std::vector<MailComposeResult>{MailComposeResult::cancelled});
    root_->dismissViewControllerAnimated(false);
    runFor(0.5);

    // The text message goes to the default backend, as only the mail backend was replaced. Its
    // sheet has the same buttons, and Cancel must give the message's own cancelled result.
    auto message = std::make_shared<MessageRecorder>();
    auto composer = MessageComposeViewController::create();
    composer->setMessageComposeDelegate(message);
    composer->setBody("Try this");
    root_->presentViewController(composer, false);
    runFor(0.5);
    ASSERT_TRUE(tapTitled(ComposeSheetView::kCancelTitle));
    EXPECT_EQ(message->results, std::vector<MessageComposeResult>{MessageComposeResult::cancelled});
    // Still the one mail sent at the start: neither the mail cancelled by Escape nor the cancelled
    // message added a file, and no "Drafts" folder was made.
    EXPECT_EQ(FileSystem::contentsOfDirectory(folder.file("Outbox")).size(), 1u) << "a cancel keeps nothing";
    EXPECT_FALSE(FileSystem::exists(folder.file("Drafts")));
}

// The mail's sheet shows whom it goes to, its subject and the start of its text, as its reader
// will read it: an HTML body without its tags.
TEST_F(ComposerSimulatorTest, TheMailSheetShowsItsRecipientsSubjectAndText) {
    auto mail = MailComposeViewController::create();
    mail->setToRecipients({"newsletter@maker.test", "friend@maker.test"});
    mail->setSubject("Kitten");
    // Each piece of markup tests one rule. "&amp;" must come out as "&", "<br>" must start a new
    // line, and the end of a paragraph followed by a newline must give one break, not an empty
    // line between "Hello & welcome" and "Line two".
    mail->setMessageBody("<html><body><p>Hello &amp; welcome</p>\n<p>Line two<br>and three</p></body></html>",
                         true);
    root_->presentViewController(mail, false);
    runFor(0.5);
    const auto sheet = ComposeSheetView::frontmostIn(*window());
    ASSERT_TRUE(sheet);
    std::vector<std::string> shown;
    for (const auto& view : sheet->subviews())
        if (const auto label = std::dynamic_pointer_cast<Label>(view); label && view->frame().origin.y > 0)
            shown.push_back(label->text());
    EXPECT_EQ(shown,
              (std::vector<std::string>{"To: newsletter@maker.test, friend@maker.test", "Subject: Kitten",
                                        "Hello & welcome", "Line two", "and three"}));
}

// A translated Cancel longer than the usual button ("Abbrechen") is shown whole, and the title
// stands between the buttons, on the phone's narrow sheet as on a wide one.
TEST_F(ComposerSimulatorTest, ALongTranslatedButtonTitleIsShownWhole) {
    testing::ScratchFolder bundle;
    FileSystem::createDirectories(bundle.file("de.lproj"));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the bundle is read.
    std::ofstream(bundle.file("de.lproj/Localizable.strings")) << "\"Cancel\" = \"Abbrechen\";\n";
    // The bundle and the preferred language must both be in place before a sheet is created, as
    // the sheet's button titles are checked against this translation.
    Bundle::setMainPath(bundle.path().string());
    auto profile = DeviceProfile::current();
    profile.setPreferredLanguages({"de"});
    DeviceProfile::setCurrent(profile);
    for (const double width : {320.0, 540.0}) {
        SCOPED_TRACE(width);
        const auto sheet = ComposeSheetView::create(Rect::make(0, 0, width, 200), "Neue Nachricht", {});
        const auto& cancel = sheet->cancelButton();
        const auto& send = sheet->sendButton();
        EXPECT_EQ(cancel->currentTitle(), "Abbrechen");
        // The width the title needs is compared with the width the button got; a button of fixed
        // width would fail here with "Abbrechen".
        EXPECT_LE(cancel->sizeThatFits({width, 44}).width, cancel->frame().size.width) << "the title is cut";
        EXPECT_LE(send->sizeThatFits({width, 44}).width, send->frame().size.width) << "the title is cut";
        EXPECT_EQ(send->frame().maxX(), width);
        std::shared_ptr<Label> title;
        // The title has no accessor used here, so it is found among the subviews by its text.
        for (const auto& view : sheet->subviews())
            if (const auto label = std::dynamic_pointer_cast<Label>(view); label && label->text() == "Neue Nachricht")
                title = label;
        ASSERT_TRUE(title);
        // Together with the next check this fixes the order from left to right: Cancel, title,
        // Send, with touching edges allowed but no overlap.
        EXPECT_LE(cancel->frame().maxX(), title->frame().origin.x) << "the title runs under Cancel";
        EXPECT_LE(title->frame().maxX(), send->frame().origin.x) << "the title runs under Send";
    }
    // The main bundle is shared state that was pointed at this test's folder, so it is put back
    // for the tests that follow.
    Bundle::resetMain();
}

// On the tablet a mail is a form sheet in the middle of the screen: its Send stands at the sheet's
// right edge, on screen, and answers a tap at its centre.
class TabletComposerTest : public ComposerSimulatorTest {
protected:
    // The inherited set-up stays as it is; only the kind of device differs from the phone tests.
    DeviceProfile::Kind deviceKind() const override { return DeviceProfile::Kind::Pad; }
};

TEST_F(TabletComposerTest, TheFormSheetsSendStandsOnTheSheetAndAnswersATap) {
    testing::ScratchFolder folder;
    auto sim = std::make_shared<MailComposerSimulator>();
    sim->setMailFolder(folder.path().string());
    Services::install<MailComposerBackend>(sim);
    auto delegate = std::make_shared<MailRecorder>();
    auto mail = MailComposeViewController::create();
    mail->setMailComposeDelegate(delegate);
    mail->setSubject("Kitten");
    mail->setModalPresentationStyle(ModalPresentationStyle::formSheet);
    root_->presentViewController(mail, false);
    runFor(0.5);

    const auto sheet = ComposeSheetView::frontmostIn(*window());
    ASSERT_TRUE(sheet);
    // This frame is in the sheet's own coordinates, which suits the check against the sheet's
    // right edge but not a tap, as a centred sheet does not start at the window's origin.
    const Rect onSheet = sheet->sendButton()->frame();
    EXPECT_EQ(onSheet.maxX(), sheet->bounds().size.width) << "Send at the sheet's right edge";
    // A null target view means window coordinates, the ones tapAt is given with the window below.
    const Rect onScreen = sheet->convertRectToView(onSheet, nullptr);
    EXPECT_LE(onScreen.maxX(), window()->bounds().size.width) << "Send off the screen";
    // The tap goes in at the window by position, not to the button directly, so it also proves
    // that nothing covers the button and that its drawn place is where it reacts.
    tapAt(window(), {onScreen.midX(), onScreen.midY()});
    runFor(0.1);
    EXPECT_EQ(delegate->results, std::vector<MailComposeResult>{MailComposeResult::sent});
}

} // namespace
} // namespace platform
