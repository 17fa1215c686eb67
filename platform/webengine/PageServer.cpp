#include "platform/webengine/PageServer.h"

#include "platform/webengine/HtmlDocument.h"

#include "platform/ui/web/PageTileRing.h"

#include "platform/core/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBuffer.h"

#include <algorithm>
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
#include <unistd.h>


namespace platform::detail {

namespace {

static_assert(HtmlDocument::kTileWidth == kPageTileWidth && HtmlDocument::kTileHeight == kPageTileHeight);
static_assert(HtmlDocument::kMaxUrlLength <= PageBounds::kMaxUrl);

// A sanitized build does the same work many times slower: a table of 90,000 spanning cells takes
// 3-4 s of CPU, and 40-50 s under either sanitizer.
#ifdef TUFTIN_SANITIZED
constexpr double kSlowdown = 15;
#else
constexpr double kSlowdown = 1;
#endif
constexpr double kCpuSeconds = 10;
constexpr rlim_t kMemoryBytes = rlim_t(1) << 30;
// What a request may ask for: the program asks for what a screen shows and a little more.
constexpr std::size_t kMaxTilesAPaint = 32;
constexpr double kMaxScale = 4;
constexpr std::size_t kMaxLogLines = 100;
constexpr int kOutOfMemory = 3;
// The most the allocator keeps of what was freed (and the largest block it takes from its heap).
constexpr std::size_t kWarmBytes = 32 << 20;

int gSocket = -1;
// Where the program puts the shared memory for tiles, when it has one.
constexpr int kRingDescriptor = 4;
std::size_t gLogLines = 0;

// gumbo and litehtml do not check what they allocate: past the address-space limit they crash on
// a null pointer. A crash near the limit is told as what it is.
void onCrash(int signal) {
    char statm[64] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd >= 0) {
        (void)!::read(fd, statm, sizeof statm - 1);
        ::close(fd);
    }
    unsigned long pages = 0;
    for (const char* c = statm; *c >= '0' && *c <= '9'; ++c)
        pages = pages * 10 + static_cast<unsigned long>(*c - '0');
    if (pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) > kMemoryBytes / 10 * 9)
        ::_exit(kOutOfMemory);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Each request's work may take kCpuSeconds more than the process has used so far.
void limitCpuForRequest() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const double used = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    struct rlimit limit {};
    ::getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = static_cast<rlim_t>(std::ceil(used + kCpuSeconds * kSlowdown));
    if (limit.rlim_max != RLIM_INFINITY)
        limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max);
    ::setrlimit(RLIMIT_CPU, &limit);
}

bool readable(int fd) {
    pollfd poll{fd, POLLIN, 0};
    return ::poll(&poll, 1, 0) > 0 && (poll.revents & (POLLIN | POLLHUP)) != 0;
}

// The fonts, pango and litehtml's own style sheet, loaded before the first page asks.
void warmUp(int fd) {
    // The faces pages use, at a retina screen's scale: finding a face for a size and making its
    // glyphs costs a process's first drawing of it a millisecond or more, which a new helper pays
    // here, before its page comes (0.15 s for the sizes used most, 0.5 s for all). The most used
    // first, one size at a time: a page that comes meanwhile waits for one size, not the rest.
    std::string text;
    for (char c = ' '; c <= '~'; ++c)
        text += c == '<' || c == '&' ? ' ' : c;
    static const std::pair<const char*, int> kFaces[] = {
        {"sans-serif", 16}, {"sans-serif", 12}, {"sans-serif", 18}, {"sans-serif", 24}, {"sans-serif", 32},
        {"serif", 16},      {"serif", 12},      {"serif", 18},      {"serif", 24},      {"serif", 32},
        {"sans-serif", 14}, {"sans-serif", 20}, {"sans-serif", 22}, {"sans-serif", 13}, {"sans-serif", 15},
        {"sans-serif", 17}, {"sans-serif", 19}, {"sans-serif", 21}, {"sans-serif", 10}, {"sans-serif", 11},
        {"sans-serif", 26}, {"sans-serif", 28}, {"sans-serif", 30}, {"sans-serif", 34}, {"sans-serif", 36},
        {"sans-serif", 23}, {"sans-serif", 25}, {"sans-serif", 27}, {"sans-serif", 29}, {"sans-serif", 31},
        {"sans-serif", 33}, {"sans-serif", 35},
    };
    for (const auto& [family, size] : kFaces) {
        if (readable(fd))
            break;
        HtmlDocument page(std::string("<body style=\"margin:0\"><div style=\"white-space:nowrap;font-family:") + family +
                              ";font-size:" + std::to_string(size) + "px\">" + text + " <b>" + text + "</b></div>",
                          "about:blank");
        const Size drawn = page.layout(4096, 480);
        (void)page.tiles(2, Rect{{0, 0}, drawn}, 48);
    }
    // What that drawing touched goes back to the allocator, which keeps it (see main): the first
    // page's canvas, tiles and answers, of whatever sizes, take warm pages, not fresh ones.
    PixelBuffer::drainPool();
}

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
    const struct rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
#ifndef TUFTIN_SANITIZED
    // Sanitizers reserve terabytes of address space up front: they do without this limit.
    const struct rlimit memory {kMemoryBytes, kMemoryBytes};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    for (const int signal : {SIGSEGV, SIGBUS})
        ::signal(signal, &onCrash);
    // A page's first tiles would otherwise be drawn into fresh pages, each a fault the first time
    // (about 15 us a page on the virtual machines measured: 10-20 ms for a phone's first screen).
    // Up to kWarmBytes freed stays in the heap, pictures and tiles included, instead of going back
    // to the system.
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kWarmBytes));
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kWarmBytes));
    Log::setWritesToStandardError(false);
    gSocket = 3;
    Log::addSink([](LogLevel level, const std::string& text) {
        if (gLogLines++ >= kMaxLogLines)
            return;
        PageMessageWriter out;
        out.u32(static_cast<std::uint32_t>(level)).string(text.substr(0, 1024));
        writePageMessage(gSocket, {PageMessageKind::log, 0, out.take(), nullptr, nullptr});
    });
    try {
        // The program's shared memory for tiles, when it gave one, touched now with the rest.
        std::unique_ptr<PageTileRing> ring;
        if (::fcntl(kRingDescriptor, F_GETFD) != -1)
            ring = PageTileRing::map(kRingDescriptor, PageTileRing::Side::helper);
        warmUp(gSocket);
        return PageServer(3, std::move(ring)).run();
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

PageServer::PageServer(int fd, std::unique_ptr<PageTileRing> ring)
    : fd_(fd), ring_(std::move(ring)), pictureBudget_(HtmlDocument::kMaxPictureBytes) {}

PageServer::~PageServer() = default;

int PageServer::run() {
    std::deque<PageMessage> queue;
    while (!broken_) {
        if (queue.empty()) {
            auto message = readPageMessage(fd_, PageBounds::kMaxPayload + HtmlDocument::kMaxUrlLength);
            if (!message)
                return 0; // the program closed the page
            queue.push_back(std::move(*message));
        }
        // What else came meanwhile, so a layout asked for again is done once.
        while (readable(fd_)) {
            auto message = readPageMessage(fd_, PageBounds::kMaxPayload + HtmlDocument::kMaxUrlLength);
            if (!message)
                return 0;
            queue.push_back(std::move(*message));
        }
        PageMessage message = std::move(queue.front());
        queue.pop_front();
        const bool later = message.kind == PageMessageKind::layout &&
                           std::any_of(queue.begin(), queue.end(),
                                       [](const PageMessage& m) { return m.kind == PageMessageKind::layout; });
        limitCpuForRequest();
        handle(message, later);
    }
    return 1;
}

void PageServer::handle(PageMessage& message, bool supersededByLater) {
    PageMessageReader in(message.payload);
    switch (message.kind) {
    case PageMessageKind::open: {
        std::string_view html;
        if (in.string(baseUrl_, PageBounds::kMaxUrl) && in.bytes(html, PageBounds::kMaxPayload))
            html_.assign(html);
        break;
    }
    case PageMessageKind::styleSheet: {
        std::string url, text;
        if (in.string(url, PageBounds::kMaxUrl) && in.string(text, PageBounds::kMaxPayload))
            styleSheets_[url] = std::make_shared<const std::string>(std::move(text));
        break;
    }
    case PageMessageKind::picture:
        picture(message);
        break;
    case PageMessageKind::layout:
        layout(message, supersededByLater);
        break;
    case PageMessageKind::paint:
        paint(message);
        break;
    default:
        break;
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

void PageServer::layout(const PageMessage& message, bool superseded) {
    PageMessageReader in(message.payload);
    double width = 0, viewportHeight = 0;
    std::uint8_t parse = 0;
    if (!in.f64(width) || !in.f64(viewportHeight) || !in.u8(parse))
        return;
    PageLayout answer;
    if (superseded) {
        answer.superseded = true;
        this->answer(PageMessageKind::laidOut, message.serial, answer.encoded());
        return;
    }
    if (parse || !document_)
        buildDocument();
    answer.size = document_->layout(width, viewportHeight);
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
    this->answer(PageMessageKind::laidOut, message.serial, answer.encoded());
}

void PageServer::picture(const PageMessage& message) {
    PageMessageReader in(message.payload);
    std::string url;
    std::uint8_t fetched = 0;
    std::string_view bytes;
    if (!in.string(url, PageBounds::kMaxUrl) || !in.u8(fetched) || !in.bytes(bytes, PageBounds::kMaxPayload))
        return;
    std::shared_ptr<Image> image;
    if (fetched)
        image = HtmlDocument::decodeImage(Data(bytes.begin(), bytes.end()), pictureBudget_);
    pictures_[url] = image;
    bool needsLayout = false;
    if (document_) {
        needsLayout = document_->setImage(url, image);
        ++version_; // its tiles are drawn again
    }
    PageMessageWriter out;
    out.string(url).u8(needsLayout).u64(version_);
    answer(PageMessageKind::pictureSet, message.serial, out.take());
}

void PageServer::paint(const PageMessage& message) {
    PageMessageReader in(message.payload);
    double scale = 0;
    Rect visible;
    if (in.f64(scale) && in.rect(visible) && document_ && scale > 0 && scale <= kMaxScale) {
        for (const auto& tile : document_->tiles(scale, visible, kMaxTilesAPaint)) {
            if (!tile.image)
                continue;
            const PageTile painted{version_, scale, tile.row, tile.column, tile.image};
            const std::size_t bytes = std::size_t(tile.image->pixelWidth()) * tile.image->pixelHeight() * 4;
            if (auto slot = ring_ ? ring_->put(tile.image->pixels(), bytes) : std::nullopt) {
                PageMessageWriter where;
                where.u64(slot->offset).u64(slot->end);
                answer(PageMessageKind::sharedTile, message.serial, painted.encodedFields() + where.take());
            } else {
                answer(PageMessageKind::tile, message.serial, painted.encoded());
            }
        }
    }
    PageMessageWriter out;
    out.u64(version_);
    answer(PageMessageKind::tilesDone, message.serial, out.take());
}

void PageServer::answer(PageMessageKind kind, std::uint64_t serial, std::string payload) {
    if (!broken_ && !writePageMessage(fd_, {kind, serial, std::move(payload), nullptr, nullptr}))
        broken_ = true;
}

} // namespace platform::detail
