// Compositing cost of a typical scene on the largest screen: a retina tablet frame of 2048 x 1536
// pixels (1024 x 768 points at scale 2) with a full-screen JPEG background, 20 image draws
// (a large character frame, icons and stretchable panels) and 5 labels, two of them shadowed.
// Printed as milliseconds per frame and as a multiple of the 1/60 s frame budget. The same scene
// is drawn directly on a Context and as a view tree (a full-screen image view, 20 image views and
// 5 labels in a window) through the compositor.

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr Size kScreen{1024, 768};
constexpr double kScale = 2;

// A busy picture (gradient, stripes, circles) so the JPEG holds real detail.
Data backgroundJpeg() {
    Context cg(kScreen, kScale);
    cg.setFillLinearGradient({{0, Color::rgb255(90, 160, 230)}, {1, Color::rgb255(240, 220, 180)}}, {0, 0},
                             {0, kScreen.height});
    cg.fillRect(Rect{{0, 0}, kScreen});
    for (int i = 0; i < 60; ++i) {
        cg.setFillColor(Color::rgba((i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 0.35));
        cg.fillEllipse(Rect::make((i * 97) % 1000, (i * 53) % 740, 40 + i * 3, 40 + i * 2));
    }
    return cg.makeImage()->encodeJpeg(0.8);
}

std::shared_ptr<Image> sprite(Size points, Color color, double radius) {
    Context cg(points, kScale);
    cg.setFillColor(color);
    cg.beginPath();
    cg.addRoundedRect(Rect::make(2, 2, points.width - 4, points.height - 4), radius);
    cg.fillPath();
    cg.setStrokeColor(Color::white());
    cg.setLineWidth(3);
    cg.beginPath();
    cg.addRoundedRect(Rect::make(4, 4, points.width - 8, points.height - 8), radius);
    cg.strokePath();
    return cg.makeImage();
}

struct Scene {
    std::shared_ptr<Image> background;
    struct Draw {
        std::shared_ptr<Image> image;
        Rect rect;
    };
    std::vector<Draw> images;
    struct Label {
        std::string text;
        Rect rect;
        TextStyle style;
        bool shadow;
    };
    std::vector<Label> labels;

    Scene() {
        background = Image::decode(backgroundJpeg(), kScale);
        // The character: a large translucent frame, drawn at its own size.
        const auto character = sprite({420, 520}, Color::rgba(0.9, 0.6, 0.3, 0.95), 120);
        images.push_back({character, Rect{{300, 180}, character->size()}});
        // Icons along the edges, some drawn scaled.
        const auto icon = sprite({64, 64}, Color::rgba(0.2, 0.6, 0.9, 0.9), 16);
        for (int i = 0; i < 15; ++i) {
            const double size = i % 3 == 0 ? 80 : 64;
            images.push_back({icon, Rect::make(20 + (i % 8) * 120, i < 8 ? 20 : 670, size, size)});
        }
        // Stretchable panels and buttons.
        const auto panel = sprite({40, 40}, Color::rgba(0.1, 0.5, 0.2, 0.9), 12)->stretchable(19, 19);
        const Rect panels[] = {Rect::make(20, 200, 240, 60), Rect::make(20, 280, 240, 60),
                               Rect::make(760, 200, 240, 120), Rect::make(380, 110, 260, 56)};
        for (const Rect& r : panels)
            images.push_back({panel, r});

        TextStyle title;
        title.font = Font::withName("GROBOLD", 28);
        title.color = Color::white();
        title.alignment = TextAlignment::center;
        TextStyle body;
        body.font = Font::systemFont(16);
        body.color = Color::white();
        body.lineBreakMode = LineBreakMode::tailTruncation;
        labels = {
            {"Feed the kitten", Rect::make(380, 118, 260, 40), title, true},
            {"Coins: 12,450", Rect::make(20, 212, 240, 40), title, true},
            {"Tap the bowl to give your kitten a snack", Rect::make(28, 284, 224, 52), body, false},
            {"Level 12", Rect::make(760, 210, 240, 40), title, false},
            {"Wash, brush and dry the fur before the show starts", Rect::make(768, 250, 224, 64), body,
             false},
        };
    }

    void draw(Context& cg) const {
        cg.drawImage(*background, Rect{{0, 0}, kScreen});
        for (const Draw& d : images)
            cg.drawImage(*d.image, d.rect);
        for (const Label& label : labels) {
            cg.save();
            if (label.shadow)
                cg.setShadow({0, 1}, 3, Color::black().withAlpha(0.8));
            cg.drawText(label.text, label.rect, label.style);
            cg.restore();
        }
    }
};

void BM_ComposeRetinaTabletFrame(benchmark::State& state) {
    const Scene scene;
    Context cg(kScreen, kScale);
    for (auto _ : state) {
        scene.draw(cg);
        benchmark::DoNotOptimize(cg.pixels());
    }
}
BENCHMARK(BM_ComposeRetinaTabletFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scene as the app holds it: views in a window, drawn by the compositor into its kept canvas.
std::shared_ptr<Window> sceneWindow(const Scene& scene) {
    auto window = Window::create(Rect{{0, 0}, kScreen});
    auto background = ImageView::create(Rect{{0, 0}, kScreen});
    background->setImage(scene.background);
    window->addSubview(background);
    for (const auto& d : scene.images) {
        auto view = ImageView::create(d.rect);
        view->setImage(d.image);
        window->addSubview(view);
    }
    for (const auto& l : scene.labels) {
        auto label = Label::create(l.rect);
        label->setText(l.text);
        label->setFont(l.style.font);
        label->setTextColor(l.style.color);
        label->setTextAlignment(l.style.alignment);
        label->setLineBreakMode(l.style.lineBreakMode);
        label->setNumberOfLines(l.style.lineBreakMode == LineBreakMode::tailTruncation ? 2 : 1);
        if (l.shadow) {
            label->setShadowColor(Color::black().withAlpha(0.8));
            label->setShadowOffset({0, 1});
        }
        window->addSubview(label);
    }
    window->makeKeyAndVisible();
    return window;
}

void BM_ComposeViewTreeRetinaTabletFrame(benchmark::State& state) {
    const Scene scene;
    const auto window = sceneWindow(scene);
    Compositor compositor(window);
    for (auto _ : state)
        benchmark::DoNotOptimize(compositor.renderFrame(kScale));
}
BENCHMARK(BM_ComposeViewTreeRetinaTabletFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame on a new canvas rendered into an Image, as a view rendered to an image and the
// recorder's frames are: the canvas's words come back from the pool warm, and the image takes
// them over without a copy.
void BM_ComposeFrameToImage(benchmark::State& state) {
    const Scene scene;
    for (auto _ : state) {
        Context cg(kScreen, kScale);
        scene.draw(cg);
        benchmark::DoNotOptimize(cg.takeImage());
    }
}
BENCHMARK(BM_ComposeFrameToImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// A screenshot of the window: the view tree drawn into the compositor's kept canvas, copied out
// so that the canvas stays the presenter's.
void BM_SnapshotViewTreeFrame(benchmark::State& state) {
    const Scene scene;
    const auto window = sceneWindow(scene);
    Compositor compositor(window);
    for (auto _ : state) {
        window->noteDisplayChange(); // a new frame every time
        benchmark::DoNotOptimize(compositor.snapshot(kScale));
    }
}
BENCHMARK(BM_SnapshotViewTreeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a scene change costs before its first frame: decoding the full-screen background.
void BM_DecodeBackgroundJpeg(benchmark::State& state) {
    const Data jpeg = backgroundJpeg();
    for (auto _ : state)
        benchmark::DoNotOptimize(Image::decode(jpeg, kScale));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * jpeg.size()));
}
BENCHMARK(BM_DecodeBackgroundJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// After the usual table, each frame benchmark's figure in frame terms.
class FrameReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0 ||
                run.benchmark_name().find("Frame") == std::string::npos)
                continue;
            const double ms = run.real_accumulated_time / static_cast<double>(run.iterations) * 1000;
            char line[256];
            std::snprintf(line, sizeof line, "%s: %.2f ms per frame, %.2f x the 1/60 s budget\n",
                          run.benchmark_name().c_str(), ms, ms / (1000.0 / 60));
            summary_ += line;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n2048 x 1536 frame (JPEG background, 20 images, 5 labels)\n%s", summary_.c_str());
    }

private:
    std::string summary_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
