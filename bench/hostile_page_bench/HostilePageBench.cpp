// What a hostile page costs from its bytes to its first screen, as the web view's first layout
// makes it: parsed, laid out at the phone's width and its top screen drawn. Each shape runs in a
// process of its own, so its peak memory is its own: CPU seconds (user and system), wall seconds,
// peak resident memory, whether the page was cut short and the boxes it kept. The shapes are the
// three that once took minutes (unclosed formatting tags, nested blocks, unclosed paragraphs), at
// their reported sizes and at the web view's 8 MiB limit, then other shapes at the limit. A shape
// still running after the time limit (first argument, seconds; default 120) is stopped and shown
// as such, and one past 3 GB fails. Further arguments pick the shapes whose names hold one of them.

#include "platform/ui/detail/HtmlDocument.h"
#include "platform/ui/views/WebView.h"

#include "platform/graphics/Context.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using platform::detail::HtmlDocument;

namespace {

constexpr std::size_t kCap = WebView::kMaxDocumentBytes;
constexpr rlim_t kMaxDataBytes = rlim_t(3) << 30;

// `unit` repeated to `bytes`, between a head and a tail.
std::string filled(const std::string& head, const std::string& unit, std::size_t bytes,
                   const std::string& tail = {}) {
    std::string html = head;
    html.reserve(bytes + tail.size());
    while (html.size() + unit.size() + tail.size() <= bytes)
        html += unit;
    return html + tail;
}

struct Shape {
    std::string name;
    std::function<std::string()> html;
    bool ownSheets = false; // every style sheet the page names is the page itself
};

// In the child: the first screen of the page; its figures go back through the pipe.
struct Outcome {
    bool cut = false;
    double height = 0;
};

Outcome firstScreen(const std::string& html, bool ownSheets) {
    HtmlDocument page(html, "http://example.com/", [&](const std::string&) -> std::optional<std::string> {
        if (ownSheets)
            return html;
        return std::nullopt;
    });
    const Size size = page.layout(320, 480);
    page.prepareDrawing();
    Context context({320, 480}, 2);
    page.drawTiled(context, Rect::make(0, 0, 320, 480));
    return {page.cut(), size.height};
}

void run(const Shape& shape, int limitSeconds) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // A shape that still grows without bound fails here instead of taking the machine's memory.
        const rlimit data{kMaxDataBytes, kMaxDataBytes};
        setrlimit(RLIMIT_DATA, &data);
        const std::string html = shape.html();
        struct {
            Outcome outcome;
            std::size_t bytes;
        } message{firstScreen(html, shape.ownSheets), html.size()};
        (void)!write(pipeFds[1], &message, sizeof message);
        _exit(0);
    }
    close(pipeFds[1]);
    int status = 0;
    struct rusage usage {};
    bool stopped = false;
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(limitSeconds)) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            stopped = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct {
        Outcome outcome;
        std::size_t bytes;
    } message{};
    const bool answered = !stopped && read(pipeFds[0], &message, sizeof message) == sizeof message;
    close(pipeFds[0]);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const double megabytes = double(usage.ru_maxrss) / 1024;
    if (!answered) {
        std::printf("  %-44s %s after %6.1f s CPU, %6.1f s wall, peak %7.1f MB\n", shape.name.c_str(),
                    stopped ? "STOPPED" : "FAILED ", cpu, wall, megabytes);
        return;
    }
    std::printf("  %-44s %5.2f MB: %6.2f s CPU, %6.2f s wall, peak %7.1f MB, %s, %7.0f points tall\n",
                shape.name.c_str(), double(message.bytes) / (1024 * 1024), cpu, wall, megabytes,
                message.outcome.cut ? "cut with the notice" : "whole              ", message.outcome.height);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int limit = argc > 1 ? std::atoi(argv[1]) : 120;
    std::string reopened = "<p>";
    for (int i = 0; i < 150; ++i)
        reopened += "<b id=" + std::to_string(i) + ">";
    reopened += "</p>";
    const Shape shapes[] = {
        {"500,000 unclosed <b><i> (3 MB)", [] { return filled("", "<b><i>", 3'000'000, "bold"); }},
        {"unclosed <b><i> to the limit", [] { return filled("", "<b><i>", kCap, "bold"); }},
        {"200,000 nested <div> (1 MB)", [] { return filled("", "<div>", 1'000'000, "deep"); }},
        {"nested <div> to the limit", [] { return filled("", "<div>", kCap, "deep"); }},
        {"1,000,000 <p>a (4 MB)", [] { return filled("", "<p>a", 4'000'000); }},
        {"<p>a to the limit", [] { return filled("", "<p>a", kCap); }},
        {"words to the limit", [] { return filled("<p>", "word ", kCap); }},
        {"one word to the limit", [] { return filled("<p>", "w", kCap); }},
        {"stray end tags to the limit", [] { return filled(filled("", "<div>", 150 * 5), "</x>", kCap); }},
        {"150 formatting tags reopened per paragraph", [&] { return filled(reopened, "<p>x</p>", kCap); }},
        {"cells in cells to the limit", [] { return filled("", "<table><tr><td>", kCap, "cell"); }},
        {"pictures under 16 KB addresses to the limit",
         [] { return filled("", "<img src=\"" + filled("", "a/", 16 * 1024 - 16) + "x.png\">", kCap); }},
        {"style sheets importing ever longer addresses",
         [] {
             const std::string import = "@import url(\"" + filled("", "a/", 4000) + "x\");";
             return import + "\n<style>" + import + "</style><p>x</p>";
         },
         true},
    };
    std::printf(
        "hostile pages, parsed, laid out at 320 points and the first screen drawn (limit %d s each):\n",
        limit);
    for (const auto& shape : shapes) {
        // Further arguments pick the shapes whose names hold one of them.
        bool picked = argc <= 2;
        for (int i = 2; i < argc && !picked; ++i)
            picked = shape.name.find(argv[i]) != std::string::npos;
        if (picked)
            run(shape, limit);
    }
    return 0;
}
