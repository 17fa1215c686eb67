// The block feedbacks and the logging feedback.

#include "sharing/core/QZBlockProgressTaskFeedback.h"
#include "sharing/core/QZLoggingProgressTaskFeedback.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds start, progress, cancel, finish and error calls straight into two kinds of feedback, one
// that forwards them to blocks and one that writes them to the log. No task runs, so the calls
// arrive at once, and comparing the whole list checks both their text and their order. Cancel,
// finish and error are sent to the same object one after another, so a feedback must not go silent
// after its first ending.
TEST(TaskFeedbackTest, EachEventCallsItsBlockAndAnEmptyBlockDoesNothing) {
    std::vector<std::string> events;
    auto feedback = QZBlockProgressTaskFeedback::initWithBlocks(
        [&] { events.push_back("start"); }, [&](float p) { events.push_back("progress " + std::to_string(p)); },
        [&] { events.push_back("cancel"); },
        [&](const platform::Value& result) { events.push_back("finish " + *result.string()); },
        [&](const platform::Error& error) { events.push_back("error " + error.domain); });
    feedback->onStart();
    EXPECT_TRUE(feedback->respondsToProgressChange());
    feedback->onProgressChange(0.5f);
    feedback->onCancel();
    feedback->onFinish(platform::Value("done"));
    feedback->onError(platform::Error::make("D", 1));
    EXPECT_EQ(events, (std::vector<std::string>{"start", "progress 0.500000", "cancel", "finish done", "error D"}));

    // The start block is a real lambda with no body, while the other three are empty functions.
    // Calling an empty std::function throws std::bad_function_call, so the no-throw checks hold
    // only if the feedback tests each block before calling it.
    auto empty = QZBlockTaskFeedback::initWithBlocks([] {}, {}, {}, {});
    EXPECT_FALSE(empty->respondsToProgressChange()) << "a plain block feedback takes no progress";
    EXPECT_NO_THROW(empty->onStart());
    EXPECT_NO_THROW(empty->onCancel());
    EXPECT_NO_THROW(empty->onFinish(platform::Value()));
    EXPECT_NO_THROW(empty->onError(platform::Error::make("D", 1)));
    EXPECT_FALSE(empty->onProgressChange(0.3f));
}

TEST(TaskFeedbackTest, TheLoggingFeedbackWritesOneLinePerEvent) {
    std::vector<std::string> lines;
    // The sink captures the local vector by reference, so it has to be removed before this test
    // returns, or later log lines would be written to a dead vector.
    const auto sink = platform::Log::addSink([&](platform::LogLevel, const std::string& text) { lines.push_back(text); });
    auto feedback = QZLoggingProgressTaskFeedback::initWithTaskName("upload");
    feedback->onStart();
    feedback->onProgressChange(0.25f);
    feedback->onCancel();
    feedback->onFinish(platform::Value("/tmp/v.mp4"));
    feedback->onError(platform::Error::make("NetDomain", 7, "gone"));
    platform::Log::removeSink(sink);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Task 'upload' started",
                         "Task 'upload' progress changed to 0.250",
                         "Task 'upload' canceled",
                         "Task 'upload' finished with result: /tmp/v.mp4",
                         "Task 'upload' failed with error: Error Domain=NetDomain Code=7 \"gone\"",
                     }));
}

} // namespace
