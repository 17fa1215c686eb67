// The recorder's files: the soundtrack as a WAVE file (libsndfile writing through the
// file system's output stream), its AAC copy and the folders of a video conversion.

#include "sharing/recording/AnimRecording.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/CAXException.h"
#include "scene/audio/ConvertAudioUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileOutputStream.h"
#include "platform/foundation/files/FileSystem.h"

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <vector>

using platform::FileSystem;

namespace {

// Stores the recorded samples as a WAVE file and prepares the folder a video encoder reads from.
// writeWave gives libsndfile a set of callbacks over an output stream, and reports failure by
// throwing once its temporary file is gone. writeFilesForVideoEncodingFFMPEG catches that, then
// adds the optional AAC copy and numbered links to the frames, each step running only if the
// previous ones succeeded. The path helpers decide where all of this lives, and the two delete
// methods clear it.
constexpr const char* kConvertFolder = "qzarc";
constexpr const char* kLayersFolder = "qzarl";
constexpr const char* kAudioFileName = "AR_Audio.wav";
constexpr const char* kAacFileName = "AR_Audio.caf";

// libsndfile's I/O onto the stream; a failed write or seek is remembered, since libsndfile does
// not report the header it rewrites when it closes.
struct StreamIo {
    // Lives on writeWave's stack and reaches the callbacks as their user pointer, so it has to
    // outlive the SNDFILE handle.
    platform::FileOutputStream stream;
    bool failed = false;
};

sf_count_t ioLength(void* user) {
    return sf_count_t(static_cast<StreamIo*>(user)->stream.length());
}

// Turns the three seek modes into an absolute position: at position 100, SEEK_CUR with -20 goes to
// 80.
sf_count_t ioSeek(sf_count_t offset, int whence, void* user) {
    auto& io = *static_cast<StreamIo*>(user);
    sf_count_t to = offset;
    if (whence == SEEK_CUR)
        to += sf_count_t(io.stream.position());
    else if (whence == SEEK_END)
        to += sf_count_t(io.stream.length());
    // The sign is tested before the cast, which would turn -1 into a huge unsigned offset.
    if (to < 0 || !io.stream.seek(std::uint64_t(to))) {
        io.failed = true;
        return -1;
    }
    return to;
}

sf_count_t ioRead(void* bytes, sf_count_t count, void* user) {
    return sf_count_t(static_cast<StreamIo*>(user)->stream.read(bytes, std::size_t(count)));
}

sf_count_t ioWrite(const void* bytes, sf_count_t count, void* user) {
    auto& io = *static_cast<StreamIo*>(user);
    // After one failure every later write is refused, so the flag cannot be hidden by a write that
    // happens to succeed.
    if (io.failed || !io.stream.write(bytes, std::size_t(count))) {
        io.failed = true;
        return 0;
    }
    return count;
}

sf_count_t ioTell(void* user) {
    return sf_count_t(static_cast<StreamIo*>(user)->stream.position());
}

// "dir/a.wav" becomes "dir/.a.wav.partial". Staying in the same directory keeps the final rename
// within one file system.
std::string temporaryPathFor(const std::string& path) {
    const std::filesystem::path p(path);
    return (p.parent_path() / ("." + p.filename().string() + ".partial")).string();
}

} // namespace

// Without a name this is the folder itself. Nothing is created here; callers make the folder
// first.
std::string AnimRecording::documentsPathAR(const std::optional<std::string>& name) {
    const std::string folder = QZUtils::cachesPath(kConvertFolder);
    return name ? folder + "/" + *name : folder;
}

std::string AnimRecording::layersPathAR(const std::optional<std::string>& name) {
    const std::string folder = QZUtils::cachesPath(kLayersFolder);
    return name ? folder + "/" + *name : folder;
}

std::string AnimRecording::documentsPathAR_old(const std::optional<std::string>& name) {
    const std::string folder = QZUtils::documentsPath("AR");
    return name ? folder + "/" + *name : folder;
}

// The extension follows isFFmpegVideo_, so changing that flag after a conversion makes this point
// at a different file.
std::string AnimRecording::videoRecordingPath() const {
    return documentsPathAR(isFFmpegVideo_ ? "AR_Video.mp4" : "AR_Video.avi");
}

// Leaves the finished video alone, unlike deleteFilesForVideoEncoding, which removes its folder as
// well.
void AnimRecording::deleteLayersDir() {
    FileSystem::removeItem(layersPathAR());
}

void AnimRecording::deleteFilesForVideoEncoding() {
    FileSystem::removeItem(documentsPathAR());
    FileSystem::removeItem(layersPathAR());
}

void AnimRecording::writeSoundToWAVFileMono(const std::string& path, const platform::AudioStreamFormat& format) const {
    writeWave(path, format, 1);
}

void AnimRecording::writeSoundToWAVFile(const std::string& path, const platform::AudioStreamFormat& format) const {
    writeWave(path, format, 2);
}

void AnimRecording::writeWave(const std::string& path, const platform::AudioStreamFormat& format,
                              int channels) const {
    // Written under a temporary name and renamed once whole, so a failed write leaves no file.
    const std::string temporary = temporaryPathFor(path);
    StreamIo io;
    // Checked before the stream is opened, so a refused format leaves nothing on disk.
    if (!format.isLinearPcm() || format.bitsPerChannel != 16 || format.sampleRate <= 0)
        throw CAXException("AudioFileCreateWithURL failed", platform::kAudioFormatUnsupportedDataFormatError);
    if (!io.stream.open(temporary))
        throw CAXException("AudioFileCreateWithURL failed", platform::kAudioFileIOError);
    SF_INFO info{};
    info.samplerate = int(format.sampleRate);
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SF_VIRTUAL_IO virtualIo{ioLength, ioSeek, ioRead, ioWrite, ioTell};
    SNDFILE* file = sf_open_virtual(&virtualIo, SFM_WRITE, &info, &io);
    // Used on the failure paths up to the stream's close; the stream is closed before its file is
    // removed.
    const auto discard = [&] {
        io.stream.close();
        std::remove(temporary.c_str());
    };
    // Opening for writing can already send header bytes through ioWrite, so a valid handle may
    // come with a failed stream and still needs closing.
    if (!file || io.failed) {
        if (file)
            sf_close(file);
        discard();
        throw CAXException("AudioFileCreateWithURL failed", platform::kAudioFileIOError);
    }

    // Held until the method returns, so the frame count and the samples read below belong
    // together.
    std::lock_guard lock(lock_);
    const sf_count_t frames = currentAudioFrame_;
    sf_count_t written = 0;
    if (channels == 1) {
        written = sf_writef_short(file, audioBuffer_.data(), frames);
    } else {
        std::vector<std::int16_t> stereo(std::size_t(frames) * 2);
        // Both channels get the same sample: 5, 7 becomes 5, 5, 7, 7.
        for (sf_count_t i = 0; i < frames; ++i)
            stereo[std::size_t(2 * i)] = stereo[std::size_t(2 * i + 1)] = audioBuffer_[std::size_t(i)];
        // sf_writef_short counts frames, not single samples: 3 stereo frames are 6 values but
        // return 3, which makes the comparison with frames right for both layouts.
        written = sf_writef_short(file, stereo.data(), frames);
    }
    // Closing rewrites the header through the callbacks, so it must precede both the reading of
    // io.failed and the closing of the stream.
    const int closed = sf_close(file);
    const bool whole = written == frames && closed == 0 && !io.failed;
    if (!whole || !io.stream.close()) {
        discard();
        throw CAXException("AudioFileWrite failed", platform::kAudioFileIOError);
    }
    std::error_code ec;
    // The error_code form reports failure without throwing, leaving room to remove the temporary
    // file and throw a CAXException like the other failures.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw CAXException("AudioFileWrite failed", platform::kAudioFileIOError);
    }
}

bool AnimRecording::writeFilesForVideoEncodingFFMPEG(bool frames, bool aac) {
    const std::string folder = documentsPathAR();
    // Starting from an empty folder matters for the exists test below: a soundtrack from an
    // earlier run would otherwise pass for a new one.
    FileSystem::removeItem(folder);
    FileSystem::createDirectories(folder);
    const std::string wave = documentsPathAR(std::string(kAudioFileName));
    try {
        writeSoundToWAVFileMono(wave, AQPlayer::SetupPlaybackFormat());
    } catch (const CAXException& e) {
        // Reported here: the conversion that asked for the file ends as failed; the program runs on.
        e.Print();
        platform::Log::error(platform::format("soundtrack %s: %s (%s)", wave, e.operation(), e.FormatError()));
    }
    // Covers the caught exception too, because writeWave leaves no file under the final name when
    // it fails.
    bool failed = !FileSystem::exists(wave);
    if (!failed && aac && !ConvertAudioUtils::ConvertToAAC(wave, documentsPathAR(std::string(kAacFileName))))
        failed = true;
    if (!failed && frames) {
        // The list must have been filled by setImageFinalPaths beforehand; an empty one makes no
        // links and still succeeds.
        const auto paths = imageFinalPaths();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            char name[32];
            // Numbers are padded to at least four digits, so index 7 gives AR_0007.jpg and 10000
            // gives AR_10000.jpg. Even a 20-digit index fits in the 32 bytes.
            std::snprintf(name, sizeof name, "AR_%04zu.jpg", i);
            platform::Error error;
            if (!FileSystem::createSymbolicLink(documentsPathAR(std::string(name)), paths[i], &error)) {
                platform::Log::error("cannot link a video frame: " + error.localizedDescription());
                // One missing link would leave a gap in the numbering, so the first failure ends
                // the loop; links already made stay in the folder.
                failed = true;
                break;
            }
        }
    }
    return !failed;
}
