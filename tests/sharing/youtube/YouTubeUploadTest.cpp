// The YouTube upload against the fake upload host (its own body splitter and XML reader) and the
// upload report against the fake maker server.

#include "YouTubeFixture.h"

#include "sharing/services/youtube/QZYouTubeUploader.h"
#include "sharing/services/youtube/QZYouTubeVideoGaeReporter.h"

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/servers/RegisterUploadFake.h"
#include "platform/testing/ScratchFolder.h"

#include <fstream>

namespace {

using platform::testing::FakeServices;
using platform::testing::runMainLoopUntil;

// Uploads a small video to the fake host and compares what the delegate heard with what the host
// read from the request; the upload report is checked the same way against the fake maker server.
// UploadRecorder turns the delegate's calls into a list of strings, and upload() runs one upload
// to its end and returns that list. The body and the signature are also tested alone, without
// servers. The fake numbers its videos within a test, so yt0002 is the second upload and the order
// of the cases matters.
struct UploadRecorder : QZYouTubeUploaderDelegate {
    void youTubeUploadStarted() override { events.push_back("start"); }
    // Progress is kept out of the events, since the number of calls may vary from run to run and
    // the lists are compared exactly.
    void youTubeUploadProgress(float progress) override { last = progress; }
    void youTubeUploadCanceled() override { events.push_back("cancel"); }
    void youTubeUploadFinished(const std::string& url, const std::optional<std::string>& thumbnail) override {
        events.push_back("finish " + url + " " + thumbnail.value_or("none"));
    }
    void youTubeUploadError(const platform::Error& error) override {
        events.push_back("error " + error.domain + " " + std::to_string(error.code));
    }
    // An upload that fails before it starts has an error as its only event, and that ends it too.
    bool ended() const { return !events.empty() && events.back() != "start"; }
    std::vector<std::string> events;
    float last = 0;
};

class YouTubeUploadTest : public YouTubeTest {
protected:
    void SetUp() override {
        YouTubeTest::SetUp();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        // The report fake is attached to the server before the server starts, so its route is
        // there for the first request.
        report.emplace(maker);
        ASSERT_TRUE(maker.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, maker.base().substr(7));
        video = folder.file("clip.mp4");
        std::ofstream(video, std::ios::binary) << videoBytes;
        signIn();
    }
    void TearDown() override {
        // A report may still be under way after the delegate has heard the end. It has to finish
        // while the maker server runs and before the network and marketing state are reset beneath
        // it.
        runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
        runUntilIdle();
        maker.stop();
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        platform::Bundle::resetMain();
        YouTubeTest::TearDown();
    }
    std::vector<std::string> upload(const std::string& title = "Kitten", const std::string& keywords = "kitten,fun",
                                    std::shared_ptr<QZYouTubeVideoGaeReporter> reporter = nullptr) {
        auto recorder = std::make_shared<UploadRecorder>();
        auto uploader = QZYouTubeUploader::create();
        // Without a reporter nothing is reported, which is what the tests that pass none rely on.
        uploader->setGaeReporter(std::move(reporter));
        uploader->uploadVideo(video, title, "Hello from the kitten", keywords, "Entertainment", recorder);
        // The local uploader and recorder are held until the end is heard, so neither can vanish
        // in the middle of an upload.
        EXPECT_TRUE(runMainLoopUntil([&] { return recorder->ended(); }));
        return recorder->events;
    }

    // The tail imitates a delimiter: CRLF, two dashes and the boundary, but then bare line feeds
    // where a real one has CRLF. A reader that splits on the boundary text alone would cut the
    // video short, and its hash would not match.
    std::string videoBytes = std::string(150000, 'v') + "\r\n--" + QZYouTubeUploader::kBoundary + "\n\nend";
    platform::testing::ScratchFolder folder;
    std::string video;
    platform::testing::MakerServer maker{platform::testing::MakerServer::defaultFixtures()};
    // Optional because it is built in SetUp, from the maker. Declared after the maker, it is also
    // destroyed before it.
    std::optional<platform::testing::RegisterUploadFake> report;
};

TEST(YouTubeUploadBodyTest, TheBodyIsExactlyItsPiecesInOneBuffer) {
    platform::testing::ScratchFolder folder;
    const std::string path = folder.file("AR_Video.avi");
    std::ofstream(path, std::ios::binary) << std::string(777, 'x');
    const std::string entry = QZYouTubeUploader::atomEntry("t", "d", "k", "Entertainment");
    const auto body = QZYouTubeUploader::uploadBody(entry, path);
    ASSERT_TRUE(body);
    // Even the first delimiter begins with CRLF, so the body opens with an empty line. The part
    // headers below end in bare line feeds instead, and the comparison pins both down.
    const std::string delimiter = std::string("\r\n--") + QZYouTubeUploader::kBoundary + "\r\n";
    const std::string metadata = "Content-Type: application/atom+xml; charset=UTF-8\n\n" + entry;
    // The type follows the file's extension: .avi gives video/avi.
    const std::string videoHeader = "Content-Type: video/avi\nContent-Transfer-Encoding: binary\n\n";
    const std::string closing = std::string("\r\n--") + QZYouTubeUploader::kBoundary + "--\r\n";
    EXPECT_EQ(body->size(), 2 * delimiter.size() + metadata.size() + videoHeader.size() + 777 + closing.size());
    // A buffer that grew piece by piece would normally end with spare room. Equal capacity and
    // size show that the length was worked out first, so a large video is not copied again and
    // again.
    EXPECT_EQ(body->capacity(), body->size()) << "one buffer of exactly its size";
    EXPECT_EQ(std::string(body->begin(), body->end()),
              delimiter + metadata + delimiter + videoHeader + std::string(777, 'x') + closing);
    // An unreadable file gives an empty optional, not a body with an empty video part.
    EXPECT_FALSE(QZYouTubeUploader::uploadBody(entry, folder.file("missing.mp4")));

    // A safe entry goes in byte for byte as written.
    EXPECT_EQ(QZYouTubeUploader::atomEntry("Kitten", "Hi", "kitten,fun", "Entertainment"),
              "<?xml version=\"1.0\"?><entry xmlns=\"http://www.w3.org/2005/Atom\" "
              "xmlns:media=\"http://search.yahoo.com/mrss/\" xmlns:yt=\"http://gdata.youtube.com/schemas/2007\">"
              "<media:group><media:title type=\"plain\"><![CDATA[Kitten]]></media:title>"
              "<media:description type=\"plain\"><![CDATA[Hi]]></media:description>"
              "<media:category scheme=\"http://gdata.youtube.com/schemas/2007/categories.cat\">Entertainment"
              "</media:category><media:keywords>kitten,fun</media:keywords></media:group></entry>");
}

TEST_F(YouTubeUploadTest, TheFakeReadsEveryFieldAlsoOfTextsThatWouldBreakTheEntry) {
    struct Case {
        const char* title;
        const char* keywords;
    };
    // The second title holds "]]>", which would close its CDATA section early, and its keywords
    // hold an ampersand and a tag, which plain text must escape. The third row looks escaped
    // already: "&lt;" must come back as those four characters, not as "<".
    const Case cases[] = {{"Kitten", "kitten,fun"},
                          {"Loud ]]> kitten ]]]]>", "cats & dogs,<b>,a]]>b"},
                          {"<i>&amp;", "&lt;"}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto events = upload(c.title, c.keywords);
        ++number;
        const std::string id = "yt000" + std::to_string(number);
        EXPECT_EQ(events, (std::vector<std::string>{"start", "finish https://www.youtube.test/watch?v=" + id +
                                                                  " https://i.ytimg.test/vi/" + id + "/default.jpg"}));
        const auto uploads = fakes.youTubeUploads();
        // Fatal, because back() on an empty list is undefined.
        ASSERT_EQ(uploads.size(), static_cast<std::size_t>(number));
        const auto& seen = uploads.back();
        EXPECT_EQ(seen.checks, (std::vector<std::string>{"headers ok", "body ok", "part headers ok", "entry ok"}));
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.description, "Hello from the kitten");
        EXPECT_EQ(seen.keywords, c.keywords);
        EXPECT_EQ(seen.category, "Entertainment");
        EXPECT_EQ(seen.slug, "clip.mp4");
        EXPECT_EQ(seen.videoSha1, FakeServices::sha1Hex(videoBytes));
    }
    EXPECT_TRUE(report->reports().empty()) << "no reporter, no report";
}

TEST_F(YouTubeUploadTest, TheReplyGivesTheLastAlternateLinkAndOnlyTheDefaultThumbnail) {
    struct Case {
        const char* reply;
        std::string expected;
    };
    // Each row uses up a number, including those that end in an error, so a new row belongs after
    // the ones that name an id. "none" is the recorder's word for a missing thumbnail. The codes
    // differ: 2 for a reply that cannot be parsed, 1 for one that parses but has no link.
    const Case cases[] = {
        {"twoLinks",
         "finish https://www.youtube.test/watch?v=yt0001 https://i.ytimg.test/vi/yt0001/default.jpg"},
        {"otherThumb", "finish https://www.youtube.test/watch?v=yt0002 none"},
        {"garbage", "error could not parse response 2"},
        {"padded", "error could not parse response 2"}, // good, but longer than a reply is read
        {"noLink", "error video URL not found in response 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        fakes.setKnobs("ytUpload", {.reply = c.reply});
        EXPECT_EQ(upload(), (std::vector<std::string>{"start", c.expected}));
    }
}

TEST_F(YouTubeUploadTest, AnOfflineHostOrACancelEndsWithoutAReply) {
    platform::ServiceEndpoints::clear("youtube.upload");
    // -1009 is the URL loading system's code for no internet connection. There is no "start"
    // before it, as the upload never got under way.
    EXPECT_EQ(upload(), std::vector<std::string>{"error NSURLErrorDomain -1009"});
    fakes.installEndpoints();

    fakes.setKnobs("ytUpload", {.gated = true});
    auto recorder = std::make_shared<UploadRecorder>();
    auto uploader = QZYouTubeUploader::create();
    uploader->uploadVideo(video, "t", "d", "k", "Entertainment", recorder);
    // Both are needed before the cancel: the request has reached the host and the delegate has
    // heard the start. Otherwise the cancel could come too early to test an upload in flight.
    ASSERT_TRUE(runMainLoopUntil([&] { return fakes.arrivals() > 0 && !recorder->events.empty(); }));
    uploader->cancel();
    // The held reply is released only after the cancel, so it comes too late and must not add a
    // "finish" to the events.
    fakes.gate().open();
    ASSERT_TRUE(runMainLoopUntil([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "cancel"}));
    EXPECT_FALSE(uploader->feedback()) << "dropped at the end";
}

TEST(YouTubeReportTest, TheSignatureMatchesAKnownAnswer) {
    const platform::Dictionary params{{"appname", "qztuftin"}, {"uid", "U-1"},          {"lc", "en"},
                                      {"v", "1.0"},            {"model", "iPhone5,2"}, {"tz", "Europe/Ljubljana"}};
    // The expected digest is written out, not computed, so a change to what is signed fails here
    // even if the client and the fake change together.
    EXPECT_EQ(QZYouTubeVideoGaeReporter::signature("iPhone", "http://www.youtube.test/watch?v=abc", params, ""),
              "4533af1b4bc97892184b99d35888899dfddf7fc5");
    const std::string tablet = QZYouTubeVideoGaeReporter::reportPath("iPad", "http://www.youtube.test/watch?v=abc", params);
    EXPECT_TRUE(tablet.starts_with("/rest/parlane/v1/video/register-upload/YouTube/iPad/")) << tablet;
    // The parameters hold no addOns, yet the key is sent with an empty value.
    EXPECT_NE(tablet.find("addOns=&"), std::string::npos) << tablet;
    // The address is percent-encoded whole, its colon, slashes, question mark and equals sign
    // included, so it stays one query value.
    EXPECT_NE(tablet.find("videoUrl=http%3A%2F%2Fwww.youtube.test%2Fwatch%3Fv%3Dabc"), std::string::npos) << tablet;
}

TEST_F(YouTubeUploadTest, AFinishedUploadIsReportedToTheMakerBeforeTheDelegateHearsOfIt) {
    EXPECT_EQ(upload("Kitten", "kitten", QZYouTubeVideoGaeReporter::create()).back(),
              "finish https://www.youtube.test/watch?v=yt0001 https://i.ytimg.test/vi/yt0001/default.jpg");
    // The server logs a request once its answer is written, after the fake has taken the report.
    const auto answered = [&] {
        const auto logged = maker.requests(platform::testing::RegisterUploadFake::kRoute);
        // A status of 0 means the request is logged but not yet answered. Waiting for both records
        // makes the at(0) calls below valid.
        return !report->reports().empty() && !logged.empty() && logged[0].status != 0;
    };
    ASSERT_TRUE(runMainLoopUntil(answered));
    const auto sent = report->reports().at(0);
    EXPECT_EQ(sent.service, "YouTube");
    EXPECT_EQ(sent.family, "iPhone");
    EXPECT_EQ(sent.app, QZAppsGridItem::getAppURLScheme().value());
    // The literal is checked as well, since the line above would still hold if the scheme changed
    // on both sides.
    EXPECT_EQ(sent.app, "qztuftin");
    // The report carries the address as the upload's reply gave it, with https.
    EXPECT_EQ(sent.videoUrl, "https://www.youtube.test/watch?v=yt0001");
    ASSERT_TRUE(sent.addOns);
    EXPECT_EQ(*sent.addOns, "");
    EXPECT_TRUE(sent.signatureOk);
    EXPECT_NE(sent.body.find("<link rel='alternate'"), std::string::npos) << "the upload's reply as the body";
    const auto logged = maker.requests(platform::testing::RegisterUploadFake::kRoute).at(0);
    EXPECT_EQ(logged.method, "POST");
    EXPECT_EQ(logged.path, "/rest/parlane/v1/video/register-upload/YouTube/iPhone/qztuftin/");
    EXPECT_EQ(logged.sig, "sig ok");

    // Without the maker's server the report fails as offline and nothing else happens.
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, QZHttpProxyHelper::kDefaultPrimaryHost);
    EXPECT_EQ(upload("Kitten", "kitten", QZYouTubeVideoGaeReporter::create()).back(),
              "finish https://www.youtube.test/watch?v=yt0002 https://i.ytimg.test/vi/yt0002/default.jpg");
    // The failed report has to leave the register before the count is read; an unchanged 1 would
    // prove nothing while a request was still on its way.
    runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
    EXPECT_EQ(report->reports().size(), 1u);
}

} // namespace
