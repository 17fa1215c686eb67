#pragma once

// CAXException: the error the audio engine's objects throw: the operation that failed (at most
// 255 characters; a longer text is cut) and the platform status it answered. Where it is caught
// it is printed to the error output, never shown to the user.

#include "platform/audio/AudioStatus.h"

#include <cstdio>
#include <exception>
#include <string>

class CAXException : public std::exception {
public:
    CAXException(const char* operation, platform::OSStatus error);

    // Throws a CAXException when status is not 0.
    static void ThrowIfError(platform::OSStatus status, const char* operation);

    const char* operation() const { return operation_; }
    platform::OSStatus error() const { return error_; }
    // The status as a quoted four-character code, "%d" or "0x%x" (platform::formatAudioStatus).
    std::string FormatError() const { return platform::formatAudioStatus(error_); }
    const char* what() const noexcept override { return operation_; }

    // "Error: <operation> (<status>)\n", the form every catch site prints.
    void Print(std::FILE* to = stderr) const;

private:
    char operation_[256];
    platform::OSStatus error_;
};
