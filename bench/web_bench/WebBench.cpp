// Web page cost at retina-phone size (320 points wide, scale 2): the generated about page and a
// 200 KB article (headings, paragraphs with inline styles and links, lists, a table). Layout is
// measured as a relayout of a parsed page for a width a point narrower or wider (what a rotation
// or a picture arriving costs: the same width again with nothing new is not laid out; the first
// layout also measures every word once). Drawing is one 320 x 480 point screen from the middle of
// the page: drawn whole, through the web view's tile cache when its tiles are new, and as the
// frames of a scroll that reuse the tiles. Then the frames of the article while its pictures arrive:
// laid out again for each picture, once a frame, or only drawn when their sizes are in the page.
// Printed as milliseconds and as a share (ratio) of the 1/60 s frame budget. Last, the article
// scrolled while its pictures arrive, laid out once a frame, paced as the web view paces a short
// page, or paced on the layout worker as it lays out a long one (frames on a real 60 Hz clock, so
// the worker has the time it would have): the share of frames over 1/60 s (goal: at most 5 %).
// Then the web view as the program has it, its pages in the page helper: the first frame of the
// ordinary pages (the about pages, the footer, the microphone help, the demo site's pages and the
// gallery's player page, a 100 KB article) through the helper against the same preparation in
// process (parse, layout, the screen's tiles) on one thread, and as the web view made it before it
// had a helper (parsed and laid out on a thread of the page's own, drawn on the main thread),
// interleaved, as medians of five rounds; and the article scrolled while its pictures arrive
// through the helper, its frames over budget.

#include "platform/webengine/HtmlDocument.h"
#include "platform/ui/detail/LayoutPacer.h"

#include "platform/foundation/data/Url.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/testing/servers/DemoSite.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/WebView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using platform::detail::HtmlDocument;

namespace {

constexpr Size kScreen{320, 480};
constexpr double kScale = 2;

std::string aboutPage() {
    std::ifstream in(std::string(TUFTIN_BENCH_BUNDLE_DIR) + "/en.lproj/about.html");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The article; with pictures, each section has one, its size given in its attributes or left to it.
enum class Pictures { none, sizedByAttributes, sizedByPicture };

std::string articlePage(Pictures pictures = Pictures::none) {
    std::string html = "<html><head><title>Article</title><style>body{font-family:serif;margin:12px}"
                       "h2{color:#a33} .note{background:#eef;border:1px solid #99c;border-radius:6px;padding:6px}"
                       "td{border:1px solid #ccc;padding:2px}</style></head><body>";
    int section = 0;
    while (html.size() < 200 * 1024) {
        ++section;
        html += "<h2 id='s" + std::to_string(section) + "'>Section " + std::to_string(section) + "</h2>";
        html += "<p>The kitten listens, waits for a pause and <b>repeats</b> what it heard in a <i>higher</i> "
                "voice. Stroke it and it purrs; <a href='#s1'>poke its belly</a> and it giggles. Every care "
                "tool has its own animation and sound, and the puzzle picture grows a piece each day.</p>";
        if (pictures != Pictures::none)
            html += "<p><img src='pictures/" + std::to_string(section) + ".png'" +
                    (pictures == Pictures::sizedByAttributes ? " width='96' height='64'" : "") +
                    "> A picture.</p>";
        html += "<ul><li>Shower and dry</li><li>Brush the teeth</li><li>Roll the paper</li></ul>";
        html += "<p class='note'>A note with a rounded border, <code>code</code> and <small>small print</small>.</p>";
        if (section % 5 == 0)
            html += "<table><tr><th>Tool</th><th>Time</th></tr><tr><td>Brush</td><td>2 min</td></tr>"
                    "<tr><td>Shower</td><td>1 min</td></tr></table>";
    }
    return html + "</body></html>";
}

// Pictures the about page names, as plain tiles, so its boxes have content to draw.
void givePictures(HtmlDocument& page) {
    for (const auto& url : page.imageUrls())
        page.setImage(url, Image::filled(88, 88, Color::rgba(0.9, 0.6, 0.2)));
}

double millisecondsOf(const std::function<void()>& work, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void report(const char* name, const std::string& html) {
    HtmlDocument page(html, "file:///bundle/");
    givePictures(page);
    double firstLayout = millisecondsOf([&] { page.layout(kScreen.width, kScreen.height); }, 1);
    // A relayout that has work to do: the width changes by a point each time.
    int round = 0;
    const double layout =
        millisecondsOf([&] { page.layout(kScreen.width - (++round % 2), kScreen.height); }, 10);
    page.layout(kScreen.width, kScreen.height);
    Context context(kScreen, kScale);
    const double middle = std::max(0.0, page.size().height / 2 - kScreen.height / 2);
    auto screenAt = [&](double top, bool tiled) {
        context.save();
        context.translateBy(0, -top);
        const Rect visible = Rect::make(0, top, kScreen.width, kScreen.height);
        if (tiled)
            page.drawTiled(context, visible);
        else
            page.draw(context, visible);
        context.restore();
    };
    const double draw = millisecondsOf([&] { screenAt(middle, false); }, 10);
    const double firstTiled = millisecondsOf([&] { screenAt(middle, true); }, 1);
    // Scrolling on by 8 points a frame: mostly tiles already drawn, a new one every 32 frames.
    double top = middle;
    const double scrolled = millisecondsOf([&] { screenAt(top += 8, true); }, 64);
    constexpr double kFrame = 1000.0 / 60;
    auto share = [&](double ms) { return 100 * ms / kFrame; };
    std::printf("%-8s %7zu bytes, %6.0f points tall: first layout %.2f ms, relayout %.2f ms (%.0f%% of a frame); "
                "a screen drawn whole %.2f ms (%.0f%%), through new tiles %.2f ms (%.0f%%), "
                "scrolling frame %.2f ms (%.0f%%)\n",
                name, html.size(), page.size().height, firstLayout, layout, share(layout), draw, share(draw),
                firstTiled, share(firstTiled), scrolled, share(scrolled));
}

// The screen of the page whose top is at `top`, drawn through the tiles as the web view draws it.
void drawScreenAt(HtmlDocument& page, Context& context, double top) {
    context.save();
    context.translateBy(0, -top);
    page.drawTiled(context, Rect::make(0, top, kScreen.width, kScreen.height));
    context.restore();
}

// Pictures arriving on the article while its middle screen is shown, kPicturesPerFrame each frame:
// the milliseconds of each frame's work (pictures handed in, layout when needed, the screen drawn
// through the tiles), as the median over the frames.
constexpr int kPicturesPerFrame = 4;
constexpr int kFrames = 12;

double picturesArriving(Pictures pictures, bool relayoutPerPicture) {
    HtmlDocument page(articlePage(pictures), "file:///bundle/");
    page.layout(kScreen.width, kScreen.height);
    Context context(kScreen, kScale);
    const double middle = std::max(0.0, page.size().height / 2 - kScreen.height / 2);
    auto drawScreen = [&] { drawScreenAt(page, context, middle); };
    drawScreen();
    const auto picture = Image::filled(96, 64, Color::rgba(0.2, 0.5, 0.9));
    const auto& urls = page.imageUrls();
    std::vector<double> frames;
    for (int frame = 0; frame < kFrames && (frame + 1) * kPicturesPerFrame <= int(urls.size()); ++frame)
        frames.push_back(millisecondsOf(
            [&] {
                for (int i = 0; i < kPicturesPerFrame; ++i) {
                    page.setImage(urls[std::size_t(frame * kPicturesPerFrame + i)], picture);
                    if (relayoutPerPicture)
                        page.layout(kScreen.width, kScreen.height);
                }
                if (page.needsLayout())
                    page.layout(kScreen.width, kScreen.height);
                drawScreen();
            },
            1));
    std::sort(frames.begin(), frames.end());
    return frames.empty() ? 0 : frames[frames.size() / 2];
}

void reportPictures() {
    constexpr double kFrame = 1000.0 / 60;
    struct Row {
        const char* name;
        Pictures pictures;
        bool relayoutPerPicture;
    };
    const Row rows[] = {
        {"a relayout per picture (the old way)", Pictures::sizedByPicture, true},
        {"sizes from the pictures: one relayout a frame", Pictures::sizedByPicture, false},
        {"sizes from the attributes: repaint only", Pictures::sizedByAttributes, false},
    };
    std::printf(
        "web relayout, article pictures arriving %d a frame (median frame, ratio to the 1/60 s budget):\n",
        kPicturesPerFrame);
    for (const auto& row : rows) {
        const double ms = picturesArriving(row.pictures, row.relayoutPerPicture);
        std::printf("  %-46s %8.2f ms  ratio %.2f\n", row.name, ms, ms / kFrame);
    }
}

// Scrolling the article 8 points a frame from its top while its pictures arrive, kPicturesPerFrame
// a frame, on a real 60 Hz clock (a frame that overruns delays the next): each frame hands in that
// frame's pictures, lays out when the policy says so (every frame a size changed, as LayoutPacer
// allows, or as LayoutPacer allows on the worker, whose answer is shown at the next frame that
// finds it in) and draws the screen through the tiles; once the pictures stop, the finished page is
// laid out once more.
enum class Policy { eachFrame, paced };

struct ScrollFigures {
    int frames = 0;
    int over = 0; // frames over 1/60 s
    int layouts = 0;
    double median = 0, worst = 0; // milliseconds
};

ScrollFigures scrollWhilePicturesArrive(Policy policy) {
    constexpr double kFrameSeconds = 1.0 / 60;
    const std::string html = articlePage(Pictures::sizedByPicture);
    auto page = std::make_shared<HtmlDocument>(html, "file:///bundle/");
    page->layout(kScreen.width, kScreen.height);
    Context context(kScreen, kScale);
    double top = 0;
    auto drawScreen = [&] { drawScreenAt(*page, context, top); };
    drawScreen();
    const auto picture = Image::filled(96, 64, Color::rgba(0.2, 0.5, 0.9));
    const std::vector<std::string> urls = page->imageUrls();
    platform::detail::LayoutPacer pacer;
    pacer.laidOut(0);
    ScrollFigures figures;
    std::vector<double> times;
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 1; next < urls.size() || page->needsLayout(); ++frame) {
        const double now = frame * kFrameSeconds;
        std::this_thread::sleep_until(start + std::chrono::duration<double>(now));
        const bool last = next >= urls.size();
        const double ms = millisecondsOf(
            [&] {
                for (int i = 0; i < kPicturesPerFrame && next < urls.size(); ++i, ++next)
                    page->setImage(urls[next], picture);
                if (page->needsLayout() && (last || policy == Policy::eachFrame || pacer.delayAt(now) <= 0)) {
                    page->layout(kScreen.width, kScreen.height);
                    pacer.laidOut(now);
                    ++figures.layouts;
                }
                top = std::min(top + 8, std::max(0.0, page->size().height - kScreen.height));
                drawScreen();
            },
            1);
        times.push_back(ms);
        figures.over += ms > 1000 * kFrameSeconds;
    }
    figures.frames = int(times.size());
    std::sort(times.begin(), times.end());
    figures.median = times.empty() ? 0 : times[times.size() / 2];
    figures.worst = times.empty() ? 0 : times.back();
    return figures;
}

void reportScrolling() {
    std::printf("web scrolling, article pictures arriving %d a frame (share of frames over 1/60 s; "
                "two rounds each, interleaved):\n",
                kPicturesPerFrame);
    const std::pair<Policy, const char*> policies[] = {
        {Policy::eachFrame, "a layout each frame a size changed"},
        {Policy::paced, "paced (at most one layout per 0.2 s)"},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& [policy, name] : policies) {
            const ScrollFigures f = scrollWhilePicturesArrive(policy);
            std::printf("  %-46s %3d frames, %2d layouts, median %6.2f ms, worst %6.2f ms, over budget %2d = "
                        "%4.1f %%\n",
                        name, f.frames, f.layouts, f.median, f.worst, f.over, 100.0 * f.over / std::max(1, f.frames));
        }
}


// ---- through the page helper

std::string bundleFile(const std::string& name) {
    std::ifstream in(std::string(TUFTIN_BENCH_BUNDLE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool hasInk(const Image& image) {
    for (int y = 0; y < image.pixelHeight(); y += 3)
        for (int x = 0; x < image.pixelWidth(); x += 3)
            if ((image.pixelAt(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

// Milliseconds from the load to the first frame that shows the page, through the helper: a frame
// is composited each time the main loop has taken in what the helper's reader posted, as soon as
// it is posted (as the program's loop wakes for it).
double firstFrameThroughHelper(const std::string& html) {
    auto web = WebView::create(Rect::make(0, 0, kScreen.width, kScreen.height));
    const auto start = std::chrono::steady_clock::now();
    web->loadHTMLString(html, "file:///bundle/");
    for (;;) {
        int checks = 0; // the first is made before anything runs
        RunLoop::main().runUntil([&] { return checks++ > 0; }, 0.001);
        if (web->documentSize().height > 0 && hasInk(*Compositor::renderView(*web, kScale)))
            break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30))
            return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The same preparation in process: parsed, laid out, the screen drawn through new tiles, then
// shown as the helper's side is: the view composited and looked at for the page's ink.
double firstFrameInProcess(const std::string& html) {
    return millisecondsOf(
        [&] {
            HtmlDocument page(html, "file:///bundle/");
            page.layout(kScreen.width, kScreen.height);
            Context context(kScreen, kScale);
            page.drawTiled(context, Rect{{0, 0}, kScreen});
            auto shown = ImageView::create(Rect{{0, 0}, kScreen});
            shown->setImage(context.takeImage());
            benchmark::DoNotOptimize(hasInk(*Compositor::renderView(*shown, kScale)));
        },
        1);
}

// The same preparation in process as the web view made it before its pages had a helper: parsed
// and laid out on a thread of the page's own (frames go on meanwhile), then the screen's tiles
// drawn on the main thread once the main loop has taken the layout in.
double firstFrameInProcessOnWorker(const std::string& html) {
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<HtmlDocument> page;
    std::thread worker([&] {
        auto parsed = std::make_shared<HtmlDocument>(html, "file:///bundle/");
        parsed->layout(kScreen.width, kScreen.height);
        RunLoop::main().post([&page, parsed] { page = parsed; });
    });
    RunLoop::main().runUntil([&] { return page != nullptr; }, 30);
    worker.join();
    RunLoop::main().runOnce(); // its post, if the wait ran out first
    if (!page)
        return -1;
    Context context(kScreen, kScale);
    page->drawTiled(context, Rect{{0, 0}, kScreen});
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void reportOrdinaryPages() {
    std::string article = articlePage();
    article.resize(100 * 1024);
    const std::pair<const char*, std::string> pages[] = {
        {"about (English)", bundleFile("en.lproj/about.html")},
        {"about (German)", bundleFile("de.lproj/about.html")},
        {"footer", bundleFile("en.lproj/footer.html")},
        {"microphone help", bundleFile("en.lproj/micFixHtml.html")},
        {"my website", platform::testing::DemoSite::websitePage()},
        {"toys", platform::testing::DemoSite::toysPage()},
        {"gallery player page", platform::testing::DemoSite::playerPage("dQw4w9WgXcQ")},
        {"100 KB article", article},
    };
    WebView::prepareForPages();
    std::printf("ordinary pages' first frame, through the page helper, in process on one thread, and in process "
                "laid out on a worker as before the helper (median of 5, ms):\n");
    for (const auto& [name, html] : pages) {
        std::vector<double> helper, inProcess, onWorker;
        for (int round = 0; round < 5; ++round) {
            // The warm helper the last page left is ready again (it loads its fonts in 0.1-0.3 s),
            // started from the main loop as in the program.
            RunLoop::main().runFor(1);
            inProcess.push_back(firstFrameInProcess(html));
            onWorker.push_back(firstFrameInProcessOnWorker(html));
            helper.push_back(firstFrameThroughHelper(html));
        }
        const double h = median(helper), p = median(inProcess), w = median(onWorker);
        std::printf("  %-20s %7zu bytes: helper %7.2f ms; in process %7.2f ms, ratio %.2f; on a worker %7.2f ms, "
                    "ratio %.2f\n",
                    name, html.size(), h, p, h / p, w, h / w);
    }
}

// The article with its pictures as files, loaded by the web view and scrolled 8 points a frame on
// a real 60 Hz clock while the helper decodes its pictures and the view takes them in.
void reportScrollingThroughHelper() {
    const auto folder = std::filesystem::temp_directory_path() / ("web-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "pictures");
    std::ofstream(folder / "article.html") << articlePage(Pictures::sizedByPicture);
    const platform::Data png = Image::filled(96, 64, Color::rgba(0.2, 0.5, 0.9))->encodePng();
    for (int i = 1; i <= 400; ++i)
        std::ofstream(folder / "pictures" / (std::to_string(i) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    for (int round = 0; round < 2; ++round) {
        auto web = WebView::create(Rect::make(0, 0, kScreen.width, kScreen.height));
        class Done : public WebViewDelegate {
        public:
            void webViewDidFinishLoad(WebView&) override { done = true; }
            void didFailLoadWithError(WebView&, const platform::Error&) override { done = true; }
            bool done = false;
        };
        auto done = std::make_shared<Done>();
        web->setDelegate(done);
        web->loadRequest(Url::fileUrl((folder / "article.html").string()).absoluteString());
        std::vector<double> times;
        int over = 0;
        double top = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 1; !done->done && frame < 60 * 30; ++frame) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(frame / 60.0));
            const double ms = millisecondsOf(
                [&] {
                    RunLoop::main().runFor(0);
                    web->layoutIfNeeded();
                    top = std::min(top + 8, std::max(0.0, web->documentSize().height - kScreen.height));
                    web->scrollView()->setContentOffset({0, top});
                    Compositor::renderView(*web, kScale);
                },
                1);
            times.push_back(ms);
            over += ms > 1000.0 / 60;
        }
        std::printf("  %-46s %3zu frames, median %6.2f ms, worst %6.2f ms, over budget %2d = %4.1f %%\n",
                    "through the page helper", times.size(), median(times),
                    times.empty() ? 0 : *std::max_element(times.begin(), times.end()), over,
                    100.0 * over / std::max<std::size_t>(1, times.size()));
    }
    std::filesystem::remove_all(folder);
}

void BM_AboutLayout(benchmark::State& state) {
    HtmlDocument page(aboutPage(), "file:///bundle/");
    givePictures(page);
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(page.layout(kScreen.width - (++round % 2), kScreen.height));
}
BENCHMARK(BM_AboutLayout)->Unit(benchmark::kMillisecond);

void BM_ArticleRelayout(benchmark::State& state) {
    HtmlDocument page(articlePage(), "file:///bundle/");
    page.layout(kScreen.width, kScreen.height);
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(page.layout(kScreen.width - (++round % 2), kScreen.height));
}
BENCHMARK(BM_ArticleRelayout)->Unit(benchmark::kMillisecond);

void BM_ArticleDrawScreen(benchmark::State& state) {
    HtmlDocument page(articlePage(), "file:///bundle/");
    page.layout(kScreen.width, kScreen.height);
    Context context(kScreen, kScale);
    for (auto _ : state)
        page.draw(context, Rect::make(0, 0, kScreen.width, kScreen.height));
}
BENCHMARK(BM_ArticleDrawScreen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    report("about", aboutPage());
    report("article", articlePage());
    reportPictures();
    reportScrolling();
    reportScrollingThroughHelper();
    reportOrdinaryPages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
