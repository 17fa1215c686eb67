// The Renren video flow: its sign-in page over the share screen, and the three-step upload to the
// fake API.

#include "ServiceFlowsFixture.h"

#include "sharing/flows/QZRenrenVideoSharingFlow.h"
#include "sharing/services/renren/QZRenrenSessionData.h"

namespace {

using platform::testing::FakeServices;

// Notes, at each end, whether a screen was still presented over the share screen.
class PageWatchingFeedback : public RecordingFeedback {
public:
    explicit PageWatchingFeedback(std::shared_ptr<platform::ViewController> under) : under_(std::move(under)) {}
    // The look at the screen is taken inside the callback, because a check made after the wait
    // could miss a page that was still up when the end was reported.
    void onCancel() override {
        RecordingFeedback::onCancel();
        pageUpAtEnd = under_->presentedViewController() != nullptr;
    }
    void onFinish(const platform::Value& result) override {
        RecordingFeedback::onFinish(result);
        pageUpAtEnd = under_->presentedViewController() != nullptr;
    }
    // Stays empty until a cancel or finish arrives; an error does not set it. Comparing it with
    // false therefore fails both when the page was still up and when neither end was reported.
    std::optional<bool> pageUpAtEnd;

private:
    std::shared_ptr<platform::ViewController> under_;
};

class RenrenFlowTest : public ServiceFlowsTest {
protected:
    // The session data is one shared instance, so it is reset on both sides of each test; a
    // leftover session would make shouldAuthorize false.
    void SetUp() override {
        ServiceFlowsTest::SetUp();
        QZRenrenSessionData::resetForTesting();
    }
    void TearDown() override {
        QZRenrenSessionData::resetForTesting();
        ServiceFlowsTest::TearDown();
    }
    // Stores a session without the page: the token the fakes accept, expiring an hour ahead on the
    // test's manual clock.
    void signIn() {
        auto session = QZRenrenSessionData::instance();
        session->setAccessToken(std::string(FakeServices::kRenrenIssuedToken));
        session->setExpiryDate(platform::Date{clock().now() + 3600});
        session->saveNow();
    }
    // Paths in the order the fake API logged them, which lets a test check the sequence of steps
    // as well as their presence.
    std::vector<std::string> apiPaths() const {
        std::vector<std::string> out;
        for (const auto& entry : fakes.log("renren.api"))
            out.push_back(entry.path);
        return out;
    }
};

TEST_F(RenrenFlowTest, TheSignInPageShowsOverTheScreenAndIsGoneBeforeTheCancel) {
    struct Case {
        const char* name;
        platform::DeviceProfile::Kind kind;
        platform::ModalPresentationStyle presentation;
        platform::ModalTransitionStyle transition;
    };
    const Case cases[] = {
        {"phone", platform::DeviceProfile::Kind::RetinaPhone4Inch, platform::ModalPresentationStyle::fullScreen,
         platform::ModalTransitionStyle::flipHorizontal},
        {"tablet", platform::DeviceProfile::Kind::RetinaPad, platform::ModalPresentationStyle::formSheet,
         platform::ModalTransitionStyle::coverVertical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flow chooses its presentation by device, so the profile is set before the flow and
        // screen are made.
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.kind));
        auto flow = std::make_shared<QZRenrenVideoSharingFlow>();
        EXPECT_TRUE(flow->isAvailable());
        EXPECT_TRUE(flow->shouldAuthorize()) << "no session yet";
        auto screen = openScreen({flow}, QZShareType::video);
        runFor(0.5);
        auto feedback = std::make_shared<PageWatchingFeedback>(screen);
        flow->authorizeWithFeedback(feedback, screen);
        // The clock has not moved since the call, so a start seen here would have come before the
        // page was presented.
        EXPECT_TRUE(feedback->events.empty()) << "the start waits until the page is up";
        ASSERT_TRUE(driveUntil([&] { return !feedback->events.empty(); }, 2));
        auto page = std::dynamic_pointer_cast<QZRenrenWebViewController>(screen->presentedViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->modalPresentationStyle(), c.presentation);
        EXPECT_EQ(page->modalTransitionStyle(), c.transition);
        EXPECT_EQ(feedback->events, std::vector<std::string>{"start"});

        page->onClosePress();
        ASSERT_TRUE(driveUntil([&] { return feedback->ended(); }, 3));
        EXPECT_EQ(feedback->events, (std::vector<std::string>{"start", "cancel"}));
        EXPECT_EQ(feedback->pageUpAtEnd, false);
        // A cancel must leave no session behind. The tablet case relies on this too, as it begins
        // by expecting that authorization is needed.
        EXPECT_TRUE(flow->shouldAuthorize());
    }
}

// The test never touches the sign-in page; the single login entry shows that the page was loaded
// once and its reply was enough to continue.
TEST_F(RenrenFlowTest, ASignInOnThePageThenTheThreeStepsPublishTheVideo) {
    const std::string sha1 = writeVideo();
    auto flow = std::make_shared<QZRenrenVideoSharingFlow>();
    flow->setVideoTitle(std::string("Video"));
    auto screen = openScreen({flow}, QZShareType::video);
    runFor(0.5);
    tapFlow(screen, 0);
    confirmEditor(screen);
    // There is no link delegate here, so the completion event is the signal that the last step is
    // over.
    ASSERT_TRUE(driveUntil([&] {
        const auto all = shareEvents();
        return std::find(all.begin(), all.end(), "ShareMenuCompleted renren") != all.end();
    }));
    EXPECT_FALSE(screen->presentedViewController()) << "the page went with the sign-in";
    EXPECT_FALSE(flow->shouldAuthorize());
    EXPECT_EQ(fakes.log("renren.login").size(), 1u);
    EXPECT_EQ(apiPaths(), (std::vector<std::string>{"/api/video/getUrl", "/upload/slot1", "/api/video/save"}));
    EXPECT_EQ(fakes.log("renren.api")[1].fileSha1s, std::vector<std::string>{"upload:" + sha1});
    for (const auto& entry : fakes.log("renren.api"))
        EXPECT_EQ(entry.status, 200) << entry.path;
}

TEST_F(RenrenFlowTest, TheUploadReportsOneStartARisingProgressAndItsEnd) {
    signIn();
    // More bytes than the default 90000, as at least two progress reports are required below.
    writeVideo(400000);
    auto flow = std::make_shared<QZRenrenVideoSharingFlow>();
    EXPECT_FALSE(flow->shouldAuthorize());
    auto feedback = std::make_shared<RecordingFeedback>();
    flow->publishWithFeedback(feedback, nullptr);
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return feedback->ended(); }));
    // An exact comparison: "finish " with nothing after the space means that the flow passes no
    // result text.
    EXPECT_EQ(feedback->events, (std::vector<std::string>{"start", "finish "}));
    ASSERT_GE(feedback->progress_.size(), 2u);
    // Equal neighbours are allowed, so 0.5, 0.5, 1.0 passes, but a step back does not.
    EXPECT_TRUE(std::is_sorted(feedback->progress_.begin(), feedback->progress_.end()));
    EXPECT_FLOAT_EQ(feedback->progress_.back(), 1.0f);

    // A failing step ends the publish with its error.
    fakes.setKnobs("renren", {.reply = "error_msg", .route = "/api/video/save"});
    // A new recorder keeps the first publish's events out of the count. The fault sits on the last
    // of the three steps, so the error has to surface even after the bytes went up.
    auto failing = std::make_shared<RecordingFeedback>();
    flow->publishWithFeedback(failing, nullptr);
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return failing->ended(); }));
    ASSERT_EQ(failing->events.size(), 2u);
    EXPECT_TRUE(failing->events[1].starts_with("error ")) << failing->events[1];
}

} // namespace
