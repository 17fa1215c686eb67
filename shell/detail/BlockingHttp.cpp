#include "shell/detail/BlockingHttp.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace shell::detail {

namespace {

constexpr long kTimeoutSeconds = 60; // the platform's default request timeout

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t appendBody(char* bytes, size_t size, size_t count, void* user) {
    auto* body = static_cast<platform::Data*>(user);
    body->insert(body->end(), bytes, bytes + size * count);
    return size * count;
}

void initializeOnce() {
    // curl_global_init is not thread-safe; the first easy handle would call it implicitly.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

std::optional<HttpResponse> blockingGet(const std::string& url, const std::vector<std::string>& headers) {
    initializeOnce();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        return std::nullopt;
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    for (const auto& header : headers) {
        // On failure the list given stays intact (and owned by headerList).
        curl_slist* grown = curl_slist_append(headerList.get(), header.c_str());
        if (!grown)
            return std::nullopt;
        (void)headerList.release();
        headerList.reset(grown);
    }
    HttpResponse response;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
    if (curl_easy_perform(h) != CURLE_OK)
        return std::nullopt;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

} // namespace shell::detail
