// A YouTube share end to end in process: the real share screen with its least views, the YouTube
// flow, the fake services and the fake maker server, from the main view through converting,
// editing, the sign-in page, the code exchange, the channel test and the upload to the
// after-publish state.

#include "tests/sharing/share_screen/ShareScreenFixture.h"
#include "tests/tools/common/SyntheticRecording.h"

#include "sharing/flows/QZYouTubeVideoSharingFlow.h"
#include "sharing/services/youtube/QZYouTubeSessionData.h"
#include "sharing/services/youtube/QZYouTubeVideoGaeReporter.h"

#include "marketing/MarketingState.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/net/CookieStore.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/servers/RegisterUploadFake.h"
#include "platform/testing/TouchTesting.h"

namespace {

using platform::testing::FakeServices;

class YouTubeShareTest : public ShareScreenTest {
protected:
    void SetUp() override {
        ShareScreenTest::SetUp();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        QZYouTubeSessionData::resetForTesting();
        ASSERT_TRUE(fakes.start());
        fakes.installEndpoints();
        report.emplace(maker);
        ASSERT_TRUE(maker.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, maker.base().substr(7));
    }
    void TearDown() override {
        platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
        runUntilIdle();
        fakes.stop();
        maker.stop();
        platform::ServiceEndpoints::resetForTesting();
        platform::CookieStore::shared().clear();
        platform::DeviceProfile::resetCurrent();
        resetMarketingStateForTesting();
        platform::Bundle::resetMain();
        ShareScreenTest::TearDown();
    }
    // Turns the manual clock and the real network until the predicate holds.
    bool settle(const std::function<bool()>& predicate) {
        for (int i = 0; i < 600 && !predicate(); ++i) {
            runFor(0.05);
            platform::testing::runMainLoopUntil(predicate, 0.2);
        }
        return predicate();
    }
    bool inState(const std::shared_ptr<QZSharingViewController>& screen, const std::shared_ptr<QZUiState>& state) {
        return screen->stateManager()->currentState() == state;
    }

    FakeServices fakes;
    platform::testing::MakerServer maker{platform::testing::MakerServer::defaultFixtures()};
    std::optional<platform::testing::RegisterUploadFake> report;
};

TEST_F(YouTubeShareTest, FromTheMainViewThroughSignInToTheAfterPublishState) {
    record(1.05);
    auto flow = QZYouTubeVideoSharingFlow::create();
    flow->setGaeReporter(QZYouTubeVideoGaeReporter::create());
    flow->setKeywords("kitten,talking");
    flow->setCategory("Entertainment");
    flow->setVideoTitle(std::string("Video"));
    auto delegate = std::make_shared<LinkDelegate>();
    auto screen = openScreen({flow}, QZShareType::video, nullptr, delegate);

    tapFlow(screen, 0);
    EXPECT_TRUE(inState(screen, screen->convertingState()));
    ASSERT_TRUE(settle([&] { return inState(screen, screen->editMessageState()); }));
    runFor(1);
    ASSERT_TRUE(platform::tapButtonTitled(window(), "Upload to YouTube"));

    // The sign-in page (the only client of the accounts host's page), the exchange, the channel
    // test and the upload run through to the end.
    ASSERT_TRUE(settle([&] { return inState(screen, screen->afterPublishState()); }));
    EXPECT_FALSE(screen->presentedViewController()) << "the sign-in page is gone";
    EXPECT_FALSE(flow->viewController());
    EXPECT_EQ(screen->currentView(), screen->afterPublishView());
    ASSERT_EQ(delegate->asked.size(), 1u) << "the product scene is asked to open link sharing";
    EXPECT_EQ(delegate->asked[0], flow);
    EXPECT_EQ(flow->shareLink(), "http://www.youtube.test/watch?v=yt0001");

    std::vector<std::string> paths;
    for (const auto& entry : fakes.log())
        paths.push_back(entry.method + " " + entry.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"GET /o/oauth2/auth", "POST /o/oauth2/token",
                                               "GET /feeds/api/users/default", "POST /feeds/api/users/default/uploads"}));
    const auto upload = fakes.youTubeUploads().at(0);
    EXPECT_EQ(upload.checks, (std::vector<std::string>{"headers ok", "body ok", "part headers ok", "entry ok"}));
    EXPECT_EQ(upload.title, "Video");
    EXPECT_EQ(upload.keywords, "kitten,talking");
    const auto file = platform::FileSystem::readFile(flow->shareFile().value()).value();
    EXPECT_EQ(upload.videoSha1, FakeServices::sha1Hex(std::string(file.begin(), file.end())));
    ASSERT_TRUE(settle([&] { return !report->reports().empty(); }));
    EXPECT_EQ(report->reports().size(), 1u);
    EXPECT_TRUE(report->reports()[0].signatureOk);

    // One upload per screen; the next share, after a restart, reuses the session: from editing
    // straight to publishing.
    ASSERT_TRUE(settle([&] { return inState(screen, screen->mainState()); }));
    EXPECT_FALSE(screen->mainView()->flowButtons()[0]->isEnabled());
    QZYouTubeSessionData::resetForTesting();
    auto next = QZYouTubeVideoSharingFlow::create();
    next->setVideoTitle(std::string("Again"));
    screen = openScreen({next}, QZShareType::video, nullptr, delegate);
    tapFlow(screen, 0);
    ASSERT_TRUE(settle([&] { return inState(screen, screen->editMessageState()); }));
    runFor(1);
    ASSERT_TRUE(platform::tapButtonTitled(window(), "Upload to YouTube"));
    ASSERT_TRUE(settle([&] { return inState(screen, screen->afterPublishState()); }));
    EXPECT_EQ(fakes.youTubeUploads().size(), 2u);
    EXPECT_EQ(fakes.log("oauth.accounts").size(), 2u) << "no sign-in and no token request";
    EXPECT_EQ(fakes.log("youtube.data").size(), 1u);
    EXPECT_EQ(next->shareLink(), "http://www.youtube.test/watch?v=yt0002");
    EXPECT_EQ(fakes.youTubeUploads()[1].title, "Again");

    // No file of the home (the analytics log, the user defaults) holds a token; the keychain does.
    EXPECT_TRUE(QZYouTubeSessionData::instance()->accessToken());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::Sandbox::home())) {
        if (!entry.is_regular_file() || entry.path().string().find("keychain") != std::string::npos)
            continue;
        const auto bytes = platform::FileSystem::readFile(entry.path().string()).value_or(platform::Data{});
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("yt-access"), std::string::npos) << entry.path();
    }
}

} // namespace
