#pragma once

// terminate(): the app's exit(code) paths. In the program it ends the process. A test installs a
// hook; terminate() then calls the hook and throws TerminateCalled, so the test sees the exit
// (and its code) instead of the process ending.

#include <exception>
#include <functional>
#include <string>

namespace platform {

class TerminateCalled : public std::exception {
public:
    explicit TerminateCalled(int code) : code_(code), what_("terminate(" + std::to_string(code) + ")") {}
    int code() const { return code_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int code_;
    std::string what_;
};

[[noreturn]] void terminate(int code);

// Test-only.
void setTerminateHook(std::function<void(int code)> hook);
void resetTerminateHook();

} // namespace platform
