/*
 * Fills one table of EGL and GL function pointers on first use and shares it across the process.
 * The static queries all ask the same LazyFunctions object, which is given make() to fill the
 * table.
 */
#include "platform/gl/GlesLibrary.h"

#include "platform/core/LazyFunctions.h"
#include "platform/core/SharedLibraries.h"

#include <memory>
#include <vector>

namespace platform {

namespace {

// The vendor-neutral dispatch libraries; they pick Mesa's driver when a display is initialised.
const std::vector<std::string> kSonames = {"libEGL.so.1", "libGLESv2.so.2"};

} // namespace

GlesLibrary* GlesLibrary::make(const SharedLibraries& libraries, std::string& error) {
    // Owned here until every name resolves, so a failure deletes the half-filled table.
    std::unique_ptr<GlesLibrary> library(new GlesLibrary());
    bool resolved = true;
// The && stops at the first name that fails, so no later lookup touches its error.
#define TUFTIN_GLES_RESOLVE(name) resolved = resolved && libraries.resolve(library->name, #name, error);
    TUFTIN_EGL_FUNCTIONS(TUFTIN_GLES_RESOLVE)
    TUFTIN_GLES_FUNCTIONS(TUFTIN_GLES_RESOLVE)
#undef TUFTIN_GLES_RESOLVE
    return resolved ? library.release() : nullptr;
}

LazyFunctions<GlesLibrary>& GlesLibrary::lazy() {
    static LazyFunctions<GlesLibrary> functions(kSonames, &GlesLibrary::make);
    return functions;
}

const GlesLibrary* GlesLibrary::get() {
    return lazy().get();
}

bool GlesLibrary::isLoaded() {
    return lazy().isLoaded();
}

std::string GlesLibrary::loadError() {
    return lazy().loadError();
}

std::optional<LibraryFailure> GlesLibrary::loadFailure() {
    return lazy().loadFailure();
}

} // namespace platform
