#include "platform/webengine/PageServer.h"

#include "platform/webengine/HtmlDocument.h"
#include "platform/webengine/PageLockdown.h"

#include "platform/ui/web/PageAnswerBook.h"
#include "platform/ui/web/PageTileRing.h"

#include "platform/core/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBuffer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>


namespace platform::detail {

namespace {

static_assert(HtmlDocument::kTileWidth == kPageTileWidth && HtmlDocument::kTileHeight == kPageTileHeight);
static_assert(HtmlDocument::kMaxUrlLength <= PageBounds::kMaxUrl);
static_assert(HtmlDocument::kMaxStyleSheets <= int(PageBounds::kMaxStyleSheets));

// What the allocator keeps of what it was given back, and the largest block it takes from its
// heap rather than the system: a phone's first screen of tiles and its canvas.
constexpr std::size_t kWarmBytes = 8 << 20;

int gSocket = -1;
// Where the program puts the shared memory for tiles, when it has one.
constexpr int kRingDescriptor = 4;
std::size_t gLogLines = 0;
// Read when it crashes, which is no time to open a file: opened before the confinement.
int gStatm = -1;
rlim_t gMemoryLimit = RLIM_INFINITY;

// gumbo and litehtml do not check what they allocate: past the address-space limit they crash on
// a null pointer, and glib and the C++ runtime end the process on purpose (a trap, an abort). A
// crash near the limit is told as what it is.
void onCrash(int signal) {
    char statm[64] = {};
    if (gStatm >= 0)
        (void)!::pread(gStatm, statm, sizeof statm - 1, 0);
    unsigned long pages = 0;
    for (const char* c = statm; *c >= '0' && *c <= '9'; ++c)
        pages = pages * 10 + static_cast<unsigned long>(*c - '0');
    if (gMemoryLimit != RLIM_INFINITY &&
        pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) > gMemoryLimit / 10 * 9)
        ::_exit(static_cast<int>(PageHelperExit::outOfMemory));
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

bool readable(int fd) {
    pollfd poll{fd, POLLIN, 0};
    return ::poll(&poll, 1, 0) > 0 && (poll.revents & (POLLIN | POLLHUP)) != 0;
}

// The warm-up thread may log while the main thread answers: one message at a time.
std::mutex gWriting;

bool send(int fd, const PageMessage& message) {
    std::lock_guard lock(gWriting);
    return writePageMessage(fd, message);
}

// The fonts, pango and litehtml's own style sheet, loaded before the first page asks, on a thread
// of their own: a page that comes meanwhile starts at once on the main thread, the warm-up stopping
// after the size it is drawing. The thread keeps the helper's priority: at a lower one, on a busy
// machine, it held the heap's and the fonts' locks for as long as it waited to run, and the page's
// thread with them (a process cannot raise a thread's priority again); the program starts its spare
// helper once its scene is up, so a launch does not pay for it. Only the faces pages use most, at a
// retina screen's scale (finding a face for a size and making its glyphs costs a process's first
// drawing of it a millisecond or more; each one warmed is some 0.7 MB kept). What the drawing took
// goes back to the system once it is done, so a helper at rest is small.
class WarmUp {
public:
    explicit WarmUp(const std::vector<std::string>& folders) {
        if (::pipe2(done_, O_CLOEXEC) != 0)
            done_[0] = done_[1] = -1;
        thread_ = std::thread([this, folders] { run(folders); });
    }
    ~WarmUp() {
        stop_ = true;
        thread_.join();
        if (done_[0] >= 0)
            ::close(done_[0]);
    }

    // Returns once the program has asked something on `socket`, or the warm-up is done; the
    // helper holds no descriptor of its own past its warm-up.
    void waitForRequestOrEnd(int socket) {
        pollfd either[] = {{socket, POLLIN, 0}, {done_[0], POLLIN, 0}};
        while (::poll(either, done_[0] >= 0 ? 2 : 1, -1) < 0 && errno == EINTR) {
        }
        stop_ = true;
        if (done_[0] >= 0)
            ::close(std::exchange(done_[0], -1));
    }

private:
    void run(const std::vector<std::string>& folders) {
        // Its own confinement: it lives on while the main thread reads a page.
        if (PageLockdown::confineThisThread(folders).empty())
            warm();
        if (done_[1] >= 0) {
            (void)!::write(done_[1], "", 1);
            ::close(std::exchange(done_[1], -1));
        }
    }

    void warm() {
        std::string text;
        for (char c = ' '; c <= '~'; ++c)
            text += c == '<' || c == '&' ? ' ' : c;
        static const std::pair<const char*, int> kFaces[] = {
            {"sans-serif", 16}, {"sans-serif", 12}, {"sans-serif", 18}, {"sans-serif", 24}, {"sans-serif", 32},
        };
        for (const auto& [family, size] : kFaces) {
            if (stop_)
                return;
            HtmlDocument page(std::string("<body style=\"margin:0\"><div style=\"white-space:nowrap;font-family:") + family +
                                  ";font-size:" + std::to_string(size) + "px\">" + text + " <b>" + text + "</b></div>",
                              "about:blank");
            const Size drawn = page.layout(4096, 480);
            (void)page.tiles(2, Rect{{0, 0}, drawn}, 48);
        }
        PixelBuffer::drainPool();
        ::malloc_trim(kWarmBytes);
    }

    int done_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

int PageServer::main(int argc, char** argv) {
    pid_t parent = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--parent") == 0)
            parent = static_cast<pid_t>(std::atol(argv[i + 1]));
    // Ends with the program, also when the program is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parent <= 0 || ::getppid() != parent)
        return 1;
    // The program sets the limits; what it set on the address space tells a crash at it apart.
    struct rlimit memory {};
    if (::getrlimit(RLIMIT_AS, &memory) == 0)
        gMemoryLimit = memory.rlim_cur;
    gStatm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    // One heap for every thread, the warm-up's included, of which kWarmBytes stay once it is
    // done: a page's first tiles and canvas take pages already faulted in, not fresh ones (each a
    // fault of some 15 us on the machines measured).
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kWarmBytes));
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kWarmBytes));
    for (const int signal : {SIGSEGV, SIGBUS, SIGTRAP, SIGABRT})
        ::signal(signal, &onCrash);
    // A write nobody reads any more (the warm-up's end, once a page came first) fails; it ends
    // nothing.
    ::signal(SIGPIPE, SIG_IGN);
    Log::setWritesToStandardError(false);
    gSocket = 3;
    // The first word each way says which messages it speaks.
    if (!send(gSocket, encodePage(PageHello{})))
        return 0;
    const auto hello = readPageMessage(gSocket);
    const auto version = hello && hello->kind == PageMessageKind::hello ? decodePage<PageHello>(hello->payload) : std::nullopt;
    if (!version || version->version != kPageProtocolVersion)
        return static_cast<int>(PageHelperExit::otherVersion);
    Log::addSink([](LogLevel level, const std::string& text) {
        if (gLogLines++ >= PageAnswerBook::kMaxLogLines)
            return;
        send(gSocket, encodePage(PageLog{static_cast<std::uint32_t>(level), text.substr(0, PageBounds::kMaxLogText)}));
    });
    try {
        // The program's shared memory for tiles, when it gave one.
        std::unique_ptr<PageTileRing> ring;
        if (::fcntl(kRingDescriptor, F_GETFD) != -1)
            ring = PageTileRing::map(kRingDescriptor);
        const auto folders = PageLockdown::readableFolders();
        WarmUp warmUp(folders);
        warmUp.waitForRequestOrEnd(gSocket);
        // Nothing of a page is read before the helper is confined.
        if (const auto why = PageLockdown::apply(folders); !why.empty()) {
            Log::error("the page helper cannot be confined, so it shows no page: " + why);
            return static_cast<int>(PageHelperExit::notConfined);
        }
        return PageServer(gSocket, std::move(ring)).run();
    } catch (const std::bad_alloc&) {
        return static_cast<int>(PageHelperExit::outOfMemory);
    }
}

PageServer::PageServer(int fd, std::unique_ptr<PageTileRing> ring)
    : fd_(fd), ring_(std::move(ring)), pictureBudget_(HtmlDocument::kMaxPictureBytes) {}

PageServer::~PageServer() = default;

int PageServer::run() {
    std::deque<PageMessage> queue;
    while (!broken_) {
        if (queue.empty()) {
            auto message = readPageMessage(fd_);
            if (!message)
                return 0; // the program closed the page
            queue.push_back(std::move(*message));
        }
        // What else came meanwhile, so a layout asked for again is done once.
        while (readable(fd_)) {
            auto message = readPageMessage(fd_);
            if (!message)
                return 0;
            queue.push_back(std::move(*message));
        }
        PageMessage message = std::move(queue.front());
        queue.pop_front();
        const bool later = message.kind == PageMessageKind::layout &&
                           std::any_of(queue.begin(), queue.end(),
                                       [](const PageMessage& m) { return m.kind == PageMessageKind::layout; });
        if (!handle(message, later)) {
            Log::error("the page helper was sent what it cannot read (kind " +
                       std::to_string(static_cast<std::uint32_t>(message.kind)) + ")");
            return 1;
        }
    }
    return 1;
}

bool PageServer::handle(const PageMessage& message, bool supersededByLater) {
    switch (message.kind) {
    case PageMessageKind::open: {
        const auto open = decodePage<PageOpen>(message.payload);
        if (!open)
            return false;
        baseUrl_ = open->url;
        html_.assign(open->bytes.bytes());
        return true;
    }
    case PageMessageKind::styleSheet: {
        const auto sheet = decodePage<PageStyleSheet>(message.payload);
        if (!sheet)
            return false;
        styleSheets_[sheet->url] = std::make_shared<const std::string>(sheet->bytes.bytes());
        return true;
    }
    case PageMessageKind::picture: {
        const auto picture = decodePage<PagePicture>(message.payload);
        if (picture)
            this->picture(*picture, message.serial);
        return picture.has_value();
    }
    case PageMessageKind::layout: {
        const auto request = decodePage<PageLayoutRequest>(message.payload);
        if (request)
            layout(*request, message.serial, supersededByLater);
        return request.has_value();
    }
    case PageMessageKind::paint: {
        const auto paint = decodePage<PagePaint>(message.payload);
        if (paint)
            this->paint(*paint, message.serial);
        return paint.has_value();
    }
    default:
        return false;
    }
}

void PageServer::buildDocument() {
    document_.reset();
    document_ = std::make_unique<HtmlDocument>(html_, baseUrl_, [this](const std::string& url) -> std::optional<std::string> {
        const auto it = styleSheets_.find(url);
        if (it == styleSheets_.end())
            return std::nullopt;
        return *it->second;
    });
    for (const auto& [url, image] : pictures_)
        document_->setImage(url, image);
}

void PageServer::layout(const PageLayoutRequest& request, std::uint64_t serial, bool superseded) {
    PageLayout answer;
    if (superseded) {
        answer.superseded = true;
        this->answer(encodePage(answer, serial));
        return;
    }
    if (request.parse || !document_)
        buildDocument();
    answer.size = document_->layout(request.width, request.viewportHeight);
    document_->prepareDrawing();
    answer.version = ++version_;
    answer.title = document_->title().substr(0, PageBounds::kMaxText);
    answer.cut = document_->cut();
    answer.unshowable = document_->unshowable();
    answer.needsLayout = document_->needsLayout();
    answer.canvasColor = document_->canvasColor();
    for (const auto& url : document_->styleSheetUrls())
        if (answer.styleSheetUrls.size() < PageBounds::kMaxStyleSheets)
            answer.styleSheetUrls.push_back(url);
    for (const auto& url : document_->imageUrls())
        if (answer.imageUrls.size() < PageBounds::kMaxPictures)
            answer.imageUrls.push_back(url);
    for (auto& link : document_->linkRects(PageBounds::kMaxLinks))
        answer.links.push_back({link.frame, std::move(link.url)});
    for (auto& anchor : document_->anchors(PageBounds::kMaxAnchors, PageBounds::kMaxUrl))
        answer.anchors.push_back({std::move(anchor.name), anchor.top});
    for (const auto& video : document_->videos())
        if (answer.videos.size() < PageBounds::kMaxVideos)
            answer.videos.push_back({video.url, video.frame});
    auto message = encodePage(answer, serial);
    // Past what a layout may say (addresses of kilobytes each, tens of thousands of them): the
    // page is shown without its links and anchors, and with what fits of its pictures.
    if (message.payload.size() > PageLayout::kMaxBytes) {
        answer.links.clear();
        answer.anchors.clear();
        message = encodePage(answer, serial);
    }
    while (message.payload.size() > PageLayout::kMaxBytes && !answer.imageUrls.empty()) {
        answer.imageUrls.resize(answer.imageUrls.size() / 2);
        message = encodePage(answer, serial);
    }
    this->answer(message);
}

void PageServer::picture(const PagePicture& picture, std::uint64_t serial) {
    std::shared_ptr<Image> image;
    if (picture.fetched) {
        const auto bytes = picture.bytes.bytes();
        image = HtmlDocument::decodeImage(Data(bytes.begin(), bytes.end()), pictureBudget_);
    }
    pictures_[picture.url] = image;
    bool needsLayout = false;
    if (document_) {
        needsLayout = document_->setImage(picture.url, image);
        ++version_; // its tiles are drawn again
    }
    answer(encodePage(PagePictureSet{picture.url, needsLayout, version_}, serial));
}

void PageServer::paint(const PagePaint& paint, std::uint64_t serial) {
    if (document_) {
        for (const auto& tile : document_->tiles(paint.scale, paint.visible, PageBounds::kMaxTilesAPaint)) {
            if (!tile.image)
                continue;
            const PageTileHeader header{version_, paint.scale, static_cast<std::uint64_t>(tile.row),
                                        static_cast<std::uint64_t>(tile.column),
                                        static_cast<std::uint32_t>(tile.image->pixelWidth()),
                                        static_cast<std::uint32_t>(tile.image->pixelHeight())};
            if (auto slot = ring_ ? ring_->put(tile.image->pixels(), header.pixelBytes()) : std::nullopt) {
                answer(encodePage(PageSharedTile{header, slot->offset, slot->end}, serial));
            } else {
                const std::string_view pixels(reinterpret_cast<const char*>(tile.image->pixels()), header.pixelBytes());
                answer(encodePage(PageTileMessage{header, {nullptr, pixels}}, serial));
            }
        }
    }
    // The program keeps the tiles it was sent: the helper keeps only what its page needs to draw
    // them again.
    if (document_)
        document_->forgetTiles();
    answer(encodePage(PageTilesDone{version_}, serial));
}

void PageServer::answer(const PageMessage& message) {
    if (!broken_ && !send(fd_, message))
        broken_ = true;
}

} // namespace platform::detail
