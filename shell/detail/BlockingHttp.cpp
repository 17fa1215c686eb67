#include "shell/detail/BlockingHttp.h"

#include "platform/net/CurlLibrary.h"
#include "platform/net/UrlConnection.h"
#include "platform/net/UrlRequest.h"

#include <memory>

namespace shell::detail {

using platform::libcurl;

namespace {

constexpr long kTimeoutSeconds = 60; // the platform's default request timeout
// The same limits as a request through the platform's connection.
constexpr std::int64_t kMaximumBodyLength = platform::UrlRequest::kDefaultMaximumBodyLength;
constexpr int kMaximumRedirects = platform::UrlConnection::kMaximumRedirects;

struct EasyDeleter {
    void operator()(CURL* curl) const { libcurl().curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { libcurl().curl_slist_free_all(list); }
};

struct Sink {
    platform::Data* body;
    std::size_t limit;
};

// Returning less than was given stops the transfer: an answer past the limit is not wanted at all.
size_t appendBody(char* bytes, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (n > sink->limit - sink->body->size())
        return 0;
    sink->body->insert(sink->body->end(), bytes, bytes + n);
    return n;
}

} // namespace

std::optional<HttpResponse> blockingGet(const std::string& url, const std::vector<std::string>& headers) {
    if (!platform::CurlLibrary::get())
        return std::nullopt;
    std::unique_ptr<CURL, EasyDeleter> curl(libcurl().curl_easy_init());
    if (!curl)
        return std::nullopt;
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    for (const auto& header : headers) {
        // On failure the list given stays intact (and owned by headerList).
        curl_slist* grown = libcurl().curl_slist_append(headerList.get(), header.c_str());
        if (!grown)
            return std::nullopt;
        (void)headerList.release();
        headerList.reset(grown);
    }
    HttpResponse response;
    Sink sink{&response.body, static_cast<std::size_t>(kMaximumBodyLength)};
    CURL* h = curl.get();
    libcurl().curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    libcurl().curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    libcurl().curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    libcurl().curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    libcurl().curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaximumRedirects));
    libcurl().curl_easy_setopt(h, CURLOPT_TIMEOUT, kTimeoutSeconds);
    // An announced length past the limit fails before any of the body is read.
    libcurl().curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaximumBodyLength));
    libcurl().curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    libcurl().curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    libcurl().curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    libcurl().curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    if (libcurl().curl_easy_perform(h) != CURLE_OK)
        return std::nullopt;
    libcurl().curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

} // namespace shell::detail
