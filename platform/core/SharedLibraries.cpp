#include "platform/core/SharedLibraries.h"

#include <dlfcn.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {

bool SharedLibraries::open(const std::vector<std::string>& sonames, std::string& error) {
    for (const auto& soname : sonames) {
        // Local: their symbols never stand in for another library's of the same name.
        void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            const std::string text = why ? why : "unknown error";
            error = "cannot open " + soname + ": " + text;
            // The loader says so in the C library's words when no folder it searched has the file.
            failure_ = LibraryFailure{soname, text.find(std::strerror(ENOENT)) != std::string::npos, error};
            return false;
        }
        sonames_.push_back(soname);
        handles_.push_back(handle);
    }
    return true;
}

std::string SharedLibraries::debianPackage(const std::string& soname) {
    // Debian names a library's package after its soname: "libarchive.so.13" is in libarchive13,
    // "libEGL.so.1" in libegl1; the GLES dispatch library is the one that differs.
    if (soname == "libGLESv2.so.2")
        return "libgles2";
    const auto so = soname.find(".so.");
    if (so == std::string::npos || so == 0)
        return {};
    std::string package = soname.substr(0, so);
    for (char& c : package)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string major = soname.substr(so + 4, soname.find('.', so + 4) - (so + 4));
    // A name ending in a digit takes a dash before the version (libfoo2.so.1: libfoo2-1).
    if (!package.empty() && std::isdigit(static_cast<unsigned char>(package.back())))
        package += '-';
    return package + major;
}

void* SharedLibraries::find(const char* name) const {
    for (void* handle : handles_)
        if (void* symbol = ::dlsym(handle, name))
            return symbol;
    return nullptr;
}

} // namespace platform
