/*
 * Fills a table of libarchive function pointers when first asked for it and shares that one table
 * through a function-local static, so opening, probing and error reporting all speak of the same
 * attempt.
 */
#include "platform/foundation/ArchiveLibrary.h"

#include "platform/core/LazyFunctions.h"
#include "platform/core/SharedLibraries.h"

#include <memory>

namespace platform {

ArchiveLibrary* ArchiveLibrary::make(const SharedLibraries& libraries, std::string& error) {
    std::unique_ptr<ArchiveLibrary> library(new ArchiveLibrary());
    bool resolved = true;
// The && stops at the first failure, so no later lookup touches its error.
#define TUFTIN_ARCHIVE_RESOLVE(name) resolved = resolved && libraries.resolve(library->name, #name, error);
    TUFTIN_ARCHIVE_FUNCTIONS(TUFTIN_ARCHIVE_RESOLVE)
#undef TUFTIN_ARCHIVE_RESOLVE
    return resolved ? library.release() : nullptr;
}

LazyFunctions<ArchiveLibrary>& ArchiveLibrary::lazy() {
    static LazyFunctions<ArchiveLibrary> functions({kSoname}, &ArchiveLibrary::make);
    return functions;
}

const ArchiveLibrary* ArchiveLibrary::get() {
    return lazy().get();
}

bool ArchiveLibrary::isLoaded() {
    return lazy().isLoaded();
}

std::string ArchiveLibrary::loadError() {
    return lazy().loadError();
}

} // namespace platform
