#include "platform/net/CurlHttpTransport.h"

#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/UrlError.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace platform {

namespace {

struct UploadProgress {
    std::int64_t sent = 0;
    std::int64_t total = 0;
};
using Event = std::variant<HttpResponse, Data, UploadProgress, std::optional<Error>>;

struct EasyDeleter {
    void operator()(CURL* easy) const { libcurl().curl_easy_cleanup(easy); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { libcurl().curl_slist_free_all(list); }
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The end of every transfer when libcurl cannot be opened.
Error unavailable(const std::string& url) {
    return UrlError::make(UrlError::Unknown, "cannot send requests: " + CurlLibrary::loadError(), url);
}

UrlError::Code urlErrorCode(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return UrlError::TimedOut;
    case CURLE_COULDNT_CONNECT:
        return UrlError::CannotConnectToHost;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return UrlError::CannotFindHost;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return UrlError::UnsupportedUrl;
    case CURLE_URL_MALFORMAT:
        return UrlError::BadUrl;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return UrlError::NetworkConnectionLost;
    case CURLE_BAD_CONTENT_ENCODING:
        return UrlError::CannotDecodeContentData;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return UrlError::SecureConnectionFailed;
    default:
        return UrlError::Unknown;
    }
}

} // namespace

struct CurlTransfer {
    HttpTransport::TransferId id = 0;
    std::weak_ptr<CurlHttpTransport::Impl> owner;
    std::weak_ptr<HttpTransport::Sink> sink; // the delivering loop's thread only
    // Where events are delivered: the main loop when empty, else this worker loop (which may end
    // before the transfer does; then nothing is delivered).
    std::weak_ptr<Object> loop;
    bool onMainLoop = true;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    Data body; // must outlive the transfer: curl reads it in place
    std::shared_ptr<const Data> sharedBody; // read in place of body when set
    std::unique_ptr<curl_slist, SlistDeleter> resolveList;
    std::string url;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Held until the worker has posted the last event, or dropped the transfer.
    BackgroundActivity::Token activity;

    // Limits, set before the transfer starts.
    std::int64_t maximumBodyLength = 0;
    std::int64_t bodySize = 0; // of the request: the answer's deadline runs once it is sent
    curl_off_t deadlineMicroseconds = 0;

    // Worker only: the answer being read.
    int status = 0;
    HttpHeaders headers;
    bool responsePosted = false;
    curl_off_t uploadedReported = 0;
    std::int64_t received = 0;
    curl_off_t answerStart = -1; // curl's elapsed time when the request was out
    bool overLength = false;
    bool pastDeadline = false;

    // Flow control between the worker and the delivering loop: bytes posted and not yet
    // delivered. Past the window the worker pauses the transfer (curl keeps the bytes) until
    // the loop has caught up, so a slow reader never piles a whole answer up in its queue.
    std::atomic<std::int64_t> pendingBytes{0};
    std::atomic<bool> paused{false};
    // A blocking exchange keeps its events here instead of posting them.
    std::vector<Event>* collected = nullptr;

    void post(Event event);
    void postResponse();
};

struct CurlHttpTransport::Impl : std::enable_shared_from_this<CurlHttpTransport::Impl> {
    CURLM* multi = nullptr;
    std::thread worker;

    std::mutex mutex; // guards the four below
    std::vector<std::shared_ptr<CurlTransfer>> toAdd;
    std::vector<TransferId> toRemove;
    std::vector<TransferId> toResume;
    bool stopping = false;

    // Worker only.
    std::map<TransferId, std::shared_ptr<CurlTransfer>> running;
    // Transfers started and not yet completed or cancelled, seen from their delivering loops.
    mutable std::mutex activeMutex; // guards active and nextId
    std::map<TransferId, std::shared_ptr<CurlTransfer>> active;
    TransferId nextId = 1;
    double minimumIdleTimeout = 0; // set before the first transfer
    CurlHttpTransport::Trust trust;  // set before the first transfer

    void run();
    void takeCommands();
    void readMessages();
    void finish(CurlTransfer& transfer, CURLcode result);
    void deliver(TransferId id, Event event);
    void cancel(TransferId id);
    void resume(TransferId id);
};

void CurlTransfer::post(Event event) {
    if (collected) {
        collected->push_back(std::move(event));
        return;
    }
    auto task = [owner = owner, id = id, event = std::move(event)]() mutable {
        if (auto impl = owner.lock())
            impl->deliver(id, std::move(event));
    };
    if (onMainLoop) {
        RunLoop::main().post(std::move(task));
    } else if (auto target = loop.lock()) {
        static_cast<RunLoop&>(*target).post(std::move(task));
    }
}

void CurlTransfer::postResponse() {
    responsePosted = true;
    post(HttpResponse{url, status, std::move(headers)});
    headers.clear();
}

namespace {

// Bytes posted to the delivering loop and not yet delivered before the worker pauses a transfer.
constexpr std::int64_t kDeliveryWindow = 1024 * 1024;

std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* userData) {
    auto& transfer = *static_cast<CurlTransfer*>(userData);
    std::size_t length = size * count;
    if (transfer.responsePosted) // trailers
        return length;
    std::string_view line = trimmed(std::string_view(buffer, length));
    if (line.starts_with("HTTP/")) {
        transfer.headers.clear();
        transfer.status = 0;
        auto space = line.find(' ');
        if (space != std::string_view::npos) {
            auto code = trimmed(line.substr(space + 1)).substr(0, 3);
            std::from_chars(code.data(), code.data() + code.size(), transfer.status);
        }
    } else if (line.empty()) {
        // The end of one header block; an interim answer (100 Continue) is followed by the real one.
        if (transfer.status >= 200 || transfer.status == 0)
            transfer.postResponse();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        transfer.headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                      std::string(trimmed(line.substr(colon + 1))));
    }
    return length;
}

std::size_t onData(char* buffer, std::size_t size, std::size_t count, void* userData) {
    auto& transfer = *static_cast<CurlTransfer*>(userData);
    std::size_t length = size * count;
    if (!transfer.collected && transfer.pendingBytes.load() > kDeliveryWindow) {
        transfer.paused = true;
        // Read again after the flag is up: a delivery that drained the queue meanwhile may have
        // missed the flag, and then nothing would ever resume the transfer.
        if (transfer.pendingBytes.load() > kDeliveryWindow / 2)
            return CURL_WRITEFUNC_PAUSE;
        transfer.paused = false;
    }
    if (transfer.received + static_cast<std::int64_t>(length) > transfer.maximumBodyLength) {
        transfer.overLength = true;
        return 0; // not all taken: curl fails the transfer
    }
    transfer.received += static_cast<std::int64_t>(length);
    if (!transfer.responsePosted)
        transfer.postResponse();
    if (length > 0) {
        if (!transfer.collected)
            transfer.pendingBytes += static_cast<std::int64_t>(length);
        transfer.post(Data(buffer, buffer + length));
    }
    return length;
}

// Only new upload bytes are posted, so an idle transfer posts nothing; a large upload posts at
// most about a hundred steps (and always its end), not one per socket write.
int onTransferInfo(void* userData, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow) {
    auto& transfer = *static_cast<CurlTransfer*>(userData);
    if (transfer.bodySize == 0 || uploadNow >= transfer.bodySize) {
        // curl's own clock, the one its idle rule runs on.
        curl_off_t elapsed = 0;
        libcurl().curl_easy_getinfo(transfer.easy.get(), CURLINFO_TOTAL_TIME_T, &elapsed);
        if (transfer.answerStart < 0) {
            transfer.answerStart = elapsed;
        } else if (elapsed - transfer.answerStart > transfer.deadlineMicroseconds) {
            transfer.pastDeadline = true;
            return 1; // aborts the transfer
        }
    }
    const curl_off_t step = std::max<curl_off_t>(uploadTotal / 100, 16384);
    if (uploadTotal > 0 && uploadNow > transfer.uploadedReported &&
        (uploadNow >= uploadTotal || uploadNow - transfer.uploadedReported >= step)) {
        transfer.uploadedReported = uploadNow;
        transfer.post(UploadProgress{uploadNow, uploadTotal});
    }
    return 0;
}

void configure(CurlTransfer& transfer, const UrlRequest& request, double minimumIdleTimeout,
               const CurlHttpTransport::Trust& trust) {
    CURL* easy = transfer.easy.get();
    if (!trust.extraCaFile.empty())
        libcurl().curl_easy_setopt(easy, CURLOPT_CAINFO, trust.extraCaFile.c_str());
    if (!trust.resolve.empty()) {
        curl_slist* resolve = nullptr;
        for (const auto& entry : trust.resolve)
            resolve = libcurl().curl_slist_append(resolve, entry.c_str());
        transfer.resolveList.reset(resolve);
        libcurl().curl_easy_setopt(easy, CURLOPT_RESOLVE, resolve);
    }
    libcurl().curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    libcurl().curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    libcurl().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    libcurl().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    libcurl().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    libcurl().curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    libcurl().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    libcurl().curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    libcurl().curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    libcurl().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onData);
    libcurl().curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    libcurl().curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onTransferInfo);
    libcurl().curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    libcurl().curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    double timeout =
        request.timeoutInterval > 0 ? request.timeoutInterval : UrlRequest::kDefaultTimeoutInterval;
    libcurl().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(timeout * 1000)));
    const double idle = std::max(timeout, minimumIdleTimeout);
    libcurl().curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    libcurl().curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                               std::max(1L, static_cast<long>(std::ceil(idle))));
    transfer.deadlineMicroseconds = static_cast<curl_off_t>(std::ceil(idle * 1e6));
    transfer.maximumBodyLength = std::max<std::int64_t>(0, request.maximumBodyLength);
    // An announced length above the limit fails while the headers are read.
    libcurl().curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                               static_cast<curl_off_t>(transfer.maximumBodyLength));

    const std::string& method = request.httpMethod.empty() ? std::string("GET") : request.httpMethod;
    const Data& body = transfer.sharedBody ? *transfer.sharedBody : transfer.body;
    transfer.bodySize = static_cast<std::int64_t>(body.size());
    if (!body.empty() || (method != "GET" && method != "HEAD")) {
        // Even an empty body is sent with its length, which servers expect of a POST.
        static const char kEmpty[] = "";
        libcurl().curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                                   body.empty() ? kEmpty : reinterpret_cast<const char*>(body.data()));
        libcurl().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        if (method != "POST")
            libcurl().curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        libcurl().curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        libcurl().curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }

    // No "Expect: 100-continue" round trip before a large body.
    curl_slist* list = libcurl().curl_slist_append(nullptr, "Expect:");
    for (const auto& [field, value] : request.headers) {
        if (equalsIgnoringCase(field, "Accept-Encoding")) {
            // curl sends the header itself and then decodes what comes back.
            libcurl().curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, value.c_str());
            continue;
        }
        std::string line = value.empty() ? field + ";" : field + ": " + value;
        list = libcurl().curl_slist_append(list, line.c_str());
    }
    transfer.headerList.reset(list);
    libcurl().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
}

} // namespace

void CurlHttpTransport::Impl::run() {
    while (true) {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
        }
        takeCommands();
        int stillRunning = 0;
        libcurl().curl_multi_perform(multi, &stillRunning);
        readMessages();
        // Woken early by curl_multi_wakeup when a command arrives.
        libcurl().curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

void CurlHttpTransport::Impl::takeCommands() {
    std::vector<std::shared_ptr<CurlTransfer>> adds;
    std::vector<TransferId> removes;
    std::vector<TransferId> resumes;
    {
        std::lock_guard lock(mutex);
        adds.swap(toAdd);
        removes.swap(toRemove);
        resumes.swap(toResume);
    }
    for (auto& transfer : adds) {
        libcurl().curl_multi_add_handle(multi, transfer->easy.get());
        running.emplace(transfer->id, std::move(transfer));
    }
    for (TransferId id : removes) {
        auto it = running.find(id);
        if (it == running.end())
            continue;
        libcurl().curl_multi_remove_handle(multi, it->second->easy.get());
        it->second->activity.reset();
        running.erase(it);
    }
    for (TransferId id : resumes) {
        auto it = running.find(id);
        if (it != running.end() && it->second->paused.exchange(false))
            libcurl().curl_easy_pause(it->second->easy.get(), CURLPAUSE_CONT);
    }
}

void CurlHttpTransport::Impl::readMessages() {
    int left = 0;
    while (CURLMsg* message = libcurl().curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CurlTransfer* transfer = nullptr;
        libcurl().curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        CURLcode result = message->data.result;
        libcurl().curl_multi_remove_handle(multi, message->easy_handle);
        if (!transfer)
            continue;
        auto keep = running.find(transfer->id);
        if (keep == running.end())
            continue;
        auto held = std::move(keep->second);
        running.erase(keep);
        finish(*held, result);
    }
}

void CurlHttpTransport::Impl::finish(CurlTransfer& transfer, CURLcode result) {
    if (result == CURLE_OK) {
        if (!transfer.responsePosted) {
            long code = 0;
            libcurl().curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &code);
            transfer.status = static_cast<int>(code);
            transfer.postResponse();
        }
        transfer.post(std::optional<Error>());
    } else if (result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && transfer.overLength)) {
        transfer.post(std::optional<Error>(UrlError::make(
            UrlError::DataLengthExceedsMaximum,
            "the answer is longer than " + std::to_string(transfer.maximumBodyLength) + " bytes",
            transfer.url)));
    } else if (result == CURLE_ABORTED_BY_CALLBACK && transfer.pastDeadline) {
        transfer.post(std::optional<Error>(UrlError::make(
            UrlError::TimedOut,
            "the answer took longer than " + std::to_string(transfer.deadlineMicroseconds / 1000000) + " s",
            transfer.url)));
    } else {
        std::string text =
            transfer.errorBuffer[0] ? transfer.errorBuffer : libcurl().curl_easy_strerror(result);
        transfer.post(std::optional<Error>(UrlError::make(urlErrorCode(result), text, transfer.url)));
    }
    transfer.activity.reset();
}

void CurlHttpTransport::Impl::deliver(TransferId id, Event event) {
    bool last = std::holds_alternative<std::optional<Error>>(event);
    std::shared_ptr<CurlTransfer> transfer;
    {
        std::lock_guard lock(activeMutex);
        auto it = active.find(id);
        if (it == active.end())
            return; // cancelled
        transfer = it->second;
        if (last)
            active.erase(it);
    }
    auto sink = transfer->sink.lock();
    if (!sink) {
        if (!last)
            cancel(id);
        return;
    }
    if (auto* data = std::get_if<Data>(&event)) {
        const auto size = static_cast<std::int64_t>(data->size());
        if (transfer->pendingBytes.fetch_sub(size) - size <= kDeliveryWindow / 2 && transfer->paused.load())
            resume(id);
    }
    if (auto* response = std::get_if<HttpResponse>(&event))
        sink->transferDidReceiveResponse(*response);
    else if (auto* data = std::get_if<Data>(&event))
        sink->transferDidReceiveData(*data);
    else if (auto* progress = std::get_if<UploadProgress>(&event))
        sink->transferDidSendBodyData(progress->sent, progress->total);
    else
        sink->transferDidComplete(std::get<std::optional<Error>>(event));
}

void CurlHttpTransport::Impl::cancel(TransferId id) {
    {
        std::lock_guard lock(activeMutex);
        if (active.erase(id) == 0)
            return;
    }
    {
        std::lock_guard lock(mutex);
        toRemove.push_back(id);
    }
    libcurl().curl_multi_wakeup(multi);
}

void CurlHttpTransport::Impl::resume(TransferId id) {
    {
        std::lock_guard lock(mutex);
        toResume.push_back(id);
    }
    libcurl().curl_multi_wakeup(multi);
}

CurlHttpTransport::CurlHttpTransport(double minimumIdleTimeout) : CurlHttpTransport(minimumIdleTimeout, Trust{}) {}

CurlHttpTransport::CurlHttpTransport(double minimumIdleTimeout, Trust trust) : impl_(std::make_shared<Impl>()) {
    impl_->minimumIdleTimeout = minimumIdleTimeout;
    impl_->trust = std::move(trust);
    // Without libcurl there is no worker: every transfer fails at its start (see startOn).
    if (!CurlLibrary::get() || !(impl_->multi = libcurl().curl_multi_init()))
        return;
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

CurlHttpTransport::~CurlHttpTransport() {
    if (!impl_->multi)
        return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    libcurl().curl_multi_wakeup(impl_->multi);
    impl_->worker.join();
    for (auto& [id, transfer] : impl_->running)
        libcurl().curl_multi_remove_handle(impl_->multi, transfer->easy.get());
    impl_->running.clear();
    impl_->toAdd.clear();
    std::lock_guard lock(impl_->activeMutex);
    impl_->active.clear();
    libcurl().curl_multi_cleanup(impl_->multi);
}

HttpTransport::TransferId CurlHttpTransport::start(const UrlRequest& request, std::weak_ptr<Sink> sink) {
    return startOn(RunLoop::main(), request, std::move(sink));
}

HttpTransport::TransferId CurlHttpTransport::startOn(RunLoop& loop, const UrlRequest& request,
                                                     std::weak_ptr<Sink> sink) {
    auto transfer = std::make_shared<CurlTransfer>();
    transfer->owner = impl_;
    transfer->onMainLoop = &loop == &RunLoop::main();
    if (!transfer->onMainLoop)
        transfer->loop = loop.shared_from_this();
    transfer->sink = std::move(sink);
    if (!impl_->multi) {
        // Delivered on the transfer's loop like any other end, after the caller has its id.
        {
            std::lock_guard lock(impl_->activeMutex);
            transfer->id = impl_->nextId++;
            impl_->active.emplace(transfer->id, transfer);
        }
        transfer->post(std::optional<Error>(unavailable(request.url)));
        return transfer->id;
    }
    transfer->easy.reset(libcurl().curl_easy_init());
    transfer->body = request.body;
    transfer->sharedBody = request.sharedBody;
    transfer->url = request.url;
    transfer->activity = BackgroundActivity::begin();
    configure(*transfer, request, impl_->minimumIdleTimeout, impl_->trust);
    {
        std::lock_guard lock(impl_->activeMutex);
        transfer->id = impl_->nextId++;
        impl_->active.emplace(transfer->id, transfer);
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->toAdd.push_back(transfer);
    }
    libcurl().curl_multi_wakeup(impl_->multi);
    return transfer->id;
}

void CurlHttpTransport::cancel(TransferId transfer) {
    impl_->cancel(transfer);
}

HttpTransport::SynchronousReply CurlHttpTransport::sendSynchronously(const UrlRequest& request) {
    if (!impl_->multi) {
        SynchronousReply reply;
        reply.error = unavailable(request.url);
        return reply;
    }
    std::vector<Event> events;
    CurlTransfer transfer;
    transfer.collected = &events;
    transfer.easy.reset(libcurl().curl_easy_init());
    transfer.body = request.body;
    transfer.sharedBody = request.sharedBody;
    transfer.url = request.url;
    configure(transfer, request, impl_->minimumIdleTimeout, impl_->trust);
    const double timeout = request.timeoutInterval > 0 ? request.timeoutInterval : UrlRequest::kDefaultTimeoutInterval;
    libcurl().curl_easy_setopt(
        transfer.easy.get(), CURLOPT_TIMEOUT_MS,
        static_cast<long>(std::ceil(std::max(timeout, impl_->minimumIdleTimeout) * 1000)));
    impl_->finish(transfer, libcurl().curl_easy_perform(transfer.easy.get()));

    SynchronousReply reply;
    for (auto& event : events) {
        if (auto* response = std::get_if<HttpResponse>(&event))
            reply.response = std::move(*response);
        else if (auto* data = std::get_if<Data>(&event))
            reply.data.insert(reply.data.end(), data->begin(), data->end());
        else if (auto* end = std::get_if<std::optional<Error>>(&event))
            reply.error = std::move(*end);
    }
    return reply;
}

std::size_t CurlHttpTransport::activeTransferCount() const {
    std::lock_guard lock(impl_->activeMutex);
    return impl_->active.size();
}

} // namespace platform
