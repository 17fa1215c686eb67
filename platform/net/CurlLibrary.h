#pragma once

// CurlLibrary: libcurl opened on first use rather than linked into the program, so a start that
// sends no request does not load it (and the twenty-odd TLS, Kerberos, LDAP and SSH libraries it
// pulls in). Every curl function the program calls is a pointer here, of the exact type its header
// declares; callers write `libcurl().curl_easy_init()`.
//
// get() opens the library once (thread-safe, from any thread) and answers nullptr when it or one of
// its functions is missing; a transfer then fails with loadError() as its reason. The library stays
// loaded until the process ends. Macros and constants of the header (CURLOPT_URL) are used directly.

#include <curl/curl.h>

#include <string>

namespace platform {

class SharedLibraries;
template <class Table> class LazyFunctions;

// clang-format off
#define TUFTIN_CURL_FUNCTIONS(X)                                                                      \
    X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_pause)                   \
    X(curl_easy_perform) X(curl_easy_setopt) X(curl_easy_strerror) X(curl_global_init)               \
    X(curl_multi_add_handle) X(curl_multi_cleanup) X(curl_multi_info_read) X(curl_multi_init)        \
    X(curl_multi_perform) X(curl_multi_poll) X(curl_multi_remove_handle) X(curl_multi_wakeup)        \
    X(curl_slist_append) X(curl_slist_free_all)
// clang-format on

class CurlLibrary {
public:
    // The opened library with curl_global_init done, or nullptr when it cannot be opened (the
    // reason is logged once).
    static const CurlLibrary* get();
    // Whether get() has opened it already (start-up probes ask without opening it).
    static bool isLoaded();
    // Why the library could not be opened ("" when it was).
    static std::string loadError();

#define TUFTIN_CURL_POINTER(name) decltype(&::name) name = nullptr;
    TUFTIN_CURL_FUNCTIONS(TUFTIN_CURL_POINTER)
#undef TUFTIN_CURL_POINTER

private:
    CurlLibrary() = default;
    // A table with every pointer resolved, or nullptr with the missing one in `error`.
    static CurlLibrary* make(const SharedLibraries& libraries, std::string& error);
    static LazyFunctions<CurlLibrary>& lazy();
};

// Shorthand for call sites that already know the library is open.
inline const CurlLibrary& libcurl() {
    return *CurlLibrary::get();
}

} // namespace platform
