// The H.264 export of the longest recording (a 45-s video: 450 frames, an overlay on every other
// frame, the click soundtrack, then 30 end-card frames), measured three ways in one run:
//   - our whole conversion (compositing, resizing, encoding, muxing): wall and CPU time;
//   - our writer alone, fed the same frames already composed (read from frames.raw);
//   - the ffmpeg command line on those frames, dumped once as raw BGR0, and the same WAVE.
// Then the size of both files and the PSNR of each against frames.raw (ffmpeg's psnr filter),
// and the ratios ours / command line. Goals, read from the printout: the whole conversion within
// 1.1 x the command line's wall and CPU time (wall in a quiet run: the conversion runs at the
// lowest priority, the command line at the normal one), the size within 15 %, the PSNR within
// 0.5 dB. Prints, never fails.

#include "tests/tools/common/SyntheticRecording.h"

#include "sharing/recording/AnimRecording.h"
#include "sharing/recording/QZVideoConverter.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "platform/testing/ManualClockScope.h"

#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 512;
// 44.3 s of recording make 450 output frames (45 s of video).
constexpr double kRecordingSeconds = 44.3;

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

// ffmpeg's average PSNR of a video against the raw frames; -1 when it cannot tell.
double psnr(const std::string& video, const std::string& raw) {
    const std::string out = run("ffmpeg -hide_banner -i " + quoted(video) + " -f rawvideo -pix_fmt bgr0 -s " +
                                std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -r 10 -i " + quoted(raw) +
                                " -lavfi \"[0:v][1:v]psnr\" -f null - 2>&1");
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
bool writeAlone(const std::string& raw, const std::string& wave, const std::string& output, int frames) {
    platform::AssetReader reader(wave);
    auto writer = platform::AssetWriter::create(output);
    writer->setShouldOptimizeForNetworkUse(true);
    writer->addVideoInput({kWidth, kHeight, 1024000, 10});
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

} // namespace

int main() {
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

    auto recording = AnimRecording::sharedRecording();
    tools::SyntheticOptions options;
    options.seconds = kRecordingSeconds;
    options.overlayEveryOtherFrame = true;
    const auto made = tools::buildSyntheticRecording(*recording, clockScope.clock(), home + "/tmp", options);
    std::vector<AnimLayeredImage> frames = recording->imagePaths();
    const int recorded = int(frames.size());
    AnimLayeredImage card;
    card.setBaseImagePath(made.endCardPath);
    frames.insert(frames.end(), 30, card);

    const double wall0 = now(), cpu0 = cpuSeconds();
    tools::runConversion(recording, nullptr);
    const double wholeWall = now() - wall0, wholeCpu = cpuSeconds() - cpu0;
    const std::string ours = home + "/ours.mp4", wave = home + "/AR_Audio.wav";
    std::filesystem::copy_file(recording->videoRecordingPath(), ours);
    std::filesystem::copy_file(AnimRecording::documentsPathAR(std::string("AR_Audio.wav")), wave);
    const int status = recording->videoConvertStatus();

    const std::string raw = home + "/frames.raw";
    if (!dumpFrames(frames, raw)) {
        std::printf("video_bench: cannot compose the frames\n");
        return 0;
    }
    const std::string alone = home + "/alone.mp4";
    const double aloneWall0 = now(), aloneCpu0 = cpuSeconds();
    const bool aloneOk = writeAlone(raw, wave, alone, int(frames.size()));
    const double aloneWall = now() - aloneWall0, aloneCpu = cpuSeconds() - aloneCpu0;

    const std::string reference = home + "/ref.mp4";
    const double refWall0 = now(), refCpu0 = childCpuSeconds();
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -s 320x512 -r 10 -i " + quoted(raw) +
                                " -i " + quoted(wave) +
                                " -c:v libx264 -profile:v baseline -level:v 3.0 -b:v 1024k -pix_fmt yuv420p -c:a aac "
                                "-b:a 128k -ac 1 -ar 44100 -movflags +faststart " +
                                quoted(reference);
    const int refStatus = std::system(command.c_str());
    const double refWall = now() - refWall0, refCpu = childCpuSeconds() - refCpu0;

    const double oursPsnr = psnr(ours, raw), alonePsnr = psnr(alone, raw), refPsnr = psnr(reference, raw);
    std::printf("video_bench: %d recorded frames + 30 end-card frames at %dx%d on %d processors "
                "(libx264 in both sizes its threads from them; run under taskset -c 0,1 for 2 cores)\n",
                recorded, kWidth, kHeight, usableProcessors());
    std::printf("%-28s %9s %9s %9s %10s\n", "", "wall s", "cpu s", "size MB", "PSNR dB");
    std::printf("%-28s %9.2f %9.2f %9.3f %10.2f   status %d\n", "our whole conversion", wholeWall, wholeCpu,
                fileMegabytes(ours), oursPsnr, status);
    std::printf("%-28s %9.2f %9.2f %9.3f %10.2f   %s\n", "our writer alone", aloneWall, aloneCpu,
                fileMegabytes(alone), alonePsnr, aloneOk ? "ok" : "FAILED");
    std::printf("%-28s %9.2f %9.2f %9.3f %10.2f   %s\n", "ffmpeg command line", refWall, refCpu,
                fileMegabytes(reference), refPsnr, refStatus == 0 ? "ok" : "FAILED");
    std::printf("ratios ours / command line: writer wall %.2f, whole wall %.2f, whole cpu %.2f, size %.3f; "
                "PSNR difference %+.2f dB\n",
                aloneWall / refWall, wholeWall / refWall, wholeCpu / refCpu,
                fileMegabytes(alone) / fileMegabytes(reference), alonePsnr - refPsnr);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
