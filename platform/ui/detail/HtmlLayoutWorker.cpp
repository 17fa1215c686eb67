#include "platform/ui/detail/HtmlLayoutWorker.h"

#include "platform/ui/detail/HtmlDocument.h"

#include <utility>

namespace platform::detail {

namespace {

// The copy may outlive the worker once it is shown: it keeps the sheets it was parsed with.
HtmlDocument::StyleSheetSource styleSheetSource(const std::map<std::string, std::string>& sheets) {
    return [sheets = std::make_shared<const std::map<std::string, std::string>>(sheets)](
               const std::string& url) -> std::optional<std::string> {
        const auto it = sheets->find(url);
        if (it == sheets->end())
            return std::nullopt;
        return it->second;
    };
}

} // namespace

HtmlLayoutWorker::HtmlLayoutWorker(std::string html, std::string baseUrl,
                                   std::map<std::string, std::string> styleSheets, std::function<void()> finished)
    : html_(std::move(html)), baseUrl_(std::move(baseUrl)), styleSheets_(std::move(styleSheets)),
      finished_(std::move(finished)) {}

HtmlLayoutWorker::~HtmlLayoutWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // The copies are dropped here, on the owner's thread, after the worker let go of them.
    std::lock_guard lock(mutex_);
    activity_.reset();
}

std::uint64_t HtmlLayoutWorker::request(Request request) {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(request);
        serial = ++serial_;
        if (!activity_)
            activity_ = BackgroundActivity::begin();
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
    return serial;
}

std::optional<HtmlLayoutWorker::Result> HtmlLayoutWorker::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(done_, std::nullopt);
}

void HtmlLayoutWorker::recycle(std::shared_ptr<HtmlDocument> document) {
    std::lock_guard lock(mutex_);
    if (!spare_)
        spare_ = std::move(document);
}

bool HtmlLayoutWorker::busy() const {
    std::lock_guard lock(mutex_);
    return pending_ || running_ || done_;
}

void HtmlLayoutWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || pending_; });
        if (stopping_)
            return;
        Request job = std::move(*pending_);
        pending_.reset();
        const std::uint64_t serial = serial_;
        // An answer not yet taken is older than this request: its copy is laid out again.
        std::shared_ptr<HtmlDocument> document = std::move(spare_);
        if (!document && done_)
            document = std::exchange(done_, std::nullopt)->document;
        running_ = true;
        lock.unlock();

        if (!document) {
            document = std::make_shared<HtmlDocument>(html_, baseUrl_, styleSheetSource(styleSheets_));
            // Dropped while it parsed: the layout is not begun.
            lock.lock();
            if (stopping_) {
                running_ = false;
                spare_ = std::move(document);
                return;
            }
            lock.unlock();
        }
        for (auto& [url, picture] : job.pictures)
            document->setImage(url, std::move(picture));
        const Size size = document->layout(job.width, job.viewportHeight);
        document->prepareDrawing();

        lock.lock();
        running_ = false;
        if (stopping_) {
            spare_ = std::move(document);
            return;
        }
        if (pending_) {
            spare_ = std::move(document); // superseded: the newer request starts from this layout
            continue;
        }
        done_ = Result{std::move(document), size, serial};
        lock.unlock();
        finished_();
        lock.lock();
        if (!pending_ && !running_)
            activity_.reset();
    }
}

} // namespace platform::detail
