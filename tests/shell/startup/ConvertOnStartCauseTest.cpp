// A failed extraction of the animation frames tells the user its cause: an archive that is damaged
// or refused asks for a new installation, a folder that takes no files while the device has room
// says so, and only a device short of space keeps the out-of-space text.

#include "StartupTest.h"

#include "app/convert/QZAnimationExtractOperation.h"
#include "shell/extract/LZMAExtractor.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ScratchFolder.h"

#include <cstdint>
#include <filesystem>
#include <optional>

using platform::FileSystem;

namespace {

constexpr const char* kOutOfSpace =
    "Please ensure you have enough space left on the device (25MB+) and start the app again.";

} // namespace

class ConvertOnStartCauseTest : public StartupTest {
protected:
    // Plans as the launch does (which points the animation engine at its folder), then runs one
    // extraction task made with `bundle` as the main bundle, and answers the alert's message.
    std::string failWith(const std::string& bundle) {
        useDevice(Kind::RetinaPhone4Inch);
        auto controller = QZConvertOnStartViewController::create();
        EXPECT_TRUE(controller->hasTasksToDo());
        platform::Bundle::setMainPath(bundle);
        auto task = std::make_shared<QZAnimationExtractOperation>("extract", 1.0f);
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        controller->setDelegate(delegate_);
        keyWindow()->setRootViewController(controller);
        controller->setTasks({task});
        controller->startTasks();
        if (!waitFor([&] { return !alerts().empty() || delegate_->doneCount > 0; }, 60) || alerts().empty())
            return "(no alert)";
        EXPECT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts().front()->title(), "Error");
        EXPECT_EQ(delegate_->doneCount, 0);
        return alerts().front()->message();
    }

    platform::testing::ScratchFolder scratch_;
    std::shared_ptr<RecordingStartDelegate> delegate_ = std::make_shared<RecordingStartDelegate>();
};

TEST_F(ConvertOnStartCauseTest, TheMessageFollowsTheExtractionsResultAndTheRoomLeft) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    struct Case {
        int result;
        std::optional<std::uint64_t> freeBytes;
        std::string message;
        std::string missingLibrary = {};
    };
    const Case cases[] = {
        {LZMAExtractor::kErrorNone, 1000 * kMiB, ""},
        // A refused archive is refused however much room there is.
        {LZMAExtractor::kErrorOther, 1000 * kMiB, QZAnimationExtractOperation::kDamagedArchiveMessage},
        {LZMAExtractor::kErrorOther, 0, QZAnimationExtractOperation::kDamagedArchiveMessage},
        // Without the library no archive can be read: the user is told which one to install.
        {LZMAExtractor::kErrorOther, 1000 * kMiB,
         "The app's animations could not be unpacked: the system library libarchive.so.13 is missing. Please "
         "install it and start the app again.",
         "libarchive.so.13"},
        // A write that failed is the space's fault only where the space is short (or not known).
        {LZMAExtractor::kErrorOutputFile, 24 * kMiB, ""},
        {LZMAExtractor::kErrorOutputFile, 25 * kMiB, QZAnimationExtractOperation::kNotWritableMessage},
        {LZMAExtractor::kErrorFolder, 1000 * kMiB, QZAnimationExtractOperation::kNotWritableMessage},
        {LZMAExtractor::kErrorFolder, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result << ", free " << c.freeBytes.value_or(0));
        EXPECT_EQ(QZAnimationExtractOperation::failureMessageFor(c.result, c.freeBytes, c.missingLibrary),
                  c.message);
    }
    // The room is measured on the nearest folder that is there (the same file system; other
    // programs may write to it between the two looks).
    const auto here = QZAnimationExtractOperation::freeBytesAt(scratch_.path().string());
    const auto notYetMade = QZAnimationExtractOperation::freeBytesAt(scratch_.file("not/yet/made"));
    ASSERT_TRUE(here && notYetMade);
    EXPECT_NEAR(static_cast<double>(*notYetMade), static_cast<double>(*here), 256.0 * kMiB);
}

TEST_F(ConvertOnStartCauseTest, ADamagedArchiveAsksForANewInstallation) {
    // A bundle whose frames archive carries the 7z signature and then junk.
    const std::string bundle = scratch_.file("bundle");
    std::filesystem::create_directories(bundle);
    std::string junk("7z\xBC\xAF\x27\x1C", 6);
    junk += std::string(4096, '\x5a');
    ASSERT_TRUE(FileSystem::writeTextAtomically(bundle + "/" + QZAnimationExtractOperation::kArchiveName, junk));
    EXPECT_EQ(failWith(bundle), QZAnimationExtractOperation::kDamagedArchiveMessage);
}

TEST_F(ConvertOnStartCauseTest, AFolderThatTakesNoFilesIsNotBlamedOnTheSpace) {
    // The extraction's temporary folder is a plain file; the good archive cannot be unpacked.
    ASSERT_TRUE(FileSystem::writeTextAtomically(temporary(QZAnimationExtractOperation::kTemporaryFolder), "x"));
    const auto room = QZAnimationExtractOperation::freeBytesAt(temporary(""));
    if (!room || *room < QZAnimationExtractOperation::kSpaceNeeded)
        GTEST_SKIP() << "this machine is short of space itself";
    const std::string message = failWith(TUFTIN_BUNDLE_DIR);
    EXPECT_EQ(message, QZAnimationExtractOperation::kNotWritableMessage);
    EXPECT_NE(message, kOutOfSpace);
}
