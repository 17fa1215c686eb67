// The share screen: its first view over the darkened picture, the flows' data file, closing a
// video screen, the analytics observer and the resume after a sign-on round trip.

#include "tests/sharing/share_screen/ShareScreenFixture.h"

#include "sharing/core/QZAnalyticsSharingEventObserver.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"
#include "sharing/flows/QZTestSharingFlow.h"
#include "sharing/QZSharingPlaybackViewController.h"

#include "shell/foundation/QZUtils.h"

#include "platform/core/Error.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/ui/views/ImageView.h"

namespace {

using platform::FileSystem;

// No time is run in this test, so what it checks is the state that openScreen() itself leaves
// behind.
TEST_F(ShareScreenTest, TheFirstViewIsTheMainViewWithoutASlideOverTheDarkenedPicture) {
    auto screen = openScreen({std::make_shared<QZPhotosVideoSharingFlow>()}, QZShareType::video);
    // Loaded by the background picture, before anything ran.
    EXPECT_EQ(screen->currentView(), screen->mainView());
    // Subviews are ordered from back to front, so index 0 is the picture and index 1 the main view
    // above it.
    const auto& layers = screen->view()->subviews();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], screen->backgroundView());
    EXPECT_EQ(layers[1], screen->mainView());
    EXPECT_EQ(screen->mainView()->frame(), screen->view()->frame()) << "in place, not sliding";
    EXPECT_TRUE(screen->backgroundView()->clipsToBounds());
    ASSERT_EQ(screen->backgroundView()->subviews().size(), 1u);
    EXPECT_EQ(screen->backgroundView()->subviews()[0], screen->darkeningView());
    // 127 / 255 is about 0.498, roughly half dark; the tolerance allows for floating-point
    // rounding.
    EXPECT_NEAR(screen->darkeningView()->backgroundColor().alpha, 127.0 / 255.0, 1e-6);
    // openScreen() sets no observer, so the one found here is what the screen supplies by itself.
    EXPECT_NE(dynamic_cast<QZAnalyticsSharingEventObserver*>(screen->eventObserver().get()), nullptr)
        << "the default observer";
}

TEST_F(ShareScreenTest, ScreensSavingInTurnKeepEachOthersEntriesAndADamagedFileIsSetAside) {
    auto video = std::make_shared<QZPhotosVideoSharingFlow>();
    video->setMessage("look");
    auto picture = std::make_shared<QZTestSharingFlow>();
    picture->setId(std::string("TEST"));
    picture->setShareFile(std::string("/tmp/p.png"));
    auto first = openScreen({video}, QZShareType::video);
    auto second = openScreen({picture}, QZShareType::image);
    // Both screens write to the same file. The second save has to merge its entries with those
    // already there, or the "look" message from the first would be lost.
    first->saveFlowsData();
    second->saveFlowsData();
    auto stored = platform::PropertyList::readFile(QZSharingViewController::flowsDataPath());
    ASSERT_TRUE(stored && stored->dictionary());
    // Keys are the flow's class name, a dot and the property, so two flows of the same class would
    // share their entries.
    EXPECT_EQ(stored->dictionary()->get("QZPhotosVideoSharingFlow.message"), platform::Value("look"));
    EXPECT_EQ(stored->dictionary()->get("QZTestSharingFlow.shareFile"), platform::Value("/tmp/p.png"));
    // The test never set this id; the flow brings it along, and it is saved with the rest.
    EXPECT_EQ(stored->dictionary()->get("QZPhotosVideoSharingFlow.id"), platform::Value("PHOTOS"));

    // A damaged file restores nothing and is kept aside, not overwritten.
    ASSERT_TRUE(FileSystem::writeTextAtomically(QZSharingViewController::flowsDataPath(), "<plist><dict><key>"));
    auto fresh = std::make_shared<QZPhotosVideoSharingFlow>();
    // A value that differs from the "look" saved earlier, so any restoring from the old data would
    // show up as a changed message.
    fresh->setMessage("mine");
    auto third = openScreen({fresh}, QZShareType::video);
    third->restoreFlowsData();
    EXPECT_EQ(fresh->message(), "mine");
    // The damaged file has left its usual path, so a later save starts from nothing instead of
    // merging into it.
    EXPECT_FALSE(FileSystem::exists(QZSharingViewController::flowsDataPath()));
    // Counts by prefix, because the rest of the set-aside name is not fixed here. Exactly one
    // match means that the file was moved once and not copied again.
    int aside = 0;
    for (const auto& name : FileSystem::contentsOfDirectory(QZUtils::documentsPath()))
        aside += name.starts_with(std::string(QZSharingViewController::kFlowsDataFileName) + ".corrupt") ? 1 : 0;
    EXPECT_EQ(aside, 1);
}

TEST_F(ShareScreenTest, ClosingAVideoScreenAfterAConversionDeletesTheVideoFilesAndOthersNever) {
    // One row per case: the screen's share type, whether the recording counts as converted, and
    // whether closing should delete the files. Both conditions are needed, so a video that is not
    // converted and a converted recording on an image or link screen keep their files.
    struct Case {
        QZShareType type;
        bool processed;
        bool deletes;
    };
    for (const auto& c : std::vector<Case>{{QZShareType::video, true, true},
                                           {QZShareType::video, false, false},
                                           {QZShareType::image, true, false},
                                           {QZShareType::link, true, false}}) {
        // Puts the type in the tens and the flag in the units, so that a failure message tells the
        // cases apart.
        SCOPED_TRACE(int(c.type) * 10 + int(c.processed));
        // Runs for each case, since the first one deletes the directories.
        writeConvertedVideo();
        FileSystem::createDirectories(AnimRecording::layersPathAR());
        // Must follow writeConvertedVideo(), which sets the flag to true; the other way round, the
        // unconverted case would be lost.
        AnimRecording::sharedRecording()->setIsVideoProcessed(c.processed);
        closes = 0;
        auto screen = openScreen({}, c.type);
        tap(screen->mainView()->closeButton());
        EXPECT_EQ(closes, 1);
        // The button has already closed the screen. This direct second call must leave the count
        // at 1.
        screen->close();
        EXPECT_EQ(closes, 1) << "the close block runs once";
        // Both directories existed before the close, so they should still be there exactly when
        // the case doesn't delete.
        EXPECT_EQ(FileSystem::exists(AnimRecording::documentsPathAR()), !c.deletes);
        EXPECT_EQ(FileSystem::exists(AnimRecording::layersPathAR()), !c.deletes);
    }
}

TEST_F(ShareScreenTest, TheTestFlowLogsNothingAndPhotosLogsItsChoiceAndItsSave) {
    auto test = std::make_shared<QZTestSharingFlow>();
    test->setId(std::string("TEST"));
    auto testScreen = openScreen({test}, QZShareType::image);
    tapFlow(testScreen, 0);
    runFor(1);
    tap(testScreen->authorizingView()->closeButton());
    tap(testScreen->publishingView()->closeButton());
    runFor(3);
    // Both halves of the test share one log, so an empty log here also means that the counts below
    // start at zero.
    EXPECT_TRUE(events().empty());

    writeConvertedVideo();
    auto screen = openScreen({std::make_shared<QZPhotosVideoSharingFlow>()}, QZShareType::video);
    tapFlow(screen, 0);
    // The choice is logged within the tap, before any time runs; the second event comes once the
    // save is done.
    EXPECT_EQ(events().size(), 1u);
    runFor(1);
    const auto logged = events();
    ASSERT_EQ(logged.size(), 2u);
    for (const auto& [event, name] : std::vector<std::pair<platform::testing::LoggedEvent, std::string>>{
             {logged[0], "ShareMenuClicked"}, {logged[1], "ShareMenuCompleted"}}) {
        EXPECT_EQ(event.name, name);
        EXPECT_EQ(event.args, (platform::Dictionary{{"video", "library"}}));
    }
    // Long enough for the confirmation view to give way to the main view, whose close button is
    // tapped next.
    runFor(3);
    EXPECT_EQ(screen->currentView(), screen->mainView());
    tap(screen->mainView()->closeButton());
    // Closing uses the same event name as choosing a destination; the argument "close" tells them
    // apart.
    EXPECT_EQ(events().back().name, "ShareMenuClicked");
    EXPECT_EQ(events().back().args, (platform::Dictionary{{"video", "close"}}));
}

TEST_F(ShareScreenTest, PlayPresentsTheReplayWithACrossDissolveAndLogsIt) {
    // Built by hand because openScreen() takes no playback controller. There is no background
    // picture either, so here it is the window that brings the screen up.
    auto screen = QZSharingViewController::create();
    screen->setCloseBlock([] {});
    screen->setShareType(QZShareType::video);
    auto playback = QZSharingPlaybackViewController::create();
    screen->setPlaybackViewController(playback);
    screen->setMainView(QZSharingMainView::initWithSharingFlows({}));
    window()->setRootViewController(screen);
    runFor(0.1);
    tap(screen->mainView()->playButton());
    // Gives the dissolve time to end before the presented controller is checked.
    runFor(1);
    EXPECT_EQ(screen->presentedViewController(), playback);
    EXPECT_EQ(playback->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].name, "ShareMenuClicked");
    EXPECT_EQ(events()[0].args, (platform::Dictionary{{"video", "play"}}));
}

TEST_F(ShareScreenTest, TheObserverRejectsUnknownTypesAndIds) {
    QZAnalyticsSharingEventObserver observer;
    auto flow = QZSharingFlow::create("XX");
    // The calls are wrapped as functions so that each one has to throw on its own. Otherwise the
    // first exception would hide whether the other two are rejected.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { observer.onSharingClose(static_cast<QZShareType>(3)); },
             [&] { observer.onSharingPlayback(QZShareType::image); },
             [&] { observer.onFlowSelect(flow); }}) {
        EXPECT_THROW(call(), platform::NamedException);
    }
    // EXPECT_THROW doesn't look inside the exception, so the call is repeated to read its name and
    // reason. If nothing were thrown, this block would pass in silence, but the loop above already
    // fails in that case.
    try {
        observer.onSharingClose(static_cast<QZShareType>(3));
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), platform::NamedException::kInvalidArgument);
        EXPECT_EQ(e.reason(), "Unknown shareType=3");
    }
    auto twitter = QZSharingFlow::create("TW");
    // The event name depends on the share type as well as the id: the same flow gives
    // "twitterTwitVid" here and "twitter" once it shares a link.
    EXPECT_EQ(QZAnalyticsSharingEventObserver::eventNameForFlow(*twitter), "twitterTwitVid");
    twitter->setShareType(QZShareType::link);
    EXPECT_EQ(QZAnalyticsSharingEventObserver::eventNameForFlow(*twitter), "twitter");
}

// The round trip: the first screen's flow saves the data and leaves; a later launch rebuilds the
// screen from the file.
class ShareScreenResumeTest : public ShareScreenTest {
protected:
    // Plays the first launch up to the moment the user leaves, then the start of the second, and
    // returns the second launch's manager for the rebuilt screen. The title, message and class
    // name have to cross over through storage, because no flow or manager object is carried over.
    std::shared_ptr<QZFacebookSsoManager> leaveForSignOn() {
        writeConvertedVideo();
        auto manager = QZFacebookSsoManager::create();
        // The flow and the screen share this manager, so the class that the flow remembers is the
        // one the screen's side knows.
        auto flow = std::make_shared<SignOnVideoFlow>(manager);
        flow->setVideoTitle(std::string("Tuftin sings"));
        flow->setMessage("Listen");
        auto screen = openScreen({std::make_shared<QZPhotosVideoSharingFlow>(), flow}, QZShareType::video, manager);
        // Index 1 is the sign-on flow, since Photos was listed first.
        tapFlow(screen, 1);
        runFor(1);
        EXPECT_EQ(manager->lastFlowClass(), "SignOnVideoFlow");
        // The app ends; the next launch is handed the reply.
        AnimRecording::sharedRecording()->setIsVideoProcessed(false);
        // A new object, so what it knows of the first launch must have been stored rather than
        // held in memory.
        auto relaunched = QZFacebookSsoManager::create();
        EXPECT_TRUE(relaunched->determineIfComingFromFacebookAndLoadSessionData(
            "fb731840562097418://authorize#access_token=T0K3N&expires_in=3600"));
        return relaunched;
    }
};

TEST_F(ShareScreenResumeTest, TheRebuiltScreenRestoresTheFlowAndPublishesFirst) {
    auto manager = leaveForSignOn();
    // Made without a title or message, so the values checked below can come only from the saved
    // data.
    auto flow = std::make_shared<SignOnVideoFlow>();
    // Has to be set before openScreen(), because the resumed publish starts inside that call.
    // Without the hold it would finish at once and the publishing view could not be observed.
    flow->holdPublish = true;
    auto screen = openScreen({std::make_shared<QZPhotosVideoSharingFlow>(), flow}, QZShareType::video, manager);
    EXPECT_EQ(screen->currentView(), screen->publishingView()) << "the first view";
    EXPECT_EQ(screen->mainView()->superview(), nullptr) << "the main view never showed";
    ASSERT_TRUE(flow->held);
    flow->held->onFinish(platform::Value());
    // The helper had cleared this flag to imitate a new launch, so it is true again only because
    // the restore put it back.
    EXPECT_TRUE(AnimRecording::sharedRecording()->isVideoProcessed());
    EXPECT_EQ(flow->videoTitle(), "Tuftin sings");
    EXPECT_EQ(flow->message(), "Listen");
    EXPECT_EQ(flow->publishes, 1);
    // The remembered class is gone from the manager and, as the next check shows, from the stored
    // defaults. Otherwise the next screen would publish the same video again.
    EXPECT_FALSE(manager->lastFlowClass());
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(QZFacebookSsoManager::kLastFlowClassKey));
    // Finishing the held publish changes the state directly, with no clock run in between. The
    // conversion gives both sides the same pointer type.
    EXPECT_EQ(screen->stateManager()->currentState(), std::shared_ptr<QZUiState>(screen->afterPublishState()))
        << "published at once, without the main view first";
}

TEST_F(ShareScreenResumeTest, AMissingVideoEndsWithTheNotEncodedErrorAndSavesNothing) {
    auto manager = leaveForSignOn();
    // Takes the video away but leaves the remembered class, so the screen still resumes the
    // publish, which then finds no file.
    FileSystem::removeItem(AnimRecording::documentsPathAR());
    auto screen = openScreen({std::make_shared<QZPhotosVideoSharingFlow>(), std::make_shared<SignOnVideoFlow>()},
                             QZShareType::video, manager);
    EXPECT_EQ(screen->currentView(), screen->publishingView());
    // The alert is up as soon as the screen has been opened, without any time having run.
    ASSERT_TRUE(screen->publishingView()->errorAlert());
    EXPECT_TRUE(platform::PhotoLibrary::assetPaths().empty());
}

TEST_F(ShareScreenResumeTest, ARememberedLinkFlowReopensLinkSharingOnceFromTheMainView) {
    auto delegate = std::make_shared<LinkDelegate>();
    writeConvertedVideo();
    auto manager = QZFacebookSsoManager::create();
    auto published = std::make_shared<SignOnVideoFlow>();
    auto first = openScreen({published}, QZShareType::video, manager, delegate);
    // This flow has no manager, so it is the screen that stores the class name, under a separate
    // entry from the one used for an interrupted publish.
    first->openLinkSharingForFlow(published, nullptr);
    EXPECT_EQ(manager->lastLinkFlowClass(), "SignOnVideoFlow");

    auto app = TuftinAppDelegate::create();
    TuftinAppDelegate::install(app);
    // Marks the launch as one started by a sign-on reply. The delegate is installed globally, and
    // the fixture's TearDown removes it.
    app->setIsSingleSignOnStart(true);
    auto relaunched = QZFacebookSsoManager::create();
    ASSERT_TRUE(relaunched->determineIfComingFromFacebookAndLoadSessionData(
        "fb731840562097418://authorize#access_token=T0K3N&expires_in=3600"));
    relaunched->clearLastFlowClass(); // the interrupted flow was on the link screen
    auto rebuilt = std::make_shared<SignOnVideoFlow>();
    auto later = std::make_shared<LinkDelegate>();
    // The flow is matched by its class name, so the delegate must be asked about the new object
    // and not about the one from the first launch.
    auto screen = openScreen({rebuilt}, QZShareType::video, relaunched, later);
    runFor(1);
    EXPECT_EQ(screen->currentView(), screen->mainView());
    ASSERT_EQ(later->asked.size(), 1u);
    EXPECT_EQ(later->asked[0], rebuilt);
    EXPECT_FALSE(relaunched->lastLinkFlowClass());
    // Imitates the screen appearing a second time, as after a return from another controller.
    screen->viewDidAppear(false);
    EXPECT_EQ(later->asked.size(), 1u) << "the class was cleared by the first match";
}

} // namespace
