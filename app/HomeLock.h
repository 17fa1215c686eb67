#pragma once

// HomeLock: the program's claim on its home, so that two runs never write the same files.
//
// acquire() opens (making it when missing) the file "tuftin.lock" at the top of the home and takes
// an exclusive advisory lock on it (flock). The lock is held while the HomeLock lives and is
// released by the kernel when the process ends, however it ends (a kill included), so a home is
// never left locked by a run that is gone. The home, and each of its standard folders that is
// there, must also take a new file, so a home that cannot hold the app's files is refused before
// anything is shown.
//
// Main thread; one HomeLock per program run. Not copyable; moving hands the claim on.

#include <string>

class HomeLock {
public:
    static constexpr const char* kFileName = "tuftin.lock";

    enum class Outcome { Locked, InUse, NotWritable };

    HomeLock() = default;
    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;
    HomeLock(HomeLock&& other) noexcept;
    HomeLock& operator=(HomeLock&& other) noexcept;

    // Claims home (an existing folder). On InUse or NotWritable, problem() is one line for the
    // user naming the home.
    Outcome acquire(const std::string& home);
    // Empty when home could hold the app's files, else one line for the user naming it: a home
    // that is there, and each of its standard folders that is there, must take a new file; a
    // home not there yet must be one that can be made. Makes nothing, so a start refused here
    // leaves no folder behind.
    static std::string writeProblem(const std::string& home);
    const std::string& problem() const { return problem_; }
    bool isHeld() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
    std::string problem_;
};
