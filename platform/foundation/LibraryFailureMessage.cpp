/*
 * Builds the sentence for a failed library by choosing one of two string-table keys and filling in
 * the soname and the package.
 */
#include "platform/foundation/LibraryFailureMessage.h"

#include "platform/foundation/files/Bundle.h"

#include "platform/core/Format.h"
#include "platform/core/SharedLibraries.h"
#include "platform/core/Value.h"

namespace platform {

std::string LibraryFailureMessage::text(const LibraryFailure& failure) {
    std::string package = SharedLibraries::debianPackage(failure.soname);
    // With no known package, the soname fills both places.
    if (package.empty())
        package = failure.soname;
    const std::string sentence = Bundle::main().localizedString(failure.missing ? kMissing : kUnusable);
    return format(sentence, Value(failure.soname), Value(package));
}

} // namespace platform
