/*
 * Logging expressed as five blocks: the factory wraps the task name once, gives each block its own
 * copy and installs them with setBlocks and setProgressBlock, so the class overrides no event
 * method.
 */
#include "sharing/core/QZLoggingProgressTaskFeedback.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

std::shared_ptr<QZLoggingProgressTaskFeedback> QZLoggingProgressTaskFeedback::initWithTaskName(const std::string& name) {
    using platform::format;
    using platform::Log;
    using platform::Value;
    auto feedback = std::make_shared<QZLoggingProgressTaskFeedback>();
    const Value task(name);
    feedback->setBlocks([task] { Log::info(format("Task '%@' started", task)); },
                        [task] { Log::info(format("Task '%@' canceled", task)); },
                        [task](const Value& result) {
                            Log::info(format("Task '%@' finished with result: %@", task, result));
                        },
                        [task](const platform::Error& error) {
                            // Flattens the error to one line first: domain D, code 7 and text "no"
                            // become Error Domain=D Code=7 "no". The cast makes the code match the
                            // %lld specifier.
                            const auto text = format("Error Domain=%@ Code=%lld \"%@\"", Value(error.domain),
                                                     static_cast<long long>(error.code),
                                                     Value(error.localizedDescription()));
                            Log::info(format("Task '%@' failed with error: %@", task, Value(text)));
                        });
    // Three decimals: a progress of 0.5 is logged as 0.500.
    feedback->setProgressBlock(
        [task](float progress) { Log::info(format("Task '%@' progress changed to %.3f", task, progress)); });
    return feedback;
}
