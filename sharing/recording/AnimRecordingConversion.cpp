// The video conversion of a finished recording: the entry, its progress and the AVI path. The
// H.264 path is in AnimRecordingMp4.cpp.

#include "sharing/recording/AnimRecording.h"

#include "sharing/recording/AnimRecordingDelegate.h"
#include "sharing/recording/VideoFrameComposer.h"

#include "scene/animation/SoundAnimation.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "shell/foundation/QZUtils.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using platform::FileSystem;

namespace {

// Runs a conversion on the calling thread: the entry claims the status, empties the work folders,
// hands the frames and picture size to the MP4 or AVI writer, and turns the writer's answer into
// the final status. The AVI writer alternates blocks of sound with composed JPEG frames, then
// renames the closed file into place. Progress leaves through the main thread, as a delegate call
// that blocks the conversion and as a notification that does not.
constexpr const char* kPartialVideoName = ".AR_Video.partial";

// The conversion yields to everything else: as low as a thread may lower itself.
void lowerThreadPriority() {
    if (platform::RunLoop::isMainThread())
        return;
    // On Linux, setpriority with a thread id changes that thread alone, and 19 is the weakest nice
    // value. It stays in force after the conversion, which is why the main thread is left out
    // above.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, tid, 19);
}

} // namespace

platform::Size AnimRecording::videoFrameSize() const {
    // Pads ignore recordingAspectRatio_; it matters only for an MP4 made on another device.
    const auto device = platform::DeviceProfile::current();
    const bool pad = device.userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    if (!isFFmpegVideo_)
        return pad ? platform::Size{270, 360} : platform::Size{240, 360};
    if (pad)
        return {480, 640};
    switch (recordingAspectRatio_) {
    case 1:
        return {320, 480};
    case 2:
        return {384, 568};
    default:
        return QZUtils::isRetinaDisplay() ? platform::Size{320, 512} : platform::Size{320, 480};
    }
}

void AnimRecording::postNotification(const std::string& name, platform::Dictionary userInfo) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// The message is sent later, so the lambda owns its own name and dictionary; it is mutable so that
// the dictionary can be moved out again.
void AnimRecording::postNotificationOnMainThread(const std::string& name, platform::Dictionary userInfo) {
    platform::RunLoop::main().post(
        [name, userInfo = std::move(userInfo)]() mutable { postNotification(name, std::move(userInfo)); });
}

void AnimRecording::updateProgress(int frame) {
    // Zero frames would divide by zero below, so an empty recording reports no progress at all.
    const int count = progressFrameCount_;
    if (count <= 0)
        return;
    // Maps the frame into this stage's share of the bar: with base 0.5, factor 0.5 and 200 frames,
    // frame 50 gives 0.5 + 0.5 * 0.25 = 0.625. Both min calls keep the result from passing 1.
    const float p = std::min(1.0f, progressBarBase_ + progressBarCurrentFactor_ *
                                                          std::min(1.0f, float(frame) / float(count)));
    // A cancelled conversion (the program quitting among others) no longer waits for the main
    // thread, which may have stopped.
    if (auto target = delegate(); target && !cancelVideoConversion_) {
        // The conversion waits for the delegate, on the main thread.
        platform::RunLoop::main().postAndWait([target, p] { target->updateConvertProgress(p); });
    }
    platform::Dictionary info;
    info.set(kConvertVideoProgressVal, double(p));
    postNotificationOnMainThread(kConvertVideoProgress, std::move(info));
}

int AnimRecording::addAudioToMJPEG(int index, avi_writer* avi, const avi_audio_format& format,
                                   int imgFramesCount) const {
    const int count = imgFramesCount * kSamplesPerFrame;
    std::lock_guard lock(lock_);
    // All or nothing: a remainder shorter than the block is not written. With blocks of 1000 and
    // 2500 samples recorded, the third call finds 500 left and returns 0, so the caller's index
    // stays at 2000.
    if (index < 0 || currentAudioFrame_ - index < count)
        return 0;
    // The size is in bytes: 16-bit mono gives 2 * count. The lock is still held because
    // avi_add_audio reads straight from audioBuffer_.
    avi_add_audio(avi, audioBuffer_.data() + index, format.bits / 8 * count * format.channels);
    return count;
}

void AnimRecording::writeFilesForVideoEncoding(const std::shared_ptr<AnimRecordingDelegate>& delegate) {
    // Done ahead of the early returns, so even a call that converts nothing clears the poster path
    // and posts the start notification.
    setProcessedPosterImagePath(std::nullopt);
    lowerThreadPriority();
    postNotificationOnMainThread(kConvertVideoStart);
    if (isVideoProcessed_)
        return;
    // Of several simultaneous callers one wins the exchange; a loser sees the status changed and
    // leaves. A failed status does not block a new attempt.
    int idle = videoConvertStatus_;
    if (idle == kConvertRunning || !videoConvertStatus_.compare_exchange_strong(idle, kConvertRunning))
        return;
    // Waited for by the main loop's idle runs, so scripts and tests see the conversion through.
    auto activity = platform::BackgroundActivity::begin();
    setProgressBar(0, 1);
    setDelegate(delegate);

    // This also deletes the video of an earlier run, since videoRecordingPath lies in the same
    // folder.
    FileSystem::removeItem(documentsPathAR());
    FileSystem::createDirectories(documentsPathAR());
    FileSystem::createDirectories(layersPathAR());
    const auto frames = imagePaths();
    setImageFinalPaths({});
    const platform::Size size = videoFrameSize();
    // Must be set before updateProgress, which divides by it.
    progressFrameCount_ = int(frames.size());
    updateProgress(0);

    const bool written = isFFmpegVideo_ ? writeMp4File(frames, size) : writeAviFile(frames, size);

    setImageFinalPaths({});
    // Cancelling overrides a successful write, so the status is failed even when the writer
    // returned true.
    if (!written || cancelVideoConversion_) {
        isVideoProcessed_ = false;
        videoConvertStatus_ = kConvertFailed;
    } else {
        isVideoProcessed_ = true;
        videoConvertStatus_ = kConvertDone;
    }
    deleteLayersDir();
}

bool AnimRecording::writeAviFile(const std::vector<AnimLayeredImage>& frames, platform::Size size) {
    // Written under a temporary name and renamed once closed whole: the flows test for the file,
    // so a half-written video is never taken for a finished one.
    const std::string temporary = documentsPathAR(std::string(kPartialVideoName));
    // One channel of 16 bits matches audioBuffer_, whose samples go into the file unconverted.
    const avi_audio_format format{1, 16, kAudioRate};
    avi_writer* avi = avi_open(temporary, int(size.width), int(size.height), "MJPG", kFramesPerSecond, &format);
    if (!avi) {
        platform::Log::error("cannot create the video file " + temporary);
        return false;
    }
    bool complete = true;
    bool broken = false;
    int audioIndex = 0;
    // Starting at zero puts a block of sound ahead of the first picture. At 10 frames per second,
    // sound would go in before frames 0, 10, 20 and so on.
    int countdown = 0;
    std::vector<std::string> finalPaths;
    finalPaths.reserve(frames.size() + 50);
    VideoFrameComposer composer(SoundAnimation::isRetinaAnimationGraphics() ? 2 : 1);
    for (std::size_t i = 0; i < frames.size() && !broken; ++i) {
        if (countdown < 1) {
            audioIndex += addAudioToMJPEG(audioIndex, avi, format, kFramesPerSecond);
            countdown = kFramesPerSecond;
        }
        platform::Data data;
        const auto path = jpgDataForLayeredImage(frames[i], size, int(i), &data, &composer);
        if (path)
            finalPaths.push_back(*path);
        if (path && !data.empty())
            avi_add_video_frame(avi, data.data(), int(data.size()));
        else
            complete = false; // the frame is left out; the others go on
        // A failed file ends the loop, whereas a frame that could not be composed only clears
        // complete.
        broken = avi->file.failed;
        if (i % kFramesPerSecond == 0)
            updateProgress(int(i));
        countdown -= 1;
    }
    setImageFinalPaths(std::move(finalPaths));
    // avi_close stands first so that it runs for a broken file too.
    const bool whole = avi_close(avi) && !broken;
    // Publishing comes before the test of complete: a video lacking some frames still gets its
    // final name, but the conversion counts as failed.
    return publishVideoFile(temporary, whole) && complete;
}

bool AnimRecording::publishVideoFile(const std::string& temporary, bool whole) {
    std::error_code ec;
    if (whole) {
        // Both names are in one folder, so the rename replaces the target in a single step and no
        // reader meets a partial file.
        std::filesystem::rename(temporary, videoRecordingPath(), ec);
        if (!ec) {
            setProcessedVideoPath(videoRecordingPath());
            return true;
        }
    }
    platform::Log::error("cannot write the video file " + temporary);
    // Reached after a broken write or a failed rename. Passing ec keeps remove from throwing.
    std::filesystem::remove(temporary, ec);
    return false;
}
