/*
 * Fills a table of libcurl function pointers from the shared library and runs curl's global set-up
 * before the table is handed out. The public calls go through one LazyFunctions object, which has
 * make() as its builder.
 */
#include "platform/net/CurlLibrary.h"

#include "platform/core/LazyFunctions.h"
#include "platform/core/SharedLibraries.h"

#include <memory>

namespace platform {

CurlLibrary* CurlLibrary::make(const SharedLibraries& libraries, std::string& error) {
    // Held by a unique_ptr so that both failing returns free the half-filled table.
    std::unique_ptr<CurlLibrary> library(new CurlLibrary());
    bool resolved = true;
// The && skips every lookup after the first failure, so that one's error is kept.
#define TUFTIN_CURL_RESOLVE(name) resolved = resolved && libraries.resolve(library->name, #name, error);
    TUFTIN_CURL_FUNCTIONS(TUFTIN_CURL_RESOLVE)
#undef TUFTIN_CURL_RESOLVE
    if (!resolved)
        return nullptr;
    // Not thread-safe, and the first easy handle would call it implicitly: done here, once.
    if (const CURLcode code = library->curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        error = "curl_global_init failed (" + std::to_string(code) + ")";
        return nullptr;
    }
    return library.release();
}

LazyFunctions<CurlLibrary>& CurlLibrary::lazy() {
    static LazyFunctions<CurlLibrary> functions({"libcurl.so.4"}, &CurlLibrary::make);
    return functions;
}

const CurlLibrary* CurlLibrary::get() {
    return lazy().get();
}

bool CurlLibrary::isLoaded() {
    return lazy().isLoaded();
}

std::string CurlLibrary::loadError() {
    return lazy().loadError();
}

} // namespace platform
