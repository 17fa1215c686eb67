#include "platform/ui/detail/HtmlLayoutWorker.h"

#include "platform/ui/detail/HtmlDocument.h"

#include "platform/foundation/threads/BackgroundActivity.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::detail {

namespace {

// The worker and disposal threads alive, for the quit path and tests. Never destroyed: a detached
// thread may end after the program's static objects are gone.
std::mutex& threadsMutex = *new std::mutex;
std::condition_variable& threadsChanged = *new std::condition_variable;
int threadsAlive = 0;
int threadsBusy = 0;

// Counts one of ours (a thread for its lifetime, or a parse or a layout while it runs) in
// threadsAlive or threadsBusy.
class Counted {
public:
    explicit Counted(int& count) : count_(count) {
        std::lock_guard lock(threadsMutex);
        ++count_;
    }
    ~Counted() {
        std::lock_guard lock(threadsMutex);
        --count_;
        threadsChanged.notify_all();
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    int& count_;
};

// The copy may outlive the worker once it is shown: it keeps the sheets it was parsed with.
HtmlDocument::StyleSheetSource styleSheetSource(const HtmlLayoutWorker::StyleSheets& sheets) {
    return [sheets](const std::string& url) -> std::optional<std::string> {
        const auto it = sheets.find(url);
        if (it == sheets.end() || !it->second)
            return std::nullopt;
        return *it->second;
    };
}

} // namespace

// What the worker thread and its owner share; the thread holds it to its end, so the owner may go
// at any time.
struct HtmlLayoutWorker::Shared {
    Shared(Html html, std::string baseUrl, StyleSheets styleSheets, std::function<void()> finished)
        : html(std::move(html)), baseUrl(std::move(baseUrl)), styleSheets(std::move(styleSheets)),
          finished(std::move(finished)) {}

    const Html html;
    const std::string baseUrl;
    const StyleSheets styleSheets;
    std::function<void()> finished; // dropped once the owner abandons the work

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Request> pending;
    std::uint64_t serial = 0; // of the newest request
    bool running = false;     // the worker is parsing or laying out
    bool abandoned = false;   // the owner is gone
    bool started = false;     // the thread was started
    std::shared_ptr<HtmlDocument> spare;
    std::optional<Result> done;
    BackgroundActivity::Token activity; // held from a request until its answer is told
};

HtmlLayoutWorker::HtmlLayoutWorker(Html html, std::string baseUrl, StyleSheets styleSheets,
                                   std::function<void()> finished)
    : shared_(std::make_shared<Shared>(html ? std::move(html) : std::make_shared<const std::string>(),
                                       std::move(baseUrl), std::move(styleSheets), std::move(finished))) {}

HtmlLayoutWorker::~HtmlLayoutWorker() {
    std::shared_ptr<HtmlDocument> spare;
    std::optional<Result> done;
    std::function<void()> finished;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->abandoned = true;
        shared_->pending.reset();
        shared_->activity.reset();
        finished = std::move(shared_->finished);
        // What the thread does not hold now is taken apart elsewhere.
        spare = std::move(shared_->spare);
        done = std::move(shared_->done);
    }
    shared_->wake.notify_all();
    dispose(std::move(spare));
    if (done)
        dispose(std::move(done->document));
}

std::uint64_t HtmlLayoutWorker::request(Request request) {
    std::uint64_t serial = 0;
    bool start = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending = std::move(request);
        serial = ++shared_->serial;
        if (!shared_->activity)
            shared_->activity = BackgroundActivity::begin();
        start = !std::exchange(shared_->started, true);
    }
    if (start)
        std::thread([shared = shared_, count = std::make_shared<Counted>(threadsAlive)] { run(shared); }).detach();
    shared_->wake.notify_all();
    return serial;
}

std::optional<HtmlLayoutWorker::Result> HtmlLayoutWorker::take() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->done, std::nullopt);
}

void HtmlLayoutWorker::recycle(std::shared_ptr<HtmlDocument> document) {
    std::unique_lock lock(shared_->mutex);
    if (!shared_->spare) {
        shared_->spare = std::move(document);
        return;
    }
    lock.unlock();
    dispose(std::move(document));
}

bool HtmlLayoutWorker::busy() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->pending || shared_->running || shared_->done;
}

int HtmlLayoutWorker::threadsRunning() {
    std::lock_guard lock(threadsMutex);
    return threadsAlive;
}

int HtmlLayoutWorker::threadsWorking() {
    std::lock_guard lock(threadsMutex);
    return threadsBusy;
}

bool HtmlLayoutWorker::waitForThreads(double seconds) {
    std::unique_lock lock(threadsMutex);
    return threadsChanged.wait_for(lock, std::chrono::duration<double>(seconds), [] { return threadsAlive == 0; });
}

void HtmlLayoutWorker::dispose(std::shared_ptr<HtmlDocument> document) {
    if (!document)
        return;
    std::thread([document = std::move(document), count = std::make_shared<Counted>(threadsAlive)]() mutable {
        Counted working(threadsBusy);
        document.reset();
    }).detach();
}

void HtmlLayoutWorker::run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return s.abandoned || s.pending; });
        if (s.abandoned)
            break;
        Request job = std::move(*s.pending);
        s.pending.reset();
        const std::uint64_t serial = s.serial;
        // An answer not yet taken is older than this request: its copy is laid out again.
        std::shared_ptr<HtmlDocument> document = std::move(s.spare);
        if (!document && s.done)
            document = std::exchange(s.done, std::nullopt)->document;
        s.running = true;
        lock.unlock();

        Size size;
        {
            Counted working(threadsBusy);
            if (!document) {
                document = std::make_shared<HtmlDocument>(*s.html, s.baseUrl, styleSheetSource(s.styleSheets));
                // Dropped while it parsed: the layout is not begun.
                lock.lock();
                const bool abandoned = s.abandoned;
                lock.unlock();
                if (abandoned) {
                    document.reset(); // taken apart here, off the main thread
                    lock.lock();
                    break;
                }
            }
            for (auto& [url, picture] : job.pictures)
                document->setImage(url, std::move(picture));
            size = document->layout(job.width, job.viewportHeight);
            document->prepareDrawing();
        }

        lock.lock();
        s.running = false;
        if (s.abandoned) {
            lock.unlock();
            document.reset();
            lock.lock();
            break;
        }
        if (s.pending) {
            s.spare = std::move(document); // superseded: the newer request starts from this layout
            continue;
        }
        s.done = Result{std::move(document), size, serial};
        // Under the lock: the owner cannot be going meanwhile, and once gone it hears nothing.
        if (s.finished)
            s.finished();
        s.activity.reset();
    }
    // Whatever the abandoned worker still holds goes with this thread.
    auto spare = std::move(s.spare);
    auto done = std::move(s.done);
    lock.unlock();
}

} // namespace platform::detail
