#include "platform/core/SharedLibraries.h"

#include <dlfcn.h>

namespace platform {

bool SharedLibraries::open(const std::vector<std::string>& sonames, std::string& error) {
    for (const auto& soname : sonames) {
        // Local: their symbols never stand in for another library's of the same name.
        void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            error = "cannot open " + soname + ": " + (why ? why : "unknown error");
            return false;
        }
        sonames_.push_back(soname);
        handles_.push_back(handle);
    }
    return true;
}

void* SharedLibraries::find(const char* name) const {
    for (void* handle : handles_)
        if (void* symbol = ::dlsym(handle, name))
            return symbol;
    return nullptr;
}

} // namespace platform
