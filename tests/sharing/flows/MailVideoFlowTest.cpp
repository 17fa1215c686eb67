// The mail video flow on the share screen, against the mail composer simulator: what the
// composer is filled with, how it is shown, and each answer reported after it is gone.

#include "tests/sharing/share_screen/ShareScreenFixture.h"

#include "sharing/core/QZBlockTaskFeedback.h"
#include "sharing/flows/mail/QZMailVideoSharingFlow.h"
#include "sharing/flows/QZVideoSharingFlowsFactory.h"

#include "platform/messageui/MailComposerSimulator.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/TouchTesting.h"

namespace {

using platform::FileSystem;
using platform::MailComposeResult;
using platform::MailComposerSimulator;

// Everything a publish reported, and whether the composer was still up at each report.
struct Reports {
    std::vector<std::string> events;
    std::optional<platform::Value> result;
    std::optional<platform::Error> error;
};

// The blocks hold reports by reference, so it must outlive every report the flow can still make.
// The value or error is stored before the event is noted.
std::shared_ptr<QZTaskFeedback> recording(Reports& reports, const std::shared_ptr<QZSharingViewController>& screen) {
    // The screen is held weakly so that the feedback does not keep it alive. Once the screen is
    // gone, an event is noted plain, just as when no composer is up.
    auto note = [&reports, weak = std::weak_ptr<QZSharingViewController>(screen)](std::string event) {
        auto s = weak.lock();
        if (s && s->presentedViewController())
            event += " (composer up)";
        reports.events.push_back(std::move(event));
    };
    return QZBlockTaskFeedback::initWithBlocks(
        [note] { note("start"); }, [note] { note("cancel"); },
        [note, &reports](const platform::Value& r) {
            reports.result = r;
            note("finish");
        },
        [note, &reports](const platform::Error& e) {
            reports.error = e;
            note("error");
        });
}

class MailVideoFlowTest : public ShareScreenTest {
protected:
    void SetUp() override {
        ShareScreenTest::SetUp();
        // Each test gets a simulator of its own, so requests() starts empty and the counts below
        // cover one test only.
        mail = std::make_shared<MailComposerSimulator>();
        platform::Services::install<platform::MailComposerBackend>(mail);
    }
    std::shared_ptr<QZMailVideoSharingFlow> makeFlow() {
        auto flow = std::make_shared<QZMailVideoSharingFlow>();
        flow->setNiceShareFileName(std::string("Mirrow.mp4"));
        flow->setMailSubject(std::string("My kitten"));
        // The message mixes markup with a multi-byte character, so the body check would catch both
        // stripped tags and a damaged encoding.
        flow->setMessage(std::string("<b>Look</b> at Tuftin \xE2\x9D\xA4"));
        return flow;
    }
    // The flow published from a share screen of its own.
    std::shared_ptr<QZSharingViewController> publish(const std::shared_ptr<QZMailVideoSharingFlow>& flow,
                                                     Reports& reports) {
        auto screen = openScreen({flow}, QZShareType::video);
        // The same screen serves as the presenter and as the one the feedback inspects, which is
        // what makes the "(composer up)" suffix meaningful.
        flow->publishWithFeedback(recording(reports, screen), screen);
        return screen;
    }
    std::shared_ptr<MailComposerSimulator> mail;
};

TEST_F(MailVideoFlowTest, TheComposerCarriesSubjectHtmlBodyAndTheVideoAndStartsOnceShown) {
    writeConvertedVideo();
    auto flow = makeFlow();
    Reports reports;
    publish(flow, reports);
    EXPECT_TRUE(reports.events.empty()) << "nothing before the composer is shown";
    // Presenting takes time on the main loop. The start report has to come after it, and its
    // suffix proves the composer was up by then.
    runFor(1);
    EXPECT_EQ(reports.events, (std::vector<std::string>{"start (composer up)"}));
    ASSERT_EQ(mail->requests().size(), 1u);
    const auto& request = mail->requests()[0];
    EXPECT_EQ(request.subject, "My kitten");
    EXPECT_EQ(request.body, "<b>Look</b> at Tuftin \xE2\x9D\xA4");
    EXPECT_TRUE(request.bodyIsHTML);
    ASSERT_EQ(request.attachments.size(), 1u);
    EXPECT_EQ(request.attachments[0].mimeType, "video/mp4");
    EXPECT_EQ(request.attachments[0].fileName, "Mirrow.mp4");
    // Compared with the bytes on disk rather than a fixed value, so the check holds whatever the
    // fixture wrote as the converted video.
    EXPECT_EQ(request.attachments[0].data, FileSystem::readFile(flow->shareFile().value()));
    EXPECT_EQ(request.transitionStyle, platform::ModalTransitionStyle::flipHorizontal);
    EXPECT_EQ(request.presentationStyle, platform::ModalPresentationStyle::fullScreen);
}

TEST_F(MailVideoFlowTest, AnAviIsAttachedAsMsVideoUnderTheUnchangedNiceName) {
    writeConvertedVideo();
    auto flow = makeFlow();
    const std::string avi = AnimRecording::documentsPathAR() + "/AR_Video.avi";
    // These 32 equal bytes are no real video, so the type expected below can only come from the
    // file's extension, not from its contents.
    ASSERT_TRUE(FileSystem::writeFileAtomically(avi, platform::Data(32, 9)));
    // Replaces the flow's own choice of file. The attachment name still comes from
    // niceShareFileName, which is why an .avi goes out as Mirrow.mp4.
    flow->setShareFile(avi);
    Reports reports;
    publish(flow, reports);
    runFor(1);
    ASSERT_EQ(mail->requests().size(), 1u);
    ASSERT_EQ(mail->requests()[0].attachments.size(), 1u);
    EXPECT_EQ(mail->requests()[0].attachments[0].mimeType, "video/x-msvideo");
    EXPECT_EQ(mail->requests()[0].attachments[0].fileName, "Mirrow.mp4");
    EXPECT_EQ(mail->requests()[0].attachments[0].data, platform::Data(32, 9));
}

TEST_F(MailVideoFlowTest, EachAnswerIsReportedAfterTheComposerIsDismissed) {
    const auto failure = platform::Error::make("MailComposerErrorDomain", 1, "The mail could not be sent.");
    // Saved and sent both finish and differ only in the value, 1 against 2. Cancelled and failed
    // carry no value, so result must stay unset for them.
    const struct {
        MailComposeResult answer;
        std::string report;
        std::optional<platform::Value> result;
    } cases[] = {
        {MailComposeResult::cancelled, "cancel", std::nullopt},
        {MailComposeResult::saved, "finish", platform::Value(1)},
        {MailComposeResult::sent, "finish", platform::Value(2)},
        {MailComposeResult::failed, "error", std::nullopt},
    };
    writeConvertedVideo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report + " " + std::to_string(static_cast<int>(c.answer)));
        // Flow and reports are new in each round while the simulator is shared, so answerLast()
        // has to address the newest request and not one from an earlier round.
        auto flow = makeFlow();
        Reports reports;
        publish(flow, reports);
        runFor(1);
        // Only the failed answer comes with an error; the other three pass none.
        ASSERT_TRUE(mail->answerLast(c.answer, c.answer == MailComposeResult::failed
                                                   ? std::optional<platform::Error>(failure)
                                                   : std::nullopt));
        // The one event so far is the start. The answer has been given, but its report is still
        // held back.
        EXPECT_EQ(reports.events.size(), 1u) << "the answer waits for the dismissal";
        runFor(1);
        // The second event has no "(composer up)" suffix, so the composer had already left the
        // screen when the answer was reported.
        EXPECT_EQ(reports.events, (std::vector<std::string>{"start (composer up)", c.report}));
        EXPECT_EQ(reports.result, c.result);
        if (c.answer == MailComposeResult::failed) {
            ASSERT_TRUE(reports.error);
            EXPECT_EQ(reports.error->domain, failure.domain);
            EXPECT_EQ(reports.error->code, failure.code);
            EXPECT_EQ(reports.error->localizedDescription(), "The mail could not be sent.");
        }
    }
}

class MailVideoFlowTabletTest : public MailVideoFlowTest {
protected:
    // Only the device kind differs from the base test. SetUp and the helpers are inherited, so a
    // changed presentation style is due to the device alone.
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::RetinaPad; }
};

TEST_F(MailVideoFlowTabletTest, OnATabletTheComposerIsAFormSheet) {
    writeConvertedVideo();
    auto flow = makeFlow();
    Reports reports;
    publish(flow, reports);
    runFor(1);
    ASSERT_EQ(mail->requests().size(), 1u);
    EXPECT_EQ(mail->requests()[0].presentationStyle, platform::ModalPresentationStyle::formSheet);
}

TEST_F(MailVideoFlowTest, ASentMailFromTheShareScreenEndsAsAPublishAndIsCounted) {
    writeConvertedVideo();
    // The composer answers by itself here, because the test drives the flow through a tap on the
    // screen and never calls answerLast().
    mail->setAutomaticAnswer(MailComposerSimulator::Answer{MailComposeResult::sent, std::nullopt, 0.5});
    auto flow = makeFlow();
    // With no message set the mail must still go out, with an empty body instead of none.
    flow->setMessage(std::nullopt);
    auto screen = openScreen({flow}, QZShareType::video);
    tapFlow(screen, 0);
    EXPECT_EQ(screen->stateManager()->currentState(), screen->publishingState()) << "no converting phase";
    // Long enough for the composer to appear, be answered and be dismissed, all of which must be
    // over before the checks below.
    runFor(3);
    ASSERT_EQ(mail->requests().size(), 1u);
    EXPECT_EQ(mail->requests()[0].body, "");
    EXPECT_FALSE(screen->presentedViewController());
    // The whole event list is compared, so a publish counted twice would fail as surely as one not
    // counted.
    EXPECT_EQ(platform::testing::shareMenuEvents(platform::Sandbox::home(), "video"),
              (std::vector<std::string>{"ShareMenuClicked email", "ShareMenuCompleted email"}));
}

TEST_F(MailVideoFlowTest, WithoutAMailAccountMailIsNotOffered) {
    auto flow = makeFlow();
    EXPECT_TRUE(flow->isAvailable());
    // Asks the factory for a new set of flows on each call, so the second call sees the changed
    // mail setting rather than a stored list.
    auto offered = [] {
        std::vector<std::string> ids;
        for (const auto& f :
             QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName("Mirrow.mp4", "", nullptr))
            ids.push_back(f->id());
        return ids;
    };
    const auto withMail = offered();
    ASSERT_EQ(std::count(withMail.begin(), withMail.end(), "MAIL"), 1);
    mail->setCanSendMail(false);
    EXPECT_FALSE(flow->isAvailable());
    const auto withoutMail = offered();
    EXPECT_EQ(std::count(withoutMail.begin(), withoutMail.end(), "MAIL"), 0);
    // Exactly one flow fewer, so losing mail must not remove or add any other way to share.
    EXPECT_EQ(withoutMail.size() + 1, withMail.size());
}

TEST_F(MailVideoFlowTest, TheFactoryMailFlowAttachesUnderTheGivenNameAndKeepsItsSubjectAcrossASave) {
    mail->setCanSendMail(true);
    std::shared_ptr<QZMailVideoSharingFlow> made;
    // Picks the mail flow by its type, wherever it stands in the list. If there is none, made
    // stays null and the ASSERT below stops the test.
    for (const auto& f :
         QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName("Mirrow.mp4", "", nullptr))
        if (auto m = std::dynamic_pointer_cast<QZMailVideoSharingFlow>(f))
            made = m;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->niceShareFileName(), "Mirrow.mp4");
    EXPECT_EQ(made->id(), "MAIL");

    made->setMailSubject(std::string("Subject"));
    made->setMessage(std::string("Body"));
    platform::Dictionary data;
    made->saveDataToDictionary(data);
    // Read directly under its full key, because saving and restoring with the same wrong key would
    // pass the round trip below.
    EXPECT_EQ(*data.get("QZMailVideoSharingFlow.mailSubject").string(), "Subject");
    // A new flow is used so that the values can only have come from the dictionary.
    auto restored = std::make_shared<QZMailVideoSharingFlow>();
    restored->restoreDataFromDictionary(data);
    EXPECT_EQ(restored->mailSubject(), std::optional<std::string>("Subject"));
    EXPECT_EQ(restored->message(), std::optional<std::string>("Body"));
    // Restoring from a dictionary without the key must clear the subject, not leave the one
    // restored before.
    restored->restoreDataFromDictionary({});
    EXPECT_FALSE(restored->mailSubject());
}

} // namespace
