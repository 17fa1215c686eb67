/*
 * Sends log lines to a file through a sink that open() registers and close() removes. The sink
 * shares ownership of the File, whose destructor closes the stream, so the stream cannot close
 * under a sink that still exists.
 */
#include "app/ProgramLog.h"

#include "platform/foundation/files/FileSystem.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

struct ProgramLog::File {
    std::mutex mutex;
    std::FILE* stream = nullptr;
    ~File() {
        if (stream)
            std::fclose(stream);
    }
};

namespace {

// "2026-12-13 23:04:05.123" in UTC: the wall time, whatever clock the run keeps.
std::string stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

} // namespace

ProgramLog::~ProgramLog() {
    close();
}

bool ProgramLog::open(const std::string& home) {
    // Opening again first drops the earlier sink, or each line would be written twice. It also
    // means that a failed open leaves standard error on.
    close();
    const std::string path = home + "/" + kFileName;
    // A file of exactly 1048576 bytes is still appended to. The rename replaces an older ".1", so
    // one old log is kept.
    if (const auto size = platform::FileSystem::fileSize(path); size && *size > kRotateBytes)
        std::rename(path.c_str(), (path + ".1").c_str());
    std::FILE* stream = std::fopen(path.c_str(), "ae");
    if (!stream)
        return false;
    auto file = std::make_shared<File>();
    file->stream = stream;
    file_ = file;
    sink_ = platform::Log::addSink([file](platform::LogLevel level, const std::string& text) {
        const std::string line = stamp() + " " + platform::Log::levelName(level) + ": " + text + "\n";
        // The line is built before the lock, which then covers just the write and the flush.
        std::lock_guard lock(file->mutex);
        std::fwrite(line.data(), 1, line.size(), file->stream);
        std::fflush(file->stream);
    });
    platform::Log::setWritesToStandardError(false);
    return true;
}

void ProgramLog::close() {
    if (!file_)
        return;
    platform::Log::removeSink(sink_);
    platform::Log::setWritesToStandardError(true);
    file_.reset();
}
