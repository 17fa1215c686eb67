#pragma once

// ServiceEndpoints: the base addresses of the outside services the clients talk to, by name
// ("twitvid.upload", "facebook.graph", ...). The program sets them from `--service NAME=URL`; tests
// and tools set them to loopback fakes. A known name without an address is offline: its clients
// fail at once with offlineError() and nothing leaves the machine.
//
// A service that carries credentials (tokens, signed echoes) takes https, or plain http to a
// loopback address only: the credentials must never cross a network in clear.
//
// Thread-safe; the table is process-wide. Later subsystems register their names with
// registerService before setting them.

#include "platform/core/Error.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class ServiceEndpoints {
public:
    // Adds a name (again: updates whether it carries credentials).
    static void registerService(const std::string& name, bool carriesCredentials);
    static bool isRegistered(const std::string& name);
    static bool carriesCredentials(const std::string& name);
    // The registered names, sorted.
    static std::vector<std::string> names();

    // Sets a base address; answers one line saying what is wrong (unknown name, an address that is
    // not http(s) with a host, credentials in clear), and changes nothing then.
    static std::optional<std::string> set(const std::string& name, const std::string& url);
    // The same for "NAME=URL".
    static std::optional<std::string> setFromOption(const std::string& nameEqualsUrl);
    // What set() would refuse, without setting anything.
    static std::optional<std::string> check(const std::string& name, const std::string& url);
    static std::optional<std::string> checkOption(const std::string& nameEqualsUrl);
    // Offline again.
    static void clear(const std::string& name);

    // The base address without a trailing "/"; nothing when offline or unknown.
    static std::optional<std::string> url(const std::string& name);
    // The base address followed by `path`; nothing when offline.
    static std::optional<std::string> address(const std::string& name, const std::string& path);

    // The error of a request to an offline service: "NSURLErrorDomain" -1009.
    static Error offlineError(const std::string& name);

    // Test-only: every address cleared; registrations stay.
    static void resetForTesting();
};

} // namespace platform
