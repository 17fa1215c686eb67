/*
 * Reads a script through one buffered stream, line by line. open() resets the state, next() pulls
 * lines through readLine() until one holds a command, and the error text doubles as a stop flag
 * that only another open() clears. check() runs the same path on a reader of its own, so it leaves
 * other readers' positions alone.
 */
#include "app/script/AppScriptFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

AppScriptFile::Summary AppScriptFile::check(const std::string& path) {
    Summary summary;
    AppScriptFile file;
    if (!file.open(path)) {
        summary.error = file.error();
        return summary;
    }
    ScriptCommand command;
    double last = 0;
    while (file.next(command)) {
        // Equal times count as in order; 2.0 followed by 1.5 does not, and the flag then stays
        // false.
        if (summary.commands > 0 && command.time < last)
            summary.inTimeOrder = false;
        last = command.time;
        summary.endTime = std::max(summary.endTime, command.time + command.duration);
        ++summary.commands;
    }
    // After a fault the totals cover just the commands before it.
    summary.error = file.error();
    return summary;
}

bool AppScriptFile::open(const std::string& path) {
    path_ = path;
    line_ = 0;
    error_.clear();
    in_.close();
    // Follows close(), which sets the fail bit when no file was open.
    in_.clear();
    in_.open(path, std::ios::binary);
    // A folder opens on Linux but cannot be read.
    std::error_code ignored;
    if (!in_ || std::filesystem::is_directory(path, ignored)) {
        error_ = "tuftin: cannot read script '" + path + "'";
        return false;
    }
    return true;
}

bool AppScriptFile::readLine(std::string& line) {
    line.clear();
    std::streambuf* buffer = in_.rdbuf();
    bool any = false;
    while (true) {
        const int c = buffer->sbumpc();
        // A last line without a newline still counts; false needs the end with no byte read.
        if (c == std::char_traits<char>::eof())
            return any;
        any = true;
        if (c == '\n')
            return true;
        // The newline is tested first, so exactly 65536 bytes plus a newline pass and one more
        // byte is a fault. line_ still counts finished lines, hence the + 1.
        if (line.size() >= kMaxLineBytes) {
            error_ = "tuftin: " + path_ + " line " + std::to_string(line_ + 1) + ": longer than " +
                     std::to_string(kMaxLineBytes) + " bytes";
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
}

bool AppScriptFile::next(ScriptCommand& command) {
    if (!error_.empty() || !in_.is_open())
        return false;
    std::string line;
    while (readLine(line)) {
        ++line_;
        std::optional<ScriptCommand> parsed;
        if (auto fault = AppScript::parseLine(line, line_, path_, parsed); !fault.empty()) {
            error_ = std::move(fault);
            return false;
        }
        if (parsed) {
            command = std::move(*parsed);
            return true;
        }
    }
    return false;
}
