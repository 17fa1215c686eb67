// What a hostile page costs through the web view, as a user opens it: the page (and the pictures
// it names) is written to files and loaded by a 320 x 480 point WebView while the main loop turns
// and the view is drawn at scale 2 after every turn, as the program draws its frames; once the load
// ended, the page's far end (its bottom right) is drawn too. Each shape runs in a process of its
// own, so its figures are its own: the program's CPU seconds and the memory it added (peak resident
// memory over what it held before the page), the page helper's CPU seconds and peak memory, wall
// seconds, the main thread's longest turn with its frame, and how the load ended (whole, cut with
// the notice, or the message the view shows). A load still going after the time limit (first
// argument, seconds; default 60) is stopped and shown as such, with the longest turn until then; a
// shape past 3 GB fails. Further arguments pick the shapes whose names hold one of them. One shape
// opens a heavy page and closes it again, 12 times in 10 s. Some shapes are served from a loopback
// server in the bench's own process (so its memory is not the program's), and some are drawn by a
// helper that lies as one taken over by its page would (fake_page_helper, named in each layout).

#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/WebView.h"
#include "platform/ui/web/PageProcess.h"

#include "platform/foundation/data/Url.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ProgressiveJpeg.h"
#include "platform/testing/RepeatedText.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/ui/Compositor.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

constexpr std::size_t kCap = WebView::kMaxDocumentBytes;
constexpr rlim_t kMaxDataBytes = rlim_t(3) << 30;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

using platform::testing::filled;
using platform::testing::repeated;

struct Shape {
    std::string name;
    std::function<std::string()> html;
    // Files beside the page, by name (its pictures).
    std::function<std::map<std::string, std::string>()> files = [] { return std::map<std::string, std::string>{}; };
    bool openAndClose = false;
    // From the loopback server (files it does not have are answered 404), not from files.
    bool served = false;
    // The helper's lie (fake_page_helper's mode and count), or "" for the real helper.
    std::string lie = "";
};

// A progressive JPEG of side x side noisy pixels whose every coefficient bit comes in a scan of its
// own (1,892 scans), each a pass over the whole picture for its decoder; `cut` bytes taken off its end.
std::string progressiveJpeg(int side, std::size_t cut = 0) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 1});
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 1, 0});
    for (int component = 0; component < 3; ++component)
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {component, 0, 0, 0}, k, k, 0, 9});
            for (int al = 8; al >= 0; --al)
                scans.push_back({1, {component, 0, 0, 0}, k, k, al + 1, al});
        }
    std::mt19937 random(7);
    std::string bytes = platform::testing::progressiveJpeg(
        side, side, 3, std::move(scans), [&](int, int, int) { return static_cast<unsigned char>(random()); });
    bytes.resize(bytes.size() - std::min(bytes.size(), cut));
    return bytes;
}

class Ending : public WebViewDelegate {
public:
    void webViewDidFinishLoad(WebView&) override { ended = true; }
    void didFailLoadWithError(WebView&, const Error& e) override {
        ended = true;
        code = e.code;
    }
    bool ended = false;
    std::int64_t code = 0;
};

// What the child sends back.
struct Outcome {
    bool ended = false;
    std::int64_t code = 0;
    bool cut = false;
    char message[64] = {};
    double longestTurn = 0;
    double farFrame = 0;
    double width = 0, height = 0;
    std::size_t bytes = 0;
    double programCpu = 0, helperCpu = 0;
    double addedMegabytes = 0, helperMegabytes = 0;
};

double secondsOf(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// Turns the main loop and draws the view until `done` or the deadline; the longest turn.
template <typename TimePoint> double turnAndDraw(WebView& web, TimePoint end, const std::function<bool()>& done) {
    double longest = 0;
    while (!done() && Clock::now() < end) {
        const auto start = Clock::now();
        RunLoop::main().runFor(0.005);
        Compositor::renderView(web, 2);
        longest = std::max(longest, Seconds(Clock::now() - start).count());
    }
    return longest;
}

// In the child: the page at url through the web view until its load ended or the limit; then
// the view goes, and its helper's figures are read once it has ended.
Outcome viewPage(const Shape& shape, const std::string& url, std::size_t bytes, double limitSeconds) {
    Outcome outcome;
    outcome.bytes = bytes;
    const double before = residentMegabytes();
    double peak = before;
    auto web = WebView::create(Rect::make(0, 0, 320, 480));
    auto ending = std::make_shared<Ending>();
    web->setDelegate(ending);
    if (shape.openAndClose) {
        // Opened, shown for 0.83 s and closed (the view goes), 12 times in 10 s.
        for (int round = 0; round < 12; ++round) {
            web = WebView::create(Rect::make(0, 0, 320, 480));
            web->loadRequest(url);
            const auto until = Clock::now() + Seconds(10.0 / 12);
            outcome.longestTurn = std::max(outcome.longestTurn, turnAndDraw(*web, until, [] { return false; }));
            peak = std::max(peak, residentMegabytes());
            const auto start = Clock::now();
            web.reset();
            outcome.longestTurn = std::max(outcome.longestTurn, Seconds(Clock::now() - start).count());
        }
        ending->ended = true;
    } else {
        web->loadRequest(url);
        outcome.longestTurn = turnAndDraw(*web, Clock::now() + Seconds(limitSeconds), [&] {
            peak = std::max(peak, residentMegabytes());
            return ending->ended;
        });
        outcome.ended = ending->ended;
        outcome.code = ending->code;
        const Size size = web->documentSize();
        outcome.width = size.width;
        outcome.height = size.height;
        if (ending->ended && !ending->code) {
            const auto start = Clock::now();
            web->scrollView()->setContentOffset({std::max(0.0, size.width - 320), std::max(0.0, size.height - 480)});
            Compositor::renderView(*web, 2);
            (void)web->linkAtPoint({160, 240});
            outcome.farFrame = Seconds(Clock::now() - start).count();
            // Its tiles come from the helper: turned until they are drawn.
            turnAndDraw(*web, Clock::now() + Seconds(2), [] { return false; });
        }
        if (!web->messageLabel()->isHidden())
            std::snprintf(outcome.message, sizeof outcome.message, "%s", web->messageLabel()->text().c_str());
    }
    outcome.ended = ending->ended;
    peak = std::max(peak, residentMegabytes());
    outcome.addedMegabytes = peak - before;
    web.reset();
    // The helpers end with their pages and are reaped by their reader threads.
    const auto end = Clock::now() + Seconds(10);
    while (PageProcess::running() > 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    struct rusage self {}, children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    outcome.programCpu = secondsOf(self.ru_utime) + secondsOf(self.ru_stime);
    outcome.helperCpu = secondsOf(children.ru_utime) + secondsOf(children.ru_stime);
    outcome.helperMegabytes = double(children.ru_maxrss) / 1024;
    return outcome;
}

void run(const Shape& shape, int limitSeconds) {
    char folder[] = "/tmp/hostile-page-XXXXXX";
    if (!mkdtemp(folder))
        return;
    const std::string html = shape.html();
    const std::string path = std::string(folder) + "/page.html";
    std::ofstream(path, std::ios::binary) << html;
    for (const auto& [name, bytes] : shape.files())
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << bytes;
    // What the files took goes back to the system: a child forked now would count it as its own,
    // and so would the helpers it starts.
    malloc_trim(0);
    std::string url = Url::fileUrl(path).absoluteString();
    platform::testing::LoopbackHttpServer server;
    if (shape.served) {
        const std::string root = folder;
        server.server().Get("/(.+)", [root](const httplib::Request& request, httplib::Response& response) {
            const std::string name = request.matches[1].str();
            const auto file = FileSystem::readText(root + "/" + name);
            if (!file) {
                response.status = 404;
                return;
            }
            response.set_content(*file, name.ends_with(".css") ? "text/css" : "text/html");
        });
        if (!server.start())
            return;
        url = server.url("/page.html");
    }
    if (!shape.lie.empty()) {
        const std::string script = std::string(folder) + "/helper";
        std::ofstream(script) << "#!/bin/sh\nexec '" << FAKE_PAGE_HELPER << "' " << shape.lie << " \"$@\"\n";
        chmod(script.c_str(), 0755);
        setenv("TUFTIN_PAGE_HELPER", script.c_str(), 1);
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // A shape that still grows without bound fails here instead of taking the machine's memory.
        const rlimit data{kMaxDataBytes, kMaxDataBytes};
        setrlimit(RLIMIT_DATA, &data);
        const Outcome outcome = viewPage(shape, url, html.size(), limitSeconds);
        (void)!write(pipeFds[1], &outcome, sizeof outcome);
        // Page work may still run on its threads: the process ends without waiting for it.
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
        if (Clock::now() - start > Seconds(limitSeconds + 120)) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            stopped = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double wall = Seconds(Clock::now() - start).count();
    unsetenv("TUFTIN_PAGE_HELPER");
    server.stop();
    std::filesystem::remove_all(folder);
    Outcome outcome;
    const bool answered = !stopped && read(pipeFds[0], &outcome, sizeof outcome) == sizeof outcome;
    close(pipeFds[0]);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const double megabytes = double(usage.ru_maxrss) / 1024;
    if (!answered) {
        std::printf("  %-46s %s after %6.1f s CPU, %6.1f s wall, peak %7.1f MB\n", shape.name.c_str(),
                    stopped ? "KILLED " : "FAILED ", cpu, wall, megabytes);
        return;
    }
    std::string how = !outcome.ended       ? "STOPPED at the limit, still worked on"
                      : outcome.message[0] ? std::string("says \"") + outcome.message + "\""
                      : outcome.code       ? "failed with " + std::to_string(outcome.code)
                                           : "shown";
    std::printf("  %-46s %5.2f MB: program %5.2f s CPU, +%6.1f MB; helper %6.2f s CPU, peak %6.1f MB; %5.1f s wall, "
                "longest turn %6.3f s, far end %6.3f s, %8.0f x %8.0f, %s\n",
                shape.name.c_str(), double(outcome.bytes) / (1024 * 1024), outcome.programCpu, outcome.addedMegabytes,
                outcome.helperCpu, outcome.helperMegabytes, wall, outcome.longestTurn, outcome.farFrame, outcome.width,
                outcome.height, how.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int limit = argc > 1 ? std::atoi(argv[1]) : 60;
    std::string reopened = "<p>";
    for (int i = 0; i < 150; ++i)
        reopened += "<b id=" + std::to_string(i) + ">";
    reopened += "</p>";
    auto attributes = [](int count) {
        std::string html = "<p";
        for (int i = 0; i < count; ++i)
            html += " a" + std::to_string(i) + "=x";
        return html + ">many attributes</p>";
    };
    const std::string generated = "p::before{content:\"" + repeated("word ", 205) + "\"}";
    auto selectorOver = [](const std::string& rule, const std::string& unit, int count, const std::string& tail) {
        return "<style>" + rule + "{color:red}</style>" + repeated(unit, count) + tail;
    };
    const Shape shapes[] = {
        // the shapes that once took minutes
        {"500,000 unclosed <b><i> (3 MB)", [] { return filled("", "<b><i>", 3'000'000, "bold"); }},
        {"unclosed <b><i> to the limit", [] { return filled("", "<b><i>", kCap, "bold"); }},
        {"nested <div> to the limit", [] { return filled("", "<div>", kCap, "deep"); }},
        {"<p>a to the limit", [] { return filled("", "<p>a", kCap); }},
        {"words to the limit", [] { return filled("<p>", "word ", kCap); }},
        {"150 formatting tags reopened per paragraph", [&] { return filled(reopened, "<p>x</p>", kCap); }},
        {"cells in cells to the limit", [] { return filled("", "<table><tr><td>", kCap, "cell"); }},
        // style work
        {"selector over 150 nested <div> (1.7 KB)",
         [&] { return selectorOver("z div div div div div div", "<div>\n", 150, "deep"); }},
        {"z ~ p ~ p ~ p over 3,000 <p>", [&] { return selectorOver("z ~ p ~ p ~ p", "<p>x</p>", 3000, ""); }},
        {"z + p + p + p over 3,000 <p>", [&] { return selectorOver("z + p + p + p", "<p>x</p>", 3000, ""); }},
        {"* * * * * z over 150 nested <div>", [&] { return selectorOver("* * * * * z", "<div>", 150, "deep"); }},
        {".a .a .a .a .a .b over 150 nested <div>",
         [&] { return selectorOver(".a .a .a .a .a .b", "<div class=a>", 150, "deep"); }},
        {"[x] [x] [x] [x] [y] over 150 nested <div>",
         [&] { return selectorOver("[x] [x] [x] [x] [y]", "<div x>", 150, "deep"); }},
        {":not(z) :not(z) :not(z) z over 150 nested",
         [&] { return selectorOver(":not(z) :not(z) :not(z) z", "<div>", 150, "deep"); }},
        // generated text: litehtml makes a box per word and space of it for every element matched
        {"a kilobyte ::before over 40,000 <p> (161 KB)",
         [&] { return "<style>" + generated + "</style>" + repeated("<p>x", 40'000); }},
        {"the same from an imported sheet",
         [] { return "<link rel=stylesheet href=s.css>" + repeated("<p>x", 40'000); },
         [&] { return std::map<std::string, std::string>{{"s.css", generated}}; }},
        // attributes
        {"one <p> with 300,000 attributes", [&] { return attributes(300'000); }},
        {"one <p> with 20,000 attributes", [&] { return attributes(20'000); }},
        {"3 attributes on each of 200,000 elements", [] { return filled("", "<i a=1 b=2 c=3>x</i>", kCap); }},
        {"the same attribute 100,000 times", [] { return "<p" + repeated(" a=x", 100'000) + ">x</p>"; }},
        // long lines
        {"one 8 MB <pre> line", [] { return filled("<pre>", "word ", 8'000'000); }},
        {"white-space:nowrap lines", [] {
             return filled("", "<p style='white-space:nowrap'>" + filled("", "nowrap ", 40'000) + "</p>", 8'000'000);
         }},
        {"white-space:pre-wrap line", [] { return filled("<p style='white-space:pre-wrap'>", "w ", 8'000'000); }},
        {"white-space:pre-line line", [] { return filled("<p style='white-space:pre-line'>", "w ", 8'000'000); }},
        {"8.3 MB single word", [] { return filled("<p>", "w", 8'300'000); }},
        {"&amp;&#x1F600; without a space", [] { return filled("<p>", "&amp;&#x1F600;", 8'000'000); }},
        {"300 spans over 78,700 siblings", [] { return repeated("<span>", 300) + repeated("<b>a</b>", 78'700); }},
        {"a long chain of spans", [] { return filled("", "<span>a ", 1'000'000); }},
        {"150 nested <span> over words to the limit", [] { return filled(repeated("<span>", 150), "word ", kCap); }},
        {"300 x 300 table of colspan=50", [] {
             return "<table>" + repeated("<tr>" + repeated("<td colspan=50>x</td>", 300) + "</tr>", 300) + "</table>";
         }},
        {"90,000 spanning cells", [] {
             return "<table>" + repeated("<tr>" + repeated("<td rowspan=3 colspan=2>x</td>", 300) + "</tr>", 300) +
                    "</table>";
         }},
        // failures
        {"over the limit", [] { return filled("<p>", "word ", kCap + 1000); }},
        {"a page the parser gives up on", [] { return std::string("<table><svg><th><desc><template></template></table>"); }},
        // layout and drawing litehtml does without bound
        {"2,500 float:left boxes", [] { return repeated("<div style='float:left;width:9px;height:9px'>x</div>", 2500); }},
        {"5,000 float:left boxes", [] { return repeated("<div style='float:left;width:9px;height:9px'>x</div>", 5000); }},
        {"30,000 float:left boxes", [] { return repeated("<div style='float:left;width:9px;height:9px'>x</div>", 30000); }},
        {"50,000 positioned elements with z-indexes", [] {
             std::string html;
             for (int i = 0; i < 50'000; ++i)
                 html += "<div style='position:absolute;left:" + std::to_string(i % 300) + "px;top:" +
                         std::to_string(i % 470) + "px;z-index:" + std::to_string(i % 997) + "'>x</div>";
             return html;
         }},
        {"100,000 items in 100 nested <ol>", [] { return repeated("<ol>", 100) + repeated("<li>x", 100'000); }},
        // pictures
        {"3 progressive JPEGs of 1,892 scans", [] { return std::string("<img src=a.jpg><img src=b.jpg><img src=c.jpg>"); },
         [] {
             const std::string picture = progressiveJpeg(480);
             return std::map<std::string, std::string>{{"a.jpg", picture}, {"b.jpg", picture}, {"c.jpg", picture}};
         }},
        {"30 such JPEGs cut by 40 bytes", [] {
             std::string html;
             for (int i = 0; i < 30; ++i)
                 html += "<img src=" + std::to_string(i) + ".jpg>";
             return html;
         },
         [] {
             const std::string picture = progressiveJpeg(480, 40);
             std::map<std::string, std::string> files;
             for (int i = 0; i < 30; ++i)
                 files[std::to_string(i) + ".jpg"] = picture;
             return files;
         }},
        // a page's totals, whatever it names
        {"64 linked style sheets of 8 MB each (served)", [] {
             std::string html = "<title>Sheets</title>";
             for (int i = 0; i < 64; ++i)
                 html += "<link rel=stylesheet href='s" + std::to_string(i) + ".css'>";
             return html + filled("<p>", "Sixty-four sheets of eight megabytes. ", 4000);
         },
         [] {
             std::map<std::string, std::string> files;
             for (int i = 0; i < 64; ++i)
                 files["s" + std::to_string(i) + ".css"] = "p { color: #333 }\n/*" + std::string(kCap - 64, 'x') + "*/";
             return files;
         },
         false, true, ""},
        {"a helper naming 10,000 new pictures in each layout (served)", [] { return std::string("<p>Lies.</p>"); },
         [] { return std::map<std::string, std::string>{}; }, false, true, "pictures 10000"},
        {"a helper naming 64 new style sheets in each layout (served)", [] { return std::string("<p>Lies.</p>"); },
         [] { return std::map<std::string, std::string>{}; }, false, true, "sheets 64"},
        // a heavy page opened and closed again and again
        {"<p>a to the limit, opened and closed 12 times in 10 s", [] { return filled("", "<p>a", kCap); },
         [] { return std::map<std::string, std::string>{}; }, true, false, ""},
    };
    std::printf("hostile pages through the web view at 320 x 480 points, scale 2 (limit %d s each):\n", limit);
    for (const auto& shape : shapes) {
        bool picked = argc <= 2;
        for (int i = 2; i < argc && !picked; ++i)
            picked = shape.name.find(argv[i]) != std::string::npos;
        if (picked)
            run(shape, limit);
    }
    return 0;
}
