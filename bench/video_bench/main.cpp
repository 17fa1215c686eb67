// The H.264 export of two recordings, each measured three ways, in rounds that run them in turn
// (whole, writer, command line, whole, ...) so a busy machine slows all alike:
//   - the longest synthetic recording (a 45-s video: 450 frames of grained colours changing every
//     0.5 s, an overlay on every other frame, the click soundtrack, then 30 end-card frames);
//   - one shaped as the app's: the bundle's own animation frames (JPEG, 640 x 1024) in turn as the
//     base, changing on four frames of five, no overlay, a 15-s soundtrack, the bundle's end card.
// The three ways:
//   - our whole conversion (compositing, resizing, encoding, muxing): wall and CPU time;
//   - our writer alone, fed the same frames already composed (read from frames.raw);
//   - the ffmpeg command line on those frames, dumped once as raw BGR0, and the same WAVE, with
//     the writer's libx264 preset.
// Then each one's minimum and median, the size of the files and the PSNR of each against
// frames.raw in RGB (ffmpeg's psnr filter), and the ratios ours / command line of the minima and
// the medians. Goals, read from the printout: the whole conversion within 1.1 x the command line's
// wall and CPU time (wall in a quiet run: the conversion runs at the lowest priority, the command
// line at the normal one), the size within 15 %, the PSNR within 0.5 dB.
// The synthetic recording's base images are JPEG files, as the scene's animation frames are; `png`
// makes them PNG files, whose decoding costs the conversion several times more.
// `video_bench [ROUNDS] [PRESET] [jpg|png]` (3 rounds; PRESET sets the writer alone's and the
// command line's preset, for choosing one). Prints, never fails.

#include "bench/common/PairedRounds.h"
#include "tests/tools/common/SyntheticRecording.h"

#include "sharing/recording/AnimRecording.h"
#include "sharing/recording/QZVideoConverter.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Archive7z.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "platform/testing/ManualClockScope.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 512;
// 44.3 s of recording make 450 output frames (45 s of video).
constexpr double kRecordingSeconds = 44.3;
// The app-shaped recording: its length, and the bundle's animations it cycles through.
constexpr double kAppRecordingSeconds = 15;
const char* const kAppAnimations[] = {"tuftinTalkD", "tuftinPokeD", "tuftinMovesTipsD", "tuftinBlinksD"};

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double childCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// ffmpeg's average PSNR of a video against the raw frames, both in RGB (as the pictures are seen);
// -1 when it cannot tell.
double psnr(const std::string& video, const std::string& raw) {
    const std::string out =
        run("ffmpeg -hide_banner -i " + quoted(video) + " -f rawvideo -pix_fmt bgr0 -s " +
            std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -r 10 -i " + quoted(raw) +
            " -lavfi \"[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr\" -f null - 2>&1");
    const auto at = out.find("average:");
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 8);
}

// Every final frame composed as the conversion does it, appended to raw as BGR0.
bool dumpFrames(const std::vector<AnimLayeredImage>& frames, const std::string& raw) {
    std::ofstream out(raw, std::ios::binary);
    for (const auto& frame : frames) {
        auto image = frame.hasLayers() ? AnimRecording::mergeLayers(frame)
                                       : platform::Image::fromFile(frame.baseImagePath().value_or(""));
        if (!image)
            return false;
        if (image->pixelWidth() != kWidth || image->pixelHeight() != kHeight)
            image = image->resized(kWidth, kHeight, platform::Interpolation::medium);
        const auto pixels = QZVideoConverter::pixelBufferFromCGImage(image, {kWidth, kHeight});
        out.write(reinterpret_cast<const char*>(pixels->pixels()), std::streamsize(kWidth) * kHeight * 4);
    }
    return bool(out);
}

// Our writer alone: the raw frames and the WAVE, interleaved as the conversion feeds them.
bool writeAlone(const std::string& raw, const std::string& wave, const std::string& output, int frames,
                const std::string& preset) {
    platform::AssetReader reader(wave);
    auto writer = platform::AssetWriter::create(output);
    writer->setShouldOptimizeForNetworkUse(true);
    writer->addVideoInput({kWidth, kHeight, 1024000, 10, preset});
    writer->addAudioInput({44100, 1, 0});
    if (!reader.startReading() || !writer->startWriting())
        return false;
    std::ifstream in(raw, std::ios::binary);
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    const auto feed = [&](bool all) {
        while (writer->isAudioReadyForMoreMediaData() && (all || !writer->isVideoReadyForMoreMediaData())) {
            auto buffer = reader.copyNextSampleBuffer();
            if (!buffer) {
                writer->markAudioFinished();
                break;
            }
            writer->appendAudioSamples(buffer->samples.data(), buffer->frames());
        }
    };
    for (int k = 0; k < frames; ++k) {
        if (!in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size())))
            return false;
        feed(false);
        if (!writer->appendPixelBuffer(pixels.data(), kWidth * 4, k / 10.0))
            return false;
    }
    writer->markVideoFinished();
    feed(true);
    writer->markAudioFinished();
    return writer->finishWriting();
}

// The processors this process may run on (taskset narrows them); the encoders size their
// thread pools from them.
int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
}

double fileMegabytes(const std::string& path) {
    return double(platform::FileSystem::fileSize(path).value_or(0)) / 1e6;
}

// Wall and CPU seconds of one run of each way, round by round.
struct Times {
    std::vector<double> wall, cpu;
    void add(double w, double c) {
        wall.push_back(w);
        cpu.push_back(c);
    }
};

void printTimes(const char* name, const Times& times, const std::string& file, double psnrDb, const char* note) {
    using bench::PairedRounds;
    std::printf("%-22s %6.2f %6.2f %6.2f %6.2f %9.3f %8.2f   %s\n", name, PairedRounds::minimum(times.wall),
                PairedRounds::median(times.wall), PairedRounds::minimum(times.cpu), PairedRounds::median(times.cpu),
                fileMegabytes(file), psnrDb, note);
}

void printRatio(const char* name, const std::vector<double>& ours, const std::vector<double>& theirs) {
    using bench::PairedRounds;
    std::printf("  %-30s min %.2f, median %.2f\n", name,
                PairedRounds::ratio(PairedRounds::minimum(ours), PairedRounds::minimum(theirs)),
                PairedRounds::ratio(PairedRounds::median(ours), PairedRounds::median(theirs)));
}

// The bundle's phone animations (frames and end card) extracted into folder: the frames of
// kAppAnimations in order, and the end card; nothing when the archive cannot be read.
struct BundleFrames {
    std::vector<std::string> frames;
    std::optional<std::string> endCard;
};
BundleFrames extractBundleFrames(const std::string& folder) {
    BundleFrames out;
    auto archive = platform::Archive7z::open(std::string(TUFTIN_BUNDLE_DIR) + "/AnimationsTuftin.7z");
    platform::Archive7z::Entry entry;
    std::vector<std::string> extracted;
    while (archive && archive->nextEntry(entry)) {
        if (entry.kind != platform::Archive7z::EntryKind::File || !entry.name ||
            !entry.name->ends_with(".jpg"))
            continue;
        const auto slash = entry.name->find('/');
        const std::string animation = entry.name->substr(0, slash);
        const bool wanted = animation == "video_ending" ||
                            std::find(std::begin(kAppAnimations), std::end(kAppAnimations), animation) !=
                                std::end(kAppAnimations);
        if (!wanted || slash == std::string::npos)
            continue;
        platform::FileSystem::createDirectories(folder + "/" + animation);
        const std::string path = folder + "/" + *entry.name;
        if (archive->extractEntry(path) != platform::Archive7z::Status::Ok)
            return {};
        extracted.push_back(*entry.name);
    }
    std::sort(extracted.begin(), extracted.end());
    for (const char* animation : kAppAnimations)
        for (const auto& name : extracted)
            if (name.starts_with(std::string(animation) + "/"))
                out.frames.push_back(folder + "/" + name);
    for (const auto& name : extracted)
        if (name.starts_with("video_ending/"))
            out.endCard = folder + "/" + name;
    return out;
}

// One recording's three ways, round after round, and what they made.
struct Measured {
    std::string title;
    int recorded = 0;
    Times whole, writer, line;
    std::string ours, alone, reference;
    double oursPsnr = -1, alonePsnr = -1, refPsnr = -1;
    int status = 0;
    bool aloneOk = true, lineOk = true, made = false;
};

// Converts the recording the shared recorder holds, `rounds` times each way; files go to folder.
Measured measure(const std::string& title, const std::string& folder, int rounds, const std::string& preset) {
    Measured m;
    m.title = title;
    auto recording = AnimRecording::sharedRecording();
    std::vector<AnimLayeredImage> frames = recording->imagePaths();
    m.recorded = int(frames.size());
    if (const auto ending = recording->videoEndingFrame()) {
        AnimLayeredImage card;
        card.setBaseImagePath(*ending);
        frames.insert(frames.end(), 30, card);
    }
    platform::FileSystem::createDirectories(folder);
    const std::string wave = folder + "/AR_Audio.wav", raw = folder + "/frames.raw",
                      reference = folder + "/ref.mp4";
    m.ours = folder + "/ours.mp4", m.alone = folder + "/alone.mp4", m.reference = reference;
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -s 320x512 -r 10 -i " +
                                quoted(raw) + " -i " + quoted(wave) + " -c:v libx264 -preset " +
                                quoted(preset) +
                                " -profile:v baseline -level:v 3.0 -b:v 1024k -pix_fmt yuv420p -c:a aac "
                                "-b:a 128k -ac 1 -ar 44100 -movflags +faststart " +
                                quoted(reference);
    for (int round = 0; round < rounds; ++round) {
        recording->setIsVideoProcessed(false);
        const double wall0 = now(), cpu0 = cpuSeconds();
        tools::runConversion(recording, nullptr);
        m.whole.add(now() - wall0, cpuSeconds() - cpu0);
        m.status = recording->videoConvertStatus();
        if (round == 0) {
            std::filesystem::copy_file(recording->videoRecordingPath(), m.ours);
            std::filesystem::copy_file(AnimRecording::documentsPathAR(std::string("AR_Audio.wav")), wave);
            if (!dumpFrames(frames, raw)) {
                std::printf("video_bench: cannot compose the frames of %s\n", title.c_str());
                return m;
            }
        }
        const double aloneWall0 = now(), aloneCpu0 = cpuSeconds();
        m.aloneOk = writeAlone(raw, wave, m.alone, int(frames.size()), preset) && m.aloneOk;
        m.writer.add(now() - aloneWall0, cpuSeconds() - aloneCpu0);
        const double refWall0 = now(), refCpu0 = childCpuSeconds();
        m.lineOk = std::system(command.c_str()) == 0 && m.lineOk;
        m.line.add(now() - refWall0, childCpuSeconds() - refCpu0);
    }
    m.oursPsnr = psnr(m.ours, raw), m.alonePsnr = psnr(m.alone, raw), m.refPsnr = psnr(m.reference, raw);
    m.made = true;
    return m;
}

void print(const Measured& m) {
    std::printf("\n%s: %d recorded frames + 30 end-card frames\n", m.title.c_str(), m.recorded);
    if (!m.made)
        return;
    std::printf("%-22s %6s %6s %6s %6s %9s %8s\n", "", "wall s", "median", "cpu s", "median", "size MB", "PSNR dB");
    char statusNote[32];
    std::snprintf(statusNote, sizeof statusNote, "status %d", m.status);
    printTimes("our whole conversion", m.whole, m.ours, m.oursPsnr, statusNote);
    printTimes("our writer alone", m.writer, m.alone, m.alonePsnr, m.aloneOk ? "ok" : "FAILED");
    printTimes("ffmpeg command line", m.line, m.reference, m.refPsnr, m.lineOk ? "ok" : "FAILED");
    std::printf("ratios ours / command line (of the minima, of the medians):\n");
    printRatio("whole conversion, wall", m.whole.wall, m.line.wall);
    printRatio("whole conversion, cpu", m.whole.cpu, m.line.cpu);
    printRatio("writer alone, wall", m.writer.wall, m.line.wall);
    printRatio("writer alone, cpu", m.writer.cpu, m.line.cpu);
    std::printf(
        "  size %.3f; RGB PSNR difference writer - command line %+.2f dB, whole - command line %+.2f dB\n",
        fileMegabytes(m.alone) / std::max(1e-9, fileMegabytes(m.reference)), m.alonePsnr - m.refPsnr,
        m.oursPsnr - m.refPsnr);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string preset = argc > 2 ? argv[2] : platform::AssetWriter::kDefaultPreset;
    const bool pngBases = argc > 3 && std::string(argv[3]) == "png";
    platform::ManualClockScope clockScope;
    char pattern[] = "/tmp/tuftin-video-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::printf("video_bench: cannot make a scratch folder\n");
        return 0;
    }
    const std::string home = pattern;
    platform::Sandbox::setHome(home);
    platform::DeviceProfile device(platform::DeviceProfile::Kind::RetinaPhone4Inch);
    platform::DeviceProfile::setCurrent(device);
    std::printf(
        "video_bench: at %dx%d on %d processors, preset %s, %d rounds (libx264 in both sizes its threads "
        "from the processors; run under taskset -c 0,1 for 2 cores)\n",
        kWidth, kHeight, usableProcessors(), preset.c_str(), rounds);

    tools::SyntheticOptions options;
    options.seconds = kRecordingSeconds;
    options.overlayEveryOtherFrame = true;
    options.jpegBases = !pngBases;
    tools::buildSyntheticRecording(*AnimRecording::sharedRecording(), clockScope.clock(), home + "/tmp",
                                   options);
    const Measured synthetic =
        measure(std::string("synthetic recording (") + (pngBases ? "PNG" : "JPEG") + " bases, overlay)",
                home + "/synthetic", rounds, preset);

    Measured appShaped;
    appShaped.title = "app-shaped recording (the bundle's JPEG frames, no overlay)";
    const auto bundle = extractBundleFrames(home + "/bundle-frames");
    AnimRecording::releaseSharedRecording();
    if (tools::buildFrameCycleRecording(*AnimRecording::sharedRecording(), clockScope.clock(), bundle.frames,
                                        kAppRecordingSeconds, bundle.endCard))
        appShaped = measure(appShaped.title, home + "/app", rounds, preset);
    else
        std::printf("video_bench: no animation frames in the bundle %s\n", TUFTIN_BUNDLE_DIR);

    print(synthetic);
    print(appShaped);
    std::printf("\nRGB PSNR and times against the command line, both recordings:\n");
    for (const Measured* m : {&synthetic, static_cast<const Measured*>(&appShaped)}) {
        if (!m->made)
            continue;
        using bench::PairedRounds;
        std::printf(
            "  %-60s wall %.2f, cpu %.2f (medians), PSNR %+.2f dB (%.2f against %.2f)\n", m->title.c_str(),
            PairedRounds::ratio(PairedRounds::median(m->whole.wall), PairedRounds::median(m->line.wall)),
            PairedRounds::ratio(PairedRounds::median(m->whole.cpu), PairedRounds::median(m->line.cpu)),
            m->oursPsnr - m->refPsnr, m->oursPsnr, m->refPsnr);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
