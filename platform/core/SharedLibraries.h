#pragma once

// SharedLibraries: a few shared libraries opened at run time, in order, and the functions looked
// up in them, for code that loads a dependency on first use rather than linking it. The libraries
// stay loaded until the process ends (their functions may be kept anywhere). Not thread-safe: the
// owner opens and resolves once (under std::call_once) and keeps only the pointers.
//
//   SharedLibraries libraries;
//   if (!libraries.open({"libEGL.so.1"}, error) || !libraries.resolve(pointer, "eglInitialize", error)) ...

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Why a library could not be used: which one, whether the loader found no file of that name at
// all (missing) or found one it could not load or that lacks a function (unusable), and the
// loader's own words for the log.
struct LibraryFailure {
    std::string soname;
    bool missing = false;
    std::string loaderText;
};

class SharedLibraries {
public:
    // Opens each soname; false with `error` ("cannot open NAME: why") and failure() at the first
    // that fails.
    bool open(const std::vector<std::string>& sonames, std::string& error);
    const std::optional<LibraryFailure>& failure() const { return failure_; }
    // The Debian package that ships the soname, by Debian's naming of library packages; "" for
    // a name without ".so.".
    static std::string debianPackage(const std::string& soname);
    // The symbol from the first library that has it, or nullptr.
    void* find(const char* name) const;
    // Sets `pointer` to the function `name`, of the type the caller declared it with; false with
    // `error` ("LIBRARY lacks NAME", LIBRARY the first soname) when none has it.
    template <class Function> bool resolve(Function*& pointer, const char* name, std::string& error) const {
        pointer = reinterpret_cast<Function*>(find(name));
        if (!pointer)
            error = (sonames_.empty() ? std::string("no library") : sonames_.front()) + " lacks " + name;
        return pointer != nullptr;
    }

private:
    std::vector<std::string> sonames_;
    std::vector<void*> handles_;
    std::optional<LibraryFailure> failure_;
};

} // namespace platform
