/*
 * Appends stamped lines to a file and echoes them to the console, with the state in one
 * process-wide object behind a mutex. The first entry opens the log; after cleanup, entries return
 * before they reach either output.
 */
#include "shell/foundation/QZLogSystem.h"

#include "shell/foundation/QZUtils.h"
#include "shell/detail/LogState.h"

#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"

namespace shell::detail {

LogState& logState() {
    // Allocated once and never freed, so code that logs while static objects are destroyed still
    // finds a live mutex.
    static auto* state = new LogState();
    return *state;
}

void resetLogStateForTesting() {
    auto& state = logState();
    std::lock_guard lock(state.mutex);
    state.opened = false;
    state.closed = false;
    state.formatter.reset();
}

} // namespace shell::detail

namespace {

std::string logFilePath() {
    return QZLogSystem::logStorePath() + "/" + QZLogSystem::kLogFileName;
}

// Under the lock, on the first entry of the run.
void openLog(shell::detail::LogState& state) {
    platform::FileSystem::createDirectories(QZLogSystem::logStorePath());
    // Must be filled before opened is set: LogToFile dereferences the formatter whenever opened is
    // true.
    state.formatter.emplace(QZLogSystem::kTimeStampFormat);
    const auto path = logFilePath();
    // An existing file is kept, so entries of earlier runs stay above the new ones.
    if (!platform::FileSystem::exists(path))
        platform::FileSystem::writeTextAtomically(path, std::string(QZLogSystem::kFirstLine) + "\n");
    state.opened = true;
}

} // namespace

std::string QZLogSystem::logStorePath() {
    return QZUtils::documentsPath(kLogFolderName);
}

void QZLogSystem::LogToFile(const std::string& text, platform::LogLevel level) {
    auto& state = shell::detail::logState();
    std::lock_guard lock(state.mutex);
    if (state.closed)
        return;
    platform::Log::log(level, text);
    if (!state.opened)
        openLog(state);
    const auto stamp = state.formatter->stringFromDate(platform::Clock::shared().date());
    platform::FileSystem::appendToFile(logFilePath(), stamp + ":\t" + text + "\n");
}

void QZLogSystem::cleanup() {
    auto& state = shell::detail::logState();
    std::lock_guard lock(state.mutex);
    state.closed = true;
    state.opened = false;
    state.formatter.reset();
}
