// Run with LD_LIBRARY_PATH naming a folder where libcurl, libarchive and libEGL are empty files
// (see CMakeLists.txt): each feature that opens one on first use fails where it is used, with a
// reason that names the library, and nothing crashes; the toilet game tells the user which
// package to install, in the user's language.

#include "minigames/toilet/GlesRollRenderer.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Archive7z.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/GlesLibrary.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/testing/MainLoopPump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::HasSubstr;

class Sink final : public Object, public HttpTransport::Sink {
public:
    int events = 0;
    std::optional<std::optional<Error>> completion;

    void transferDidReceiveResponse(const HttpResponse&) override { ++events; }
    void transferDidReceiveData(const Data&) override { ++events; }
    void transferDidComplete(const std::optional<Error>& error) override { completion = error; }
};

TEST(MissingLibrariesTest, RequestsEndWithAnErrorNamingLibcurl) {
    auto transport = std::make_shared<CurlHttpTransport>();
    auto sink = std::make_shared<Sink>();
    transport->start(UrlRequest{"http://127.0.0.1:9/"}, sink);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return sink->completion.has_value(); }));
    ASSERT_TRUE(sink->completion->has_value()) << "a transfer without libcurl completed";
    EXPECT_THAT((*sink->completion)->localizedDescription(), HasSubstr("libcurl.so.4"));
    EXPECT_EQ(sink->events, 0);
    EXPECT_EQ(transport->activeTransferCount(), 0u);

    const auto reply = transport->sendSynchronously(UrlRequest{"http://127.0.0.1:9/"});
    ASSERT_TRUE(reply.error.has_value());
    EXPECT_THAT(reply.error->localizedDescription(), HasSubstr("libcurl.so.4"));
}

TEST(MissingLibrariesTest, ReadingAnArchiveFailsAsUnsupportedNamingLibarchive) {
    auto archive = Archive7z::open(std::string(TUFTIN_BUNDLE_DIR) + "/AnimationsTuftin.7z");
    ASSERT_TRUE(archive);
    std::vector<Archive7z::Entry> entries;
    EXPECT_EQ(archive->list(entries), Archive7z::Status::Unsupported);
    EXPECT_TRUE(entries.empty());
    EXPECT_THAT(archive->errorMessage(), HasSubstr("libarchive.so.13"));
    Archive7z::Entry entry;
    EXPECT_FALSE(archive->nextEntry(entry));
}

TEST(MissingLibrariesTest, NoGlContextIsMadeAndTheReasonNamesLibEgl) {
    std::string why;
    EXPECT_EQ(EglContext::create(&why), nullptr);
    EXPECT_THAT(why, HasSubstr("libEGL.so.1"));
    EXPECT_EQ(EglContext::liveCount(), 0);
    // The stand-in is there but refused: unusable, not missing, with the loader's words kept.
    const auto failure = GlesLibrary::loadFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->soname, "libEGL.so.1");
    EXPECT_FALSE(failure->missing);
    EXPECT_THAT(failure->loaderText, HasSubstr("file too short"));
}

// What the toilet game's button says on such a machine is its renderer's reason: the refused
// library and the package to install again, in the user's language, without the loader's words.
TEST(MissingLibrariesTest, TheToiletGameNamesTheRefusedLibraryAndItsPackageInTheUsersLanguage) {
    Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"en", "The system library libEGL.so.1 cannot be used: it is damaged or made for another computer. Please "
               "install the package libegl1 again and start the app again."},
        {"de", "Die Systembibliothek libEGL.so.1 kann nicht benutzt werden: Sie ist beschädigt oder für einen "
               "anderen Computer gemacht. Bitte installiere das Paket libegl1 erneut und starte die App danach neu."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        DeviceProfile device;
        device.setPreferredLanguages({c.language});
        DeviceProfile::setCurrent(device);
        EXPECT_EQ(GlesRollRenderer::Factory().unavailableReason(), c.text);
    }
    DeviceProfile::resetCurrent();
    Bundle::resetMain();
}

} // namespace
} // namespace platform
