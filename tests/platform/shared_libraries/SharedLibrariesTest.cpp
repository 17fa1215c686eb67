// A library opened on first use that cannot be opened is told apart as missing (no file of that
// name where the loader looks) or unusable (a file the loader refuses), the loader's words kept for
// the log; the user reads which library it is and which Debian package to install, in English or
// German as the device's language is.

#include "platform/core/SharedLibraries.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/LibraryFailureMessage.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/testing/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace platform {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The device profile and the main bundle are state of the whole process. speak() replaces both,
// and TearDown puts them back so that no later test runs in another language.
class SharedLibrariesTest : public ::testing::Test {
protected:
    void TearDown() override {
        DeviceProfile::resetCurrent();
        Bundle::resetMain();
    }
    // Makes the given language the only preferred one and points the main bundle at the folder the
    // build passes in as TUFTIN_BUNDLE_DIR. Call it before asking for a text.
    static void speak(const std::string& language) {
        DeviceProfile device;
        device.setPreferredLanguages({language});
        DeviceProfile::setCurrent(device);
        Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    }
};

TEST_F(SharedLibrariesTest, AFailedOpenSaysWhichLibraryAndWhetherItIsMissingOrUnusable) {
    testing::ScratchFolder scratch;
    // An empty file where the loader is pointed: it finds the file and refuses it.
    const std::string empty = (scratch.path() / "libtuftin-empty.so.1").string();
    // Closed at once, so the empty file is on disk before the loader is sent to it. Its soname is
    // a full path, which the loader opens directly without searching its folders.
    std::ofstream(empty).close();
    struct Case {
        const char* what;
        // A string and not a plain pointer, as one of the names is a path built while the test
        // runs.
        std::string soname;
        bool missing;
        const char* loaderSays;
    } cases[] = {
        {"no such library", "libtuftin-nowhere.so.3", true, "No such file or directory"},
        {"a file too short to be a library", empty, false, "file too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so a failure kept from the case before cannot satisfy the
        // checks.
        SharedLibraries libraries;
        std::string error;
        // libc.so.6 opens, so the failure has to come from the second name in the list.
        EXPECT_FALSE(libraries.open({"libc.so.6", c.soname}, error));
        ASSERT_TRUE(libraries.failure());
        EXPECT_EQ(libraries.failure()->soname, c.soname) << "the one that failed, not the first";
        EXPECT_EQ(libraries.failure()->missing, c.missing);
        EXPECT_EQ(libraries.failure()->loaderText, error);
        EXPECT_THAT(error, HasSubstr("cannot open " + c.soname));
        EXPECT_THAT(error, HasSubstr(c.loaderSays));
    }
    SharedLibraries fine;
    std::string error;
    EXPECT_TRUE(fine.open({"libc.so.6"}, error));
    EXPECT_FALSE(fine.failure());
}

TEST_F(SharedLibrariesTest, EachLibraryOpenedOnFirstUseNamesItsDebianPackage) {
    // The usual name is the library's in lower case followed by its version: libEGL.so.1 gives
    // libegl1. A name that ends in a digit gets a hyphen first, as in libfoo2-1. libGLESv2.so.2
    // departs from this, since the same steps would give libglesv2-2. A name without ".so." has no
    // package and gives an empty string.
    const std::pair<const char*, const char*> packages[] = {
        {"libEGL.so.1", "libegl1"},          {"libGLESv2.so.2", "libgles2"},
        {"libcurl.so.4", "libcurl4"},        {"libarchive.so.13", "libarchive13"},
        {"libavcodec.so.59", "libavcodec59"}, {"libswresample.so.4", "libswresample4"},
        {"libfoo2.so.1", "libfoo2-1"},       {"notalibrary", ""},
    };
    for (const auto& [soname, package] : packages)
        EXPECT_EQ(SharedLibraries::debianPackage(soname), package) << soname;
}

TEST_F(SharedLibrariesTest, TheUserReadsTheLibraryAndThePackageInTheirLanguageWithoutTheLoadersWords) {
    // Both failures name the same library, so only the missing flag can choose between the two
    // sentences. Their loader texts are filled in to show that none of it gets through to the
    // user.
    const LibraryFailure missing{"libEGL.so.1", true, "cannot open libEGL.so.1: libEGL.so.1: cannot open shared "
                                                      "object file: No such file or directory"};
    const LibraryFailure unusable{"libEGL.so.1", false, "cannot open libEGL.so.1: /opt/x/libEGL.so.1: file too short"};
    const struct {
        const char* language;
        // A reference, so the two failures above must outlive the table.
        const LibraryFailure& failure;
        std::string text;
    } cases[] = {
        {"en", missing,
         "The system library libEGL.so.1 is missing. Please install the package libegl1 and start the app again."},
        {"en", unusable,
         "The system library libEGL.so.1 cannot be used: it is damaged or made for another computer. Please "
         "install the package libegl1 again and start the app again."},
        {"de", missing,
         "Die Systembibliothek libEGL.so.1 fehlt. Bitte installiere das Paket libegl1 und starte die App erneut."},
        {"de", unusable,
         "Die Systembibliothek libEGL.so.1 kann nicht benutzt werden: Sie ist beschädigt oder für einen anderen "
         "Computer gemacht. Bitte installiere das Paket libegl1 erneut und starte die App danach neu."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.failure.missing ? " missing" : " unusable"));
        speak(c.language);
        const std::string text = LibraryFailureMessage::text(c.failure);
        EXPECT_EQ(text, c.text);
        // The exact comparison already rules the loader's words out; these two checks name the
        // leak if a text is ever changed.
        EXPECT_THAT(text, Not(HasSubstr("cannot open")));
        EXPECT_THAT(text, Not(HasSubstr("/opt/x")));
    }
}

} // namespace
} // namespace platform
