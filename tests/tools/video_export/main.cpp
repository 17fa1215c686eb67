// video_export --home H --device iphone|iphone5|ipad [--retina] --recording SECONDS [--no-h264]
//              [--no-end-card] [--cancel-after K] [--free-space BYTES]
//
// Records a synthetic performance through the recorder on the manual clock in the home H, then
// converts it on a thread while the main run loop is pumped, and prints the conversion's status,
// the video file and its frame count:
//
//   status 2
//   file H/Library/Caches/qzarc/AR_Video.avi
//   frames 50
//
//   --no-h264        the device has no video writer: the MJPEG AVI path
//   --no-end-card    no end card after the recording (H.264 path)
//   --cancel-after K cancels once the progress says K frames are written
//   --free-space B   the disk holds B more bytes when the conversion starts
//
// Bad arguments: one error line, exit status 2.

#include "tests/tools/common/SyntheticRecording.h"
#include "tests/tools/common/ToolArguments.h"

#include "sharing/recording/AnimRecording.h"
#include "sharing/recording/AnimRecordingDelegate.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/ManualClockScope.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
    return tools::failWith("video_export", message);
}

bool parseNumber(const std::string& text, double& out) {
    return tools::parseNumber(text, out) && std::isfinite(out);
}

struct Options {
    std::string home;
    std::string device = "iphone5";
    bool retina = false;
    double seconds = -1;
    bool h264 = true;
    bool endCard = true;
    double cancelAfter = -1;
    double freeSpace = -1;
};

std::string parse(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        auto value = [&] {
            if (i + 1 >= args.size())
                return false;
            v = args[++i];
            return true;
        };
        if (a == "--home" && value()) {
            o.home = v;
        } else if (a == "--device" && value()) {
            if (v != "iphone" && v != "iphone5" && v != "ipad")
                return "--device takes iphone, iphone5 or ipad, not " + v;
            o.device = v;
        } else if (a == "--retina") {
            o.retina = true;
        } else if (a == "--recording" && value()) {
            if (!parseNumber(v, o.seconds) || o.seconds < 0 || o.seconds > 120)
                return "--recording takes seconds from 0 to 120, not " + v;
        } else if (a == "--no-h264") {
            o.h264 = false;
        } else if (a == "--no-end-card") {
            o.endCard = false;
        } else if (a == "--cancel-after" && value()) {
            if (!parseNumber(v, o.cancelAfter) || o.cancelAfter < 0 || o.cancelAfter != std::floor(o.cancelAfter))
                return "--cancel-after takes a frame count, not " + v;
        } else if (a == "--free-space" && value()) {
            if (!parseNumber(v, o.freeSpace) || o.freeSpace < 0 || o.freeSpace != std::floor(o.freeSpace))
                return "--free-space takes a byte count, not " + v;
        } else {
            return "unknown or incomplete argument " + a +
                   " (usage: --home H --device iphone|iphone5|ipad [--retina] --recording SECONDS [--no-h264] "
                   "[--no-end-card] [--cancel-after K] [--free-space BYTES])";
        }
    }
    if (o.home.empty())
        return "--home is required";
    if (o.seconds < 0)
        return "--recording is required";
    return {};
}

// Cancels once the reported progress stands for the given frames.
class Canceller : public AnimRecordingDelegate {
public:
    bool updateConvertProgress(float progress) override {
        auto r = recording.lock();
        if (r && cancelAfter >= 0 && frames > 0) {
            const double written = (progress - r->progressBarBase()) / r->progressBarCurrentFactor() * frames;
            if (written + 1e-6 >= cancelAfter && r->progressBarCurrentFactor() < 1.0f + 1e-6f)
                r->setCancelVideoConversion(true);
        }
        return true;
    }
    std::weak_ptr<AnimRecording> recording;
    double cancelAfter = -1;
    int frames = 0;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string error = parse(std::vector<std::string>(argv + 1, argv + argc), options); !error.empty())
        return fail(error);

    platform::ManualClockScope clockScope;
    platform::Sandbox::setHome(options.home);
    AnimRecording::installAsSceneRecorder();
    using Kind = platform::DeviceProfile::Kind;
    Kind kind = Kind::RetinaPhone4Inch;
    if (options.device == "iphone")
        kind = options.retina ? Kind::RetinaPhone : Kind::Phone;
    else if (options.device == "ipad")
        kind = options.retina ? Kind::RetinaPad : Kind::Pad;
    platform::DeviceProfile device(kind);
    device.setOffers(platform::DeviceProfile::kH264Encoding, options.h264);
    platform::DeviceProfile::setCurrent(device);

    auto recording = AnimRecording::sharedRecording();
    tools::SyntheticOptions synthetic;
    synthetic.seconds = options.seconds;
    synthetic.endCard = options.endCard;
    const auto made = tools::buildSyntheticRecording(*recording, clockScope.clock(), options.home + "/tmp", synthetic);
    if (made.folder.empty())
        return fail("cannot write the synthetic images under " + options.home);

    auto delegate = std::make_shared<Canceller>();
    delegate->recording = recording;
    delegate->cancelAfter = options.cancelAfter;
    delegate->frames = int(recording->imagePaths().size());
    if (options.freeSpace >= 0) {
        platform::FileSystem::Faults faults;
        faults.freeSpace = std::uint64_t(options.freeSpace);
        platform::FileSystem::setFaults(faults);
    }
    if (!tools::runConversion(recording, delegate))
        return fail("the conversion did not end");
    platform::FileSystem::resetFaults();

    int frames = delegate->frames;
    if (recording->isFFmpegVideo() && recording->videoEndingFrame())
        frames += 30;
    std::printf("status %d\nfile %s\nframes %d\n", recording->videoConvertStatus(),
                recording->videoRecordingPath().c_str(), frames);
    return 0;
}
