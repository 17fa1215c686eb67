/*
 * Carries a failed audio operation's name and status from the failing call to the catch site.
 */
#include "scene/audio/CAXException.h"

#include <cstring>

CAXException::CAXException(const char* operation, platform::OSStatus error) : error_(error) {
    if (!operation)
        operation = "";
    // strncpy adds no terminator when the text fills all 255 bytes, so the last byte is set
    // separately.
    std::strncpy(operation_, operation, sizeof operation_ - 1);
    operation_[sizeof operation_ - 1] = 0;
}

void CAXException::ThrowIfError(platform::OSStatus status, const char* operation) {
    if (status != 0)
        throw CAXException(operation, status);
}

void CAXException::Print(std::FILE* to) const {
    std::fprintf(to, "Error: %s (%s)\n", operation_, FormatError().c_str());
}
