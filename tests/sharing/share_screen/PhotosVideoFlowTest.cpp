// The photo-album video flow: converting, saving into the photo library, and its failures.

#include "tests/sharing/share_screen/ShareScreenFixture.h"
#include "tests/sharing/video/VideoProbe.h"
#include "tests/tools/common/SyntheticRecording.h"

#include "sharing/core/QZBlockProgressTaskFeedback.h"
#include "sharing/core/QZSharingErrors.h"
#include "sharing/core/QZUiStateManager.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/rate/QZRateApp.h"
#include "platform/testing/TouchTesting.h"

#include "platform/device/DeviceProfile.h"

namespace {

using platform::FileSystem;

// The converting view as a test sees it: every progress it was given.
class WatchedConvertingView : public QZSharingConvertingView {
public:
    // The override doesn't call the base class, so the values are collected and nothing more is
    // done with them here. They are kept in arrival order, which the first, last and sorted checks
    // depend on.
    void updateProgress(float progress) override { progress_.push_back(progress); }
    std::vector<float> progress_;
};

class PhotosVideoFlowTest : public ShareScreenTest {
protected:
    // record() installs its own device profile and leaves the reset to its caller, so it is done
    // here, before the shared teardown. A test that never recorded goes through the same reset.
    void TearDown() override {
        platform::DeviceProfile::resetCurrent();
        ShareScreenTest::TearDown();
    }
    // Each call makes a new flow and opens it as the screen's single destination, so its button
    // has index 0. A replacement converting view comes after openScreen() has already loaded the
    // screen, so it has to be given the state manager and the frame by hand.
    std::shared_ptr<QZSharingViewController> openPhotos(std::shared_ptr<QZSharingConvertingView> converting = nullptr) {
        flow = std::make_shared<QZPhotosVideoSharingFlow>();
        auto screen = openScreen({flow}, QZShareType::video);
        if (converting) {
            screen->setConvertingView(converting);
            converting->setStateManager(screen->stateManager());
            converting->loadViewWithFrame(screen->view()->frame());
        }
        return screen;
    }
    // Compares the pointers: the current state has to be the very object the screen holds for that
    // phase.
    bool inState(const std::shared_ptr<QZSharingViewController>& screen, const std::shared_ptr<QZUiState>& state) {
        return screen->stateManager()->currentState() == state;
    }
    std::shared_ptr<QZPhotosVideoSharingFlow> flow;
};

TEST_F(PhotosVideoFlowTest, AnUnconvertedRecordingIsConvertedSavedAndTheScreenReturnsToMain) {
    // A grid with a review link: the main view's return may offer the rate dialog.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                          "{\"rateAppUrl\": \"https://rate.example/%@\"}"));
    resetMarketingStateForTesting();
    // The dialog has to be hidden at the start, or finding it shown at the end would prove
    // nothing.
    EXPECT_FALSE(QZRateApp::sharedRateApp()->isRateDialogShown());
    record(2.05);
    auto converting = std::make_shared<WatchedConvertingView>();
    auto screen = openPhotos(converting);
    tapFlow(screen, 0);
    EXPECT_TRUE(inState(screen, screen->convertingState()));
    runFor(0.5); // the converting view slides in, then the conversion runs
    ASSERT_FALSE(converting->progress_.empty());
    EXPECT_EQ(converting->progress_.front(), 0.0f);
    EXPECT_EQ(converting->progress_.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(converting->progress_.begin(), converting->progress_.end()));
    // The two short runs bracket the 0.3 s hold after 1.0. Converting still holds at 0.5 + 0.29 =
    // 0.79 s after the tap and is over at 0.81 s, so 1.0 must arrive close to the end of the first
    // run. A change to the slide or conversion timing breaks this check first.
    runFor(0.29);
    EXPECT_TRUE(inState(screen, screen->convertingState())) << "the end follows 1.0 by 0.3 s";
    runFor(0.02);
    EXPECT_TRUE(inState(screen, screen->publishingState()));
    runFor(1.0); // the publishing view slides in, then the save
    EXPECT_TRUE(inState(screen, screen->afterPublishState()));
    EXPECT_EQ(screen->currentView(), screen->afterPublishView());
    // The confirmation is still up 1.3 s after it was first seen and gone by 1.3 + 1.5 = 2.8 s, so
    // its own delay can change within that span without touching the test.
    runFor(1.3);
    EXPECT_TRUE(inState(screen, screen->afterPublishState()));
    runFor(1.5);
    EXPECT_TRUE(inState(screen, screen->mainState()));
    EXPECT_EQ(screen->currentView(), screen->mainView());
    // The album cannot take the same video twice; the main view's return offers the rate dialog.
    EXPECT_FALSE(screen->mainView()->flowButtons()[0]->isEnabled());
    EXPECT_TRUE(QZRateApp::sharedRateApp()->isRateDialogShown());
    resetMarketingStateForTesting();

    const auto saved = platform::PhotoLibrary::assetPaths();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].ends_with(".mp4"));
    const auto info = video_test::probe(saved[0]);
    ASSERT_FALSE(info.is_null());
    // The order of the streams matters: video is looked up at index 0 and audio at index 1.
    video_test::expectFields(info["streams"][0], {{"codec_name", "h264"}, {"width", 320}, {"height", 512},
                                                  {"r_frame_rate", "10/1"}});
    video_test::expectFields(info["streams"][1], {{"codec_name", "aac"}, {"sample_rate", "44100"}, {"channels", 1}});
    // The library's file must match the flow's share file byte for byte. This also needs the share
    // file to be still in place after the save.
    EXPECT_EQ(FileSystem::readFile(saved[0]), FileSystem::readFile(flow->shareFile().value()));
}

TEST_F(PhotosVideoFlowTest, AConvertedRecordingSkipsConvertingAndACancelAfterTheEndIsACancel) {
    // The file is filler, not a playable video, and the save below still succeeds, so this path
    // doesn't depend on the content being decodable.
    writeConvertedVideo();
    auto screen = openPhotos();
    tapFlow(screen, 0);
    // No time has run since the tap, so the state must change within the tap itself.
    EXPECT_TRUE(inState(screen, screen->publishingState())) << "no converting phase";
    runFor(3);
    EXPECT_EQ(platform::PhotoLibrary::assetPaths().size(), 1u);

    // A cancel in the 0.3 s after 100 % still ends the phase with a cancel.
    record(1.05);
    std::vector<std::string> events;
    // Progress counts as "100%" on exact equality with 1.0f. A last value of 0.999 would be logged
    // as "progress" and fail the check below.
    auto feedback = QZBlockProgressTaskFeedback::initWithBlocks(
        [] {}, [&](float p) { events.push_back(p == 1.0f ? "100%" : "progress"); }, [&] { events.push_back("cancel"); },
        [&](const platform::Value&) { events.push_back("finish"); },
        [&](const platform::Error&) { events.push_back("error"); });
    auto converting = std::make_shared<QZPhotosVideoSharingFlow>();
    // The new recording makes shouldConvert() true again, although the first half of the test left
    // its video marked as processed.
    EXPECT_TRUE(converting->shouldConvert());
    converting->convertWithFeedback(feedback);
    // The flow is driven without a screen, so no slide comes before the conversion. The 0.1 s must
    // be enough to reach 100 % but stay under the 0.3 s hold, so that the cancel lands inside it.
    runFor(0.1);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "100%");
    converting->cancelConverting();
    // Runs past the moment a finish would have been due: 100 % came at 0.1 s at the latest, so the
    // hold would have ended by 0.4 s, which is 0.1 + 0.3.
    runFor(0.3);
    EXPECT_EQ(events.back(), "cancel");
    EXPECT_EQ(std::count(events.begin(), events.end(), "finish"), 0);
}

TEST_F(PhotosVideoFlowTest, ADeniedSaveShowsItsErrorAndDisablesPhotos) {
    writeConvertedVideo();
    platform::PhotoLibrary::shared()->setDenied(true);
    auto screen = openPhotos();
    tapFlow(screen, 0);
    runFor(1.0);
    ASSERT_TRUE(screen->publishingView()->errorAlert());
    ASSERT_TRUE(platform::tapButtonTitled(window(), "OK"));
    runFor(1.0);
    EXPECT_EQ(screen->currentView(), screen->mainView());
    // A failed save disables the button just as a successful one does.
    EXPECT_FALSE(screen->mainView()->flowButtons()[0]->isEnabled());
    EXPECT_TRUE(platform::PhotoLibrary::assetPaths().empty());
    platform::PhotoLibrary::shared()->setDenied(false);
}

TEST_F(PhotosVideoFlowTest, ADeniedLibraryReportsItsErrorAndSavesNothing) {
    writeConvertedVideo();
    platform::PhotoLibrary::shared()->setDenied(true);
    std::optional<platform::Error> error;
    auto feedback = QZBlockTaskFeedback::initWithBlocks([] {}, [] {}, [](const platform::Value&) {},
                                                        [&](const platform::Error& e) { error = e; });
    auto photos = std::make_shared<QZPhotosVideoSharingFlow>();
    photos->publishWithFeedback(feedback, nullptr);
    runFor(0.1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, platform::PhotoLibrary::kErrorDomain);
    EXPECT_EQ(error->code, -3311);
    EXPECT_TRUE(platform::PhotoLibrary::assetPaths().empty());

    // An empty video file is never saved.
    platform::PhotoLibrary::shared()->setDenied(false);
    // Overwrites the share file with no bytes, so the file exists and its emptiness is what gets
    // refused. The denial is lifted first, so it can't be the cause.
    ASSERT_TRUE(FileSystem::writeFileAtomically(photos->shareFile().value(), platform::Data{}));
    photos->publishWithFeedback(feedback, nullptr);
    runFor(0.1);
    // The variable still holds the denial from the first half, so the new domain and code prove
    // that a second error was reported.
    EXPECT_EQ(error->domain, sharing::errors::kVideoNotEncodedDomain);
    EXPECT_EQ(error->code, 1);
    EXPECT_TRUE(platform::PhotoLibrary::assetPaths().empty());
}

TEST_F(PhotosVideoFlowTest, AConversionFailedByAFullDiskShowsTheErrorAndReturnsToMain) {
    record(1.05);
    auto screen = openPhotos();
    // The limit is set after the recording is made and the screen is open, so that it is first met
    // by the work that follows the tap.
    platform::FileSystem::Faults faults;
    faults.freeSpace = 2000;
    FileSystem::setFaults(faults);
    tapFlow(screen, 0);
    runFor(1);
    ASSERT_TRUE(screen->convertingView()->errorAlert());
    // The phase doesn't end with the error: the screen stays in converting until the alert is
    // dismissed.
    EXPECT_TRUE(inState(screen, screen->convertingState()));
    screen->convertingView()->errorAlert()->dismissWithClickedButtonIndex(0, false);
    runFor(1);
    EXPECT_TRUE(inState(screen, screen->mainState()));
    EXPECT_EQ(screen->currentView(), screen->mainView());
    EXPECT_FALSE(FileSystem::exists(flow->shareFile().value()));
    EXPECT_TRUE(platform::PhotoLibrary::assetPaths().empty());

    // A full disk while saving fails the save too, leaving no partial file.
    FileSystem::resetFaults();
    writeConvertedVideo();
    // The local object still carries the limit of 2000 after resetFaults(), so it must be cleared
    // before the object is installed again. This time writes fail under the library's directory
    // alone, and the share file stays usable.
    faults.freeSpace = std::nullopt;
    faults.failUnder = {platform::PhotoLibrary::directory()};
    FileSystem::setFaults(faults);
    // The same screen and flow are used again. The video is now marked as processed, so the tap
    // leads to publishing and the error appears on that view.
    tapFlow(screen, 0);
    runFor(1);
    ASSERT_TRUE(screen->publishingView()->errorAlert());
    EXPECT_TRUE(platform::PhotoLibrary::assetPaths().empty());
}

} // namespace
