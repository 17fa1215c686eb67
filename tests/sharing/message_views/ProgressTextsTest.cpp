// Every text the progress and result views show, by flow id, share type, error domain and code,
// and the exceptions for the combinations outside the tables.

#include "MessageViewsFixture.h"

#include "sharing/core/QZSharingErrors.h"

#include "platform/media/PhotoLibrary.h"

namespace {

using platform::Error;
using Type = QZShareType;

// Checks the static text lookups of the authorizing, publishing, after-publish and common progress
// views against tables, with no screen opened. A lookup gets a flow, of which the id and share
// type matter here, and for alerts also an error. It either returns a text or throws a
// NamedException, whose reason invalidReason turns into a string that can be compared like any
// other. The errors shared by the tables are recognised by domain and code together, so some rows
// pair a known domain with another code to reach the general text.
const Error kAccountDenied = Error::make(sharing::errors::kAccountAccessDomain, 1);
const Error kNoChannel = Error::make(sharing::errors::kYouTubeFlowDomain, 2001);
const Error kPhotosDenied = Error::make(platform::PhotoLibrary::kErrorDomain, -3311);
// Carries a description of its own, which the upload destinations' general alert texts do not
// show.
const Error kOther = Error::make("NSURLErrorDomain", -1001, "The request timed out.");

// The phase switches keep their defaults, since the lookups are called directly and no phase is
// started.
std::shared_ptr<PhaseFlow> flowOf(const char* id, Type type = Type::video) { return std::make_shared<PhaseFlow>(id, type); }

// A call that does not throw yields "(no exception)", so the comparison in the caller fails with a
// readable value. An exception of another type is not caught here and fails the whole test.
std::string invalidReason(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::NamedException& e) {
        // A wrong exception name is recorded as a failure, but the reason is still returned and
        // compared.
        EXPECT_EQ(e.name(), platform::NamedException::kInvalidArgument);
        return e.reason();
    }
    return "(no exception)";
}

// Title and message come from two separate lookups, and a special message does not imply a special
// title: an account without a channel is explained under the plain title "Error".
struct ErrorText {
    const char* id;
    Type type;
    Error error;
    const char* title;
    const char* message;
};

TEST(ProgressTextsTest, TheAuthorizingAlertTexts) {
    // The Settings hint needs the account domain, code 1 and a flow with such a hint: FB and TW
    // get it, YT with the same error gets the general text, and so does TW with code -1000. The
    // channel text likewise belongs to code 2001 and not to 2002. The TEST flow shows the code and
    // description instead, as in "Error 7: boom".
    const ErrorText cases[] = {
        {"FB", Type::video, kAccountDenied, "Cannot Share to Facebook",
         "Go to Settings -> Facebook and enable Facebook for this app."},
        {"TW", Type::video, kAccountDenied, "Cannot Share to Twitter",
         "Go to Settings -> Twitter and enable Twitter for this app."},
        {"FB", Type::video, kOther, "Error", "Video was not uploaded. Please try again."},
        {"TW", Type::video, Error::make(sharing::errors::kAccountAccessDomain, -1000), "Error",
         "Video was not uploaded. Please try again."},
        {"YT", Type::video, kNoChannel, "Error",
         "Cannot upload because your Google account is not connected with a YouTube account."},
        {"YT", Type::video, kAccountDenied, "Error", "Video was not uploaded. Please try again."},
        {"YT", Type::video, Error::make(sharing::errors::kYouTubeFlowDomain, 2002), "Error",
         "Video was not uploaded. Please try again."},
        {"TEST", Type::image, Error::make("Test", 7, "boom"), "Error", "Error 7: boom"},
    };
    for (const auto& c : cases) {
        // Names the row by id, domain and code, because several rows share an id and differ only
        // in the error.
        SCOPED_TRACE(std::string(c.id) + " " + c.error.domain + " " + std::to_string(c.error.code));
        auto flow = flowOf(c.id, c.type);
        EXPECT_EQ(QZSharingAuthorizingView::findErrorTitleForError(c.error, *flow), c.title);
        EXPECT_EQ(QZSharingAuthorizingView::findErrorMessageForError(c.error, *flow), c.message);
    }
    auto renren = flowOf("RR");
    // This reason ends with the flow's whole description, while the publishing lookup's reason for
    // an unknown flow ends with just the id.
    EXPECT_EQ(invalidReason([&] { QZSharingAuthorizingView::findErrorMessageForError(kOther, *renren); }),
              "Unknown 'authorizing error message' for flow " + renren->description());
}

TEST(ProgressTextsTest, ThePublishingAlertTexts) {
    // The Photos hint needs both the PHOTOS flow and code -3311: the same error under FB gives
    // FB's text, and -3302 under PHOTOS gives the short one. The FB rows differ by share type. A
    // missing channel has no special text in this phase, unlike in authorizing. The last error is
    // made without a description, so the default one built from domain and code appears; its
    // escaped bytes are the UTF-8 form of the curly apostrophe.
    const ErrorText cases[] = {
        {"PHOTOS", Type::video, kPhotosDenied, "Cannot Save to Photos",
         "Go to Settings -> Privacy -> Photos and enable Photos for this app."},
        {"PHOTOS", Type::image, kPhotosDenied, "Cannot Save to Photos",
         "Go to Settings -> Privacy -> Photos and enable Photos for this app."},
        {"PHOTOS", Type::video, Error::make(platform::PhotoLibrary::kErrorDomain, -3302), "Error",
         "Cannot save to Photos."},
        {"FB", Type::image, kPhotosDenied, "Error", "Image was not uploaded. Please try again."},
        {"FB", Type::video, kOther, "Error", "Video was not uploaded. Please try again."},
        {"FB", Type::link, kOther, "Error", "Link was not posted. Please try again."},
        {"TW", Type::video, kOther, "Error", "Video was not uploaded. Please try again."},
        {"YT", Type::video, kNoChannel, "Error", "Video was not uploaded. Please try again."},
        {"RR", Type::image, kOther, "Error", "Video was not uploaded. Please try again."},
        {"TEST", Type::image, Error::make("Test", -42), "Error",
         "Error -42: The operation couldn\xE2\x80\x99t be completed. (Test error -42.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.error.domain + " " + std::to_string(c.error.code));
        auto flow = flowOf(c.id, c.type);
        EXPECT_EQ(QZSharingPublishingView::findErrorTitleForError(c.error, *flow), c.title);
        EXPECT_EQ(QZSharingPublishingView::findErrorMessageForError(c.error, *flow), c.message);
    }
    // The temporary flow lives until the end of the full expression, so the reference passed to
    // the lookup stays valid for the whole call.
    EXPECT_EQ(invalidReason([] { QZSharingPublishingView::findErrorMessageForError(kOther, *flowOf("MAIL")); }),
              "Unknown 'publishing error message' string ID: MAIL");
    // FB is used because its message depends on the share type; a type number the lookup does not
    // know then raises with that number instead of the id.
    EXPECT_EQ(invalidReason([] {
                  QZSharingPublishingView::findErrorMessageForError(kOther, *flowOf("FB", static_cast<Type>(3)));
              }),
              "Unknown shareType=3");
}

TEST(ProgressTextsTest, TheProgressAndDoneTexts) {
    // Each optional separates a text from an exception: an engaged value is the expected text,
    // even when it is empty, and a disengaged one means that the lookup must throw.
    struct Case {
        const char* id;
        Type type;
        std::optional<std::string> authorizing; // nothing: raises
        std::optional<std::string> publishing;  // "": no text; nothing: raises
        std::optional<std::string> done;
    };
    const std::nullopt_t raises = std::nullopt;
    // The three lookups know different combinations. FB with an image, for example, has a
    // publishing and a done text but no authorizing text, whereas FB with a video has all three.
    // TEST takes its done text from Facebook.
    const Case cases[] = {
        {"PHOTOS", Type::image, raises, "", "Your image was saved to Photos."},
        {"FB", Type::image, raises, "Uploading image...", "Your image was uploaded to Facebook."},
        {"RR", Type::image, raises, "Uploading image...", "Your image was uploaded to Renren."},
        {"TEST", Type::image, "Uploading image...", "Uploading image...", "Your image was uploaded to Facebook."},
        {"TW", Type::image, raises, raises, raises},
        {"PHOTOS", Type::video, raises, "", "Your video was saved to Photos."},
        {"FB", Type::video, "Uploading video...", "Uploading video...", "Your video was uploaded to Facebook."},
        {"TW", Type::video, "Uploading video...", "Uploading video...", "Your video was tweeted."},
        {"YT", Type::video, "Uploading video...", "Uploading video...", "Your video was uploaded to YouTube."},
        {"RR", Type::video, raises, "Uploading video...", "Your video was uploaded to Renren."},
        {"MAIL", Type::video, raises, raises, raises},
        {"FB", Type::link, raises, "Sharing to Facebook...", "Your link was posted to Facebook."},
        {"YT", Type::link, raises, raises, raises},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " type " + std::to_string(static_cast<int>(c.type)));
        auto flow = flowOf(c.id, c.type);
        // Tests whether a text is expected at all, not whether it is empty.
        if (c.authorizing)
            EXPECT_EQ(QZSharingAuthorizingView::findProgressStringForFlow(*flow), *c.authorizing);
        else
            EXPECT_EQ(invalidReason([&] { QZSharingAuthorizingView::findProgressStringForFlow(*flow); }),
                      std::string("Unknown 'progress' string ID: ") + c.id);
        // PHOTOS expects "", which is an engaged value, so it takes the first branch. The lookup
        // itself returns an optional, and value_or lets "no text" and an empty text both pass;
        // either way it must not throw.
        if (c.publishing)
            EXPECT_EQ(QZSharingPublishingView::findProgressStringForFlow(*flow).value_or(""), *c.publishing);
        else
            EXPECT_EQ(invalidReason([&] { QZSharingPublishingView::findProgressStringForFlow(*flow); }),
                      std::string("Unknown 'progress' string ID: ") + c.id);
        // The done lookup words its reason with 'done', while the two progress lookups share the
        // word 'progress'.
        if (c.done)
            EXPECT_EQ(QZSharingAfterPublishView::findDoneString(*flow), *c.done);
        else
            EXPECT_EQ(invalidReason([&] { QZSharingAfterPublishView::findDoneString(*flow); }),
                      std::string("Unknown 'done' string ID: ") + c.id);
    }
    // The id is a known one, so the reason has to name the type number and not the id.
    auto odd = flowOf("FB", static_cast<Type>(5));
    EXPECT_EQ(invalidReason([&] { QZSharingAfterPublishView::findDoneString(*odd); }), "Unknown shareType=5");
    EXPECT_EQ(invalidReason([&] { QZSharingPublishingView::findProgressStringForFlow(*odd); }), "Unknown shareType=5");
    EXPECT_EQ(invalidReason([&] { QZSharingAuthorizingView::findProgressStringForFlow(*odd); }), "Unknown shareType=5");
}

TEST(ProgressTextsTest, TheLogosByFlowId) {
    // The current profile is global to the process. The tablet name, with "_ipad" before the
    // extension, is checked first, and the default profile set afterwards serves the phone names
    // below and is what later tests find.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::Pad));
    EXPECT_EQ(QZSharingMessageProgressCommonView::findIconForFlowId("TEST"), "share_progress_facebook_logo_ipad.png");
    platform::DeviceProfile::setCurrent(platform::DeviceProfile());
    const std::pair<const char*, const char*> logos[] = {
        {"PHOTOS", "share_progress_photos_logo.png"},   {"MAIL", "share_progress_mail_logo.png"},
        {"FB", "share_progress_facebook_logo.png"},     {"TEST", "share_progress_facebook_logo.png"},
        {"TW", "share_progress_twitter_logo.png"},      {"YT", "share_progress_youtube_logo.png"},
        {"RR", "share_progress_renren_logo.png"},
    };
    for (const auto& [id, logo] : logos)
        EXPECT_EQ(QZSharingMessageProgressCommonView::findIconForFlowId(id), logo) << id;
    // An id without a logo raises instead of falling back to another picture.
    EXPECT_EQ(invalidReason([] { QZSharingMessageProgressCommonView::findIconForFlowId("SW"); }), "Unknown icon ID: SW");
}

} // namespace
