// Every video flow that hands the recorded file on checks it first: a missing or empty file (a
// cache emptied across a sign-on relaunch, a full disk) is the "video file not encoded" error,
// code 1, and nothing leaves the device.

#include "tests/sharing/share_screen/ShareScreenFixture.h"

#include "sharing/core/QZBlockTaskFeedback.h"
#include "sharing/core/QZSharingErrors.h"
#include "sharing/flows/mail/QZMailVideoSharingFlow.h"
#include "sharing/flows/QZPhotosVideoSharingFlow.h"

#include "platform/messageui/MailComposerSimulator.h"

#include <functional>

namespace {

using platform::FileSystem;

// The mail composer the mail flow would fill.
std::shared_ptr<platform::MailComposerSimulator> gMail;

class VideoShareFileTest : public ShareScreenTest {
protected:
    void SetUp() override {
        ShareScreenTest::SetUp();
        // Kept outside the fixture because the lambdas in flowCases() belong to a free function
        // and cannot reach a fixture member.
        gMail = std::make_shared<platform::MailComposerSimulator>();
        platform::Services::install<platform::MailComposerBackend>(gMail);
    }
    void TearDown() override {
        // Without this the global would hold the composer and its requests beyond the end of the
        // test.
        gMail.reset();
        ShareScreenTest::TearDown();
    }
};

// Counts instead of flags, so an error reported twice shows as 2 and fails the tests.
struct Outcome {
    int starts = 0;
    std::vector<platform::Error> errors;
    int ends = 0; // finishes and cancels
};

// The blocks refer to outcome, which must outlive the feedback. Finish and cancel share one
// counter because a refused file must lead to neither.
std::shared_ptr<QZTaskFeedback> watching(Outcome& outcome) {
    return QZBlockTaskFeedback::initWithBlocks([&] { ++outcome.starts; }, [&] { ++outcome.ends; },
                                               [&](const platform::Value&) { ++outcome.ends; },
                                               [&](const platform::Error& e) { outcome.errors.push_back(e); });
}

TEST_F(VideoShareFileTest, TheCheckPassesOnlyAFileThatHoldsBytes) {
    const std::string folder = platform::Sandbox::home() + "/videos";
    ASSERT_TRUE(FileSystem::createDirectories(folder));
    ASSERT_TRUE(FileSystem::writeFileAtomically(folder + "/empty.mp4", platform::Data{}));
    ASSERT_TRUE(FileSystem::writeFileAtomically(folder + "/whole.mp4", platform::Data(16, 1)));
    // The folder exists, so testing for existence alone would let it through. The empty file is a
    // proper file and can be refused only by its size.
    const struct {
        const char* what;
        std::optional<std::string> path;
        bool passes;
    } cases[] = {
        {"no path", std::nullopt, false},
        {"missing", folder + "/gone.mp4", false},
        {"empty", folder + "/empty.mp4", false},
        {"a folder", folder, false},
        {"whole", folder + "/whole.mp4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto flow = std::make_shared<QZPhotosVideoSharingFlow>();
        flow->setShareFile(c.path);
        Outcome outcome;
        // The feedback is a temporary that the test lets go after this statement, and the errors
        // are read right away, so the check has to report before it returns.
        EXPECT_EQ(flow->checkShareFile(*watching(outcome)), c.passes);
        if (c.passes) {
            EXPECT_TRUE(outcome.errors.empty());
            continue;
        }
        ASSERT_EQ(outcome.errors.size(), 1u);
        // The text is written out here, while the test below uses the constant, so a change to the
        // constant's wording is noticed.
        EXPECT_EQ(outcome.errors[0].domain,
                  "Video file not encoded. Not enough space on the device, encoding has been canceled, or unknown "
                  "error occurred");
        EXPECT_EQ(outcome.errors[0].code, 1);
        // The check itself only reports the error; starting and ending a publish are left to its
        // caller.
        EXPECT_EQ(outcome.starts + outcome.ends, 0);
    }
}

// Each flow that hands the file on, and what it would leave behind if it did.
struct FlowCase {
    const char* name;
    // Builds a new flow for each run, so no state passes from the missing case to the empty one.
    std::function<std::shared_ptr<QZAbstractVideoSharingFlow>()> make;
    // Reads what reached the photo library or the composer. Neither is cleared between runs, so
    // anything handed on also fails the runs after it.
    std::function<bool()> handedOn;
};

// A flow listed here goes through both the missing and the empty case, so two flows make four
// runs.
std::vector<FlowCase> flowCases() {
    return {
        {"photos", [] { return std::make_shared<QZPhotosVideoSharingFlow>(); },
         [] { return !platform::PhotoLibrary::assetPaths().empty(); }},
        {"mail", [] { return std::make_shared<QZMailVideoSharingFlow>(); },
         [] { return !gMail->requests().empty(); }},
    };
}

TEST_F(VideoShareFileTest, AMissingOrEmptyVideoIsTheCodeOneErrorFromEveryFlowAndNothingLeaves) {
    for (const auto& flowCase : flowCases()) {
        for (const bool empty : {false, true}) {
            SCOPED_TRACE(std::string(flowCase.name) + (empty ? " empty" : " missing"));
            auto recording = AnimRecording::sharedRecording();
            // Removed in both cases, so the empty case writes its file from a known state and the
            // missing case has none left over.
            FileSystem::removeItem(recording->videoRecordingPath());
            if (empty) {
                FileSystem::createDirectories(AnimRecording::documentsPathAR());
                ASSERT_TRUE(FileSystem::writeFileAtomically(recording->videoRecordingPath(), platform::Data{}));
            }
            // Marked converted, as after a relaunch whose caches were emptied.
            recording->setIsVideoProcessed(true);
            auto flow = flowCase.make();
            // A recording marked as processed is not converted again, so publishing goes on to the
            // file check instead of producing a new video.
            EXPECT_FALSE(flow->shouldConvert());
            Outcome outcome;
            auto screen = openScreen({flow}, QZShareType::video);
            flow->publishWithFeedback(watching(outcome), screen);
            // Gives a late second error, a finish or a handed-on file time to show before the
            // counts are read.
            runFor(2);
            ASSERT_EQ(outcome.errors.size(), 1u);
            EXPECT_EQ(outcome.errors[0].domain, sharing::errors::kVideoNotEncodedDomain);
            EXPECT_EQ(outcome.errors[0].code, 1);
            EXPECT_EQ(outcome.ends, 0);
            EXPECT_FALSE(flowCase.handedOn());
        }
    }
}

} // namespace
