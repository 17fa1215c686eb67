#pragma once

// processStat: what /proc/PID/stat says of a process, read whole or not at all: one that ends
// while it is read reads as gone (a stream would throw). Its name is the part between the first
// "(" and the last ")", which may itself hold spaces and parentheses. processIds: the processes
// /proc lists, those that end meanwhile included. Tests and benches only; any thread.
//
//   const auto stat = processStat(helper);
//   EXPECT_TRUE(!stat || stat->state == 'Z') << "the helper still runs";

#include "platform/foundation/files/FileSystem.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace platform::testing {

struct ProcessStat {
    std::string name;
    char state = '?'; // R running, S and D asleep, T and t stopped, Z ended but not reaped, ...
    pid_t parent = 0;
    long long userTicks = 0, systemTicks = 0; // in clock ticks (sysconf(_SC_CLK_TCK) a second)

    double cpuSeconds() const {
        return static_cast<double>(userTicks + systemTicks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
};

inline std::optional<ProcessStat> processStat(pid_t pid) {
    const auto text = FileSystem::readText("/proc/" + std::to_string(pid) + "/stat");
    if (!text)
        return std::nullopt;
    const auto open = text->find('('), close = text->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    ProcessStat stat;
    stat.name = text->substr(open + 1, close - open - 1);
    // After the name: state is field 3, the parent field 4, user and system time fields 14 and 15.
    std::istringstream fields(text->substr(close + 1));
    std::string skip;
    fields >> stat.state >> stat.parent;
    for (int field = 5; field < 14; ++field)
        fields >> skip;
    if (!(fields >> stat.userTicks >> stat.systemTicks))
        return std::nullopt;
    return stat;
}

inline std::vector<pid_t> processIds() {
    std::vector<pid_t> pids;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return pids;
}

} // namespace platform::testing
