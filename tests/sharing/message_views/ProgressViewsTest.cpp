// The progress and result views on a share screen: what each phase shows, the alerts and where
// dismissing them leads, the close press, the progress bar and the idle timer.

#include "MessageViewsFixture.h"

#include "sharing/core/QZSharingErrors.h"

#include "platform/foundation/Services.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/ui/app/UrlOpener.h"

namespace {

// Plays the destination's part on a whole share screen. A test opens the screen for a PhaseFlow,
// chooses its button, and then ends or advances each phase by calling the feedback that the flow
// kept. That feedback exists only after a phase has started and is replaced when the next one
// starts, so choose has to come first and the pointer is read anew from the flow each time. After
// a change of view, settle lets the slide finish before the current view is checked. The results
// are read from the views, the alert shown and the application's idle timer.
class ProgressViewsTest : public MessageViewsTest {
protected:
    // Service endpoints are global and one test below redirects one, so they are reset here before
    // the base fixture is torn down.
    void TearDown() override {
        platform::ServiceEndpoints::resetForTesting();
        MessageViewsTest::TearDown();
    }
};

TEST_F(ProgressViewsTest, PhotosPublishesUnderASpinnerAndYouTubeUnderABarWithItsText) {
    struct Case {
        const char* id;
        unsigned type;
        const char* text;
    };
    // PHOTOS has no publishing text, so its label stays empty beside the spinner, type 2; YT shows
    // its text with the bar, type 1.
    for (const Case& c : {Case{"PHOTOS", 2, ""}, Case{"YT", 1, "Uploading video..."}}) {
        SCOPED_TRACE(c.id);
        auto flow = phaseFlow(c.id);
        auto screen = openFor(flow);
        choose(screen);
        auto view = as<QZSharingPublishingView>(screen->publishingView());
        // Also stops the test if the cast gave null, since the current view is the publishing view
        // only when both point to the same object.
        ASSERT_EQ(screen->currentView(), view);
        EXPECT_EQ(view->progressType(), c.type);
        EXPECT_EQ(view->progressLabel()->text(), c.text);
        EXPECT_EQ(view->indeterminateProgress()->isHidden(), c.type != 2);
        if (c.type == 2) {
            EXPECT_TRUE(view->indeterminateProgress()->isAnimating());
        }
        EXPECT_EQ(view->progressBar()->isHidden(), c.type != 1);
        ASSERT_TRUE(view->iconImageView()->image());
        // The logo keeps the picture's own size and is not stretched to a common box.
        EXPECT_EQ(view->iconImageView()->frame().size,
                  QZSharingCommonView::picture(QZSharingMessageProgressCommonView::findIconForFlowId(c.id))->size());
        EXPECT_TRUE(view->closeButton()->isHidden()) << "the flow cannot cancel";
    }
}

TEST_F(ProgressViewsTest, TheBarFollowsTheUploadAndACancellableUploadLosesItsCloseAtTheEnd) {
    auto flow = phaseFlow("RR");
    // Set before the screen opens, so the publishing view finds a flow that can cancel when it
    // appears.
    flow->cancellable = true;
    auto screen = openFor(flow);
    choose(screen);
    auto view = as<QZSharingPublishingView>(screen->publishingView());
    const auto& bar = *view->progressBar();
    EXPECT_EQ(bar.progress(), 0);
    // The close button stays at 0.999 and goes only at 1.0, when there is nothing left to cancel.
    for (const auto& [progress, closeShown] :
         std::vector<std::pair<float, bool>>{{0.25f, true}, {0.999f, true}, {1.0f, false}}) {
        flow->feedback->onProgressChange(progress);
        EXPECT_FLOAT_EQ(bar.progress(), progress);
        EXPECT_EQ(!view->closeButton()->isHidden(), closeShown) << progress;
    }
    flow->feedback->onProgressChange(1.5f);
    EXPECT_FLOAT_EQ(bar.progress(), 1.0f) << "a value outside 0...1 is ignored";
}

TEST_F(ProgressViewsTest, ACloseIsAcceptedOncePerAppearance) {
    auto flow = phaseFlow("YT");
    flow->cancellable = true;
    auto screen = openFor(flow);
    choose(screen);
    auto view = as<QZSharingPublishingView>(screen->publishingView());
    // The flow's cancelPublishing only counts the calls and does not end the phase, so the view is
    // still there for the second press. The count of 1 therefore shows that the view itself
    // refused the repeat.
    press(view->closeButton());
    press(view->closeButton());
    EXPECT_EQ(flow->cancels, 1);
    EXPECT_FALSE(view->closeButton()->isEnabled());
    // The flow reports the cancellation as finished, and this, not the press, brings the main view
    // back.
    flow->feedback->onCancel();
    settle();
    EXPECT_EQ(screen->currentView(), screen->mainView());
    choose(screen);
    // The screen uses the same view object again, so the pointer taken at the first appearance is
    // still the right one, and the disabled state must have been undone.
    EXPECT_TRUE(view->closeButton()->isEnabled()) << "the next appearance takes a close again";
    press(view->closeButton());
    EXPECT_EQ(flow->cancels, 2);
}

TEST_F(ProgressViewsTest, ADeniedPhotosSaveShowsTheSettingsHintAndDisablesPhotos) {
    auto flow = phaseFlow("PHOTOS");
    auto screen = openFor(flow);
    choose(screen);
    // The code for denied access; it selects both the Settings hint and the disabling of the
    // destination checked at the end.
    flow->feedback->onError(platform::Error::make(platform::PhotoLibrary::kErrorDomain, -3311));
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Cannot Save to Photos");
    EXPECT_EQ(alert->message(), "Go to Settings -> Privacy -> Photos and enable Photos for this app.");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
    settle();
    EXPECT_EQ(screen->currentView(), screen->mainView());
    // After the refusal the destination cannot be chosen again from this screen.
    EXPECT_FALSE(screen->mainView()->flowButtons()[0]->isEnabled());
}

TEST_F(ProgressViewsTest, AnAccountWithoutAChannelOffersLinkMyAccountWhichOpensTheChannelPage) {
    // The service is registered before its address is set. A result that converts to false means
    // that the address was accepted.
    platform::ServiceEndpoints::registerService("youtube.mobile", false);
    ASSERT_FALSE(platform::ServiceEndpoints::set("youtube.mobile", "http://127.0.0.1:9"));
    // Records addresses instead of opening them. It is installed once for both rounds, so its list
    // grows across them.
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    platform::Services::install<platform::UrlOpener>(opener);

    // The order matters for the count below: after the OK round the list holds 0 addresses, after
    // the link round 1, each time equal to the button's index.
    for (const int button : {0, 1}) {
        SCOPED_TRACE(button == 1 ? "Link my account" : "OK");
        auto flow = phaseFlow("YT");
        // With the editor switched on, dismissing the alert leads back to it; flows without an
        // editor return to the main view.
        flow->edit = true;
        flow->authorize = true;
        flow->setVideoTitle("Video");
        auto screen = openFor(flow);
        choose(screen);
        // The editor's OK button carries this title; pressing it starts the authorizing phase and
        // so gives the flow its feedback.
        ASSERT_TRUE(platform::tapButtonTitled(window(), "Upload to YouTube"));
        settle();
        ASSERT_EQ(screen->currentView(), screen->authorizingView());
        EXPECT_EQ(as<QZSharingAuthorizingView>(screen->authorizingView())->progressLabel()->text(), "Uploading video...");
        EXPECT_TRUE(idleTimerDisabled());

        flow->feedback->onError(platform::Error::make(sharing::errors::kYouTubeFlowDomain, 2001));
        EXPECT_FALSE(idleTimerDisabled()) << "an error alert lets the device sleep";
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message(),
                  "Cannot upload because your Google account is not connected with a YouTube account.");
        // Must hold before the title at index 1 is read.
        ASSERT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "Link my account");
        ASSERT_TRUE(platform::tapButtonTitled(window(), alert->buttonTitleAtIndex(button)));
        settle();
        EXPECT_EQ(screen->currentView(), screen->editMessageView()) << "back in the editor";
        EXPECT_EQ(opener->openedUrls().size(), static_cast<std::size_t>(button)) << "only the second button opens";
    }
    // The page is the configured service address with "/create_channel" appended.
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{"http://127.0.0.1:9/create_channel"});

    // Another YouTube error offers no second button.
    auto flow = phaseFlow("YT");
    // Without the editor, choosing the destination goes straight to authorizing.
    flow->authorize = true;
    auto screen = openFor(flow);
    choose(screen);
    flow->feedback->onError(platform::Error::make("NSURLErrorDomain", -1001));
    ASSERT_TRUE(shownAlert());
    // The offer to link an account depends on the error, not on the flow alone: a timeout on the
    // same destination leaves only OK.
    EXPECT_EQ(shownAlert()->numberOfButtons(), 1);
    EXPECT_EQ(shownAlert()->message(), "Video was not uploaded. Please try again.");
}

TEST_F(ProgressViewsTest, TheAuthorizingCloseShowsOnlyForAFlowThatCanCancel) {
    for (const bool cancellable : {false, true}) {
        auto flow = phaseFlow("TW");
        flow->authorize = true;
        flow->cancellable = cancellable;
        auto screen = openFor(flow);
        choose(screen);
        auto view = as<QZSharingAuthorizingView>(screen->authorizingView());
        ASSERT_EQ(screen->currentView(), view);
        // Authorizing runs under the spinner, as there is no measurable progress to show on a bar.
        EXPECT_EQ(view->progressType(), 2u);
        EXPECT_EQ(view->closeButton()->isHidden(), !cancellable);
        flow->feedback->onError(platform::Error::make(sharing::errors::kAccountAccessDomain, 1));
        // Means most in the second round, where the button was visible until the error arrived.
        EXPECT_TRUE(view->closeButton()->isHidden()) << "an error hides it";
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "Cannot Share to Twitter");
        ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
        settle();
        EXPECT_EQ(screen->currentView(), screen->mainView());
    }
}

// Takes the same flow through both phases that can fail, to show that authorizing and publishing
// word the alert alike: "Error", the code, a colon and the error's description.
TEST_F(ProgressViewsTest, TestFlowErrorsShowTheirCodeAndDescription) {
    auto flow = phaseFlow("TEST", QZShareType::image);
    flow->authorize = true;
    auto screen = openFor(flow);
    choose(screen);
    flow->feedback->onError(platform::Error::make("Test", 17, "Sign-in refused"));
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "Error 17: Sign-in refused");
    ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
    settle();
    // After the first alert the main view is back, so the destination is chosen again and
    // authorizing starts anew.
    choose(screen);
    // Ends authorizing successfully and publishing begins, so the feedback used for the next error
    // belongs to publishing.
    flow->feedback->onFinish(platform::Value());
    settle();
    flow->feedback->onError(platform::Error::make("Test", -3, "Upload refused"));
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "Error -3: Upload refused");
}

TEST_F(ProgressViewsTest, AFailedConversionAlertsAndItsOkGoesBackToTheMainView) {
    auto flow = phaseFlow("MAIL");
    // Makes conversion the first phase, so the destination's own publishing is not reached in this
    // test.
    flow->convert = true;
    auto screen = openFor(flow);
    choose(screen);
    auto view = as<QZSharingConvertingView>(screen->convertingView());
    ASSERT_EQ(screen->currentView(), view);
    EXPECT_EQ(view->progressLabel()->text(), "Converting video...");
    EXPECT_EQ(view->progressType(), 1u);
    EXPECT_TRUE(idleTimerDisabled());
    // Conversion reports through the same feedback interface as an upload, and the bar follows it
    // the same way.
    flow->feedback->onProgressChange(0.5f);
    EXPECT_FLOAT_EQ(view->progressBar()->progress(), 0.5f);

    flow->feedback->onError(platform::Error::make(sharing::errors::kVideoNotEncodedDomain, 1));
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Video converting failed");
    EXPECT_EQ(alert->message(), "Please ensure you have enough space left on the device to make a video (20MB+).");
    EXPECT_FALSE(idleTimerDisabled());
    ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
    settle();
    EXPECT_EQ(screen->currentView(), screen->mainView());
    // The view and the state are checked separately: the main view could be back while the state
    // machine still stood in the converting state.
    EXPECT_TRUE(inState(screen, screen->mainState()));
}

TEST_F(ProgressViewsTest, TheDeviceStaysAwakeThroughTheLongPhasesOnly) {
    // Editing stays off, so the phases follow each other without input: converting, authorizing,
    // publishing, done.
    auto flow = phaseFlow("TW");
    flow->convert = true;
    flow->authorize = true;
    auto screen = openFor(flow);
    EXPECT_FALSE(idleTimerDisabled());
    choose(screen);
    EXPECT_TRUE(idleTimerDisabled()) << "converting";
    // Each onFinish ends the phase running at that moment, and the wait after it lets the next one
    // start and store its own feedback. Finishing twice without the wait could reach the old
    // phase.
    flow->feedback->onFinish(platform::Value());
    settle();
    EXPECT_TRUE(idleTimerDisabled()) << "authorizing";
    flow->feedback->onFinish(platform::Value());
    settle();
    EXPECT_TRUE(idleTimerDisabled()) << "publishing";
    flow->feedback->onFinish(platform::Value());
    settle();
    EXPECT_EQ(screen->currentView(), screen->afterPublishView());
    EXPECT_EQ(as<QZSharingAfterPublishView>(screen->afterPublishView())->progressLabel()->text(),
              "Your video was tweeted.");
    EXPECT_FALSE(idleTimerDisabled()) << "the done message lets the device sleep";
    // Type 0 leaves the message alone in the centre, without bar or spinner.
    EXPECT_EQ(as<QZSharingAfterPublishView>(screen->afterPublishView())->progressType(), 0u);
}

// A failing mail composer (a destination outside the alert tables) shows the error's own
// description instead of ending the program.
TEST_F(ProgressViewsTest, AnErrorOfAFlowOutsideTheTablesShowsItsOwnDescription) {
    // The flag selects the phase that fails: MAIL fails while publishing, RR while authorizing.
    struct Case {
        const char* id;
        bool authorizing;
    };
    // These are the combinations for which the message lookups throw. RR has a publishing message
    // but no authorizing one, so it has to fail in the earlier phase to reach the fallback.
    for (const Case& c : {Case{"MAIL", false}, Case{"RR", true}}) {
        SCOPED_TRACE(c.id);
        auto flow = phaseFlow(c.id);
        flow->authorize = c.authorizing;
        auto screen = openFor(flow);
        choose(screen);
        // The description given here is what the alert must show unchanged, without the code that
        // the TEST flow puts in front.
        flow->feedback->onError(platform::Error::make("MFMailComposeErrorDomain", 1, "The mail could not be sent."));
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message(), "The mail could not be sent.");
        ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
        settle();
        // Dismissing the fallback alert leads back to the main view, as with an error that has a
        // text in the tables.
        EXPECT_EQ(screen->currentView(), screen->mainView());
    }
}

} // namespace
