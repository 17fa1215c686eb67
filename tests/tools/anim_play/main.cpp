// anim_play [--folder DIR | --frames N] [--repeat K] [--stall T:D] [--log steps.csv]
//
// Plays a folder of frames (or N generated ones) as a frame animation on the manual clock while a
// performance recording runs. --stall holds the main run loop D seconds at T, as a busy main
// thread would. Prints one line per frame step (index, shown or skipped, the time handed to the
// recorder) and a summary "steps S shown H recorded R". Bad input: one error line, exit status 2.

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ToolArguments.h"
#include "scene/animation/AnimationImageTarget.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/animation/SoundAnimationDelegate.h"
#include "sharing/recording/AnimRecording.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using platform::testing::parseNumber;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "anim_play: %s\n", message.c_str());
    return 2;
}

struct Options {
    std::string folder;
    int frames = 0;
    int repeat = 1;
    double stallAt = -1;
    double stallFor = 0;
    std::string log;
};

// Answers an error text, empty when the arguments are fine.
std::string parse(int argc, char** argv, Options& o) {
    const std::string usage = "(usage: [--folder DIR | --frames N] [--repeat K] [--stall T:D] [--log steps.csv])";
    platform::testing::ToolArguments args(argc, argv);
    std::string v;
    while (args.next()) {
        if (args.option("--folder", v)) {
            o.folder = v;
        } else if (args.option("--frames", v)) {
            if (!parseNumber(v, o.frames) || o.frames < 1)
                return "--frames takes a count of at least 1, not " + v;
        } else if (args.option("--repeat", v)) {
            if (!parseNumber(v, o.repeat) || o.repeat < 1)
                return "--repeat takes a count of at least 1, not " + v;
        } else if (args.option("--stall", v)) {
            const auto colon = v.find(':');
            if (colon == std::string::npos || !parseNumber(v.substr(0, colon), o.stallAt) ||
                !parseNumber(v.substr(colon + 1), o.stallFor) || o.stallAt < 0 || o.stallFor < 0)
                return "--stall takes T:D, seconds from the start and seconds held, not " + v;
        } else if (args.option("--log", v)) {
            o.log = v;
        } else {
            return "unexpected argument " + args.current() + " " + usage;
        }
    }
    if (o.folder.empty() == (o.frames == 0))
        return "give either --folder DIR or --frames N " + usage;
    return {};
}

bool hasExtension(const std::string& name, const std::string& extension) {
    return name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// The frame files of a folder in name order: its PNG files, or else its JPEG files.
std::vector<std::string> framesIn(const std::string& folder) {
    std::vector<std::string> png, jpg;
    for (const auto& name : platform::FileSystem::contentsOfDirectory(folder)) {
        if (hasExtension(name, ".png"))
            png.push_back(folder + "/" + name);
        else if (hasExtension(name, ".jpg"))
            jpg.push_back(folder + "/" + name);
    }
    return png.empty() ? jpg : png;
}

// N small frames of different widths.
std::string makeFrames(const std::string& folder, int count) {
    platform::FileSystem::createDirectories(folder);
    for (int k = 0; k < count; ++k) {
        auto image = platform::Image::filled(k % 64 + 1, 4, platform::Color{0.9, 0.5, 0.1, 1});
        char name[32];
        std::snprintf(name, sizeof name, "%04d.png", k);
        const auto bytes = image->encodePng();
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return folder;
}

// The image view stand-in: counts the frames it was given.
class CountingView : public platform::Object, public AnimationImageTarget {
public:
    void setAnimationImage(std::shared_ptr<platform::Image>) override { ++shown; }
    platform::Point animationFrameOrigin() const override { return {}; }
    int shown = 0;
};

class Owner : public platform::Object, public SoundAnimationDelegate {
public:
    bool animationDidFinish(const std::shared_ptr<SoundAnimation>&) override {
        finished = true;
        return true;
    }
    bool finished = false;
};

struct StepLine {
    int step;
    int index;
    bool shown;
    double time;
};

// Notes the index each step takes and, when the step reaches the recorder, the line to print.
class PlayedAnimation : public SoundAnimation {
public:
    SoundEntry nextFramePath() override {
        takenIndex_ = currentFrame_;
        return SoundAnimation::nextFramePath();
    }
    void addNewAnimationRecordingImage(const std::string& path) override {
        SoundAnimation::addNewAnimationRecordingImage(path);
        const auto timeline = AnimRecording::sharedRecording()->timeline(AnimRecording::kBaseLayer);
        const int shownNow = view ? view->shown : 0;
        lines.push_back({animationFrameCount_ - 1, takenIndex_, shownNow != shownBefore_,
                         timeline.empty() ? 0 : timeline.back().time});
        shownBefore_ = shownNow;
    }

    std::shared_ptr<CountingView> view;
    std::vector<StepLine> lines;

private:
    int takenIndex_ = 0;
    int shownBefore_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto error = parse(argc, argv, options); !error.empty())
        return fail(error);
    if (!options.folder.empty() && !platform::FileSystem::isDirectory(options.folder))
        return fail("no such folder: " + options.folder);

    platform::testing::ScratchFolder scratch;
    platform::Sandbox::setHome(scratch.file("home"));
    platform::ManualClockScope clockScope;
    AnimRecording::installAsSceneRecorder();

    const std::string folder = options.folder.empty() ? makeFrames(scratch.file("frames"), options.frames) : options.folder;
    const auto frames = framesIn(folder);
    if (frames.empty())
        return fail("no png or jpg frames in " + folder);

    auto animation = SoundAnimation::initWithFolder<PlayedAnimation>(
        std::filesystem::path(folder).filename().string(), std::nullopt, hasExtension(frames[0], ".png"), false);
    animation->setImages(frames);
    animation->setRepeatCount(options.repeat);
    auto owner = std::make_shared<Owner>();
    animation->setDelegate(owner);
    auto view = std::make_shared<CountingView>();
    animation->view = view;

    auto& loop = platform::RunLoop::main();
    auto stallTarget = std::make_shared<platform::Object>();
    if (options.stallAt >= 0) {
        // Scheduled before the animation's timer, so at T it runs ahead of the tick due then.
        auto& clock = clockScope.clock();
        loop.performAfterDelay(stallTarget, options.stallAt, [&clock, d = options.stallFor] { clock.advance(d); });
    }
    auto recording = AnimRecording::sharedRecording();
    recording->startRecording();
    animation->play(view);
    const double playing = 0.1 * static_cast<double>(frames.size() * static_cast<std::size_t>(options.repeat));
    loop.runUntil([&] { return owner->finished; }, playing + options.stallFor + options.stallAt + 1);
    if (!owner->finished)
        return fail("the animation did not finish");

    std::ofstream log;
    if (!options.log.empty()) {
        log.open(options.log);
        if (!log)
            return fail("cannot write " + options.log);
        log << "step,index,shown,time\n";
    }
    for (const auto& line : animation->lines) {
        std::printf("step %d index %d %s time %.3f\n", line.step, line.index, line.shown ? "shown" : "skipped", line.time);
        if (log.is_open())
            log << line.step << ',' << line.index << ',' << (line.shown ? 1 : 0) << ',' << line.time << '\n';
    }
    const auto recorded = recording->timeline(AnimRecording::kBaseLayer).size();
    std::printf("steps %d shown %d recorded %zu\n", animation->animationFrameCount(), view->shown, recorded);
    return 0;
}
