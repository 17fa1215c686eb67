/*
 * Moves sounds between files and in-memory vectors of 16-bit mono samples, leaving container and
 * format conversion to ExtAudioFile. Both directions open a file object, pass the samples through
 * it and end with dispose(), and the first failing status is returned at once. Such a status can
 * go to readErrorText for a short phrase.
 */
#include "platform/testing/media/TestAudioFiles.h"

#include "platform/audio/ExtAudioFile.h"

#include <memory>

namespace platform::testing {

// A failure part way leaves the rate and the blocks read so far in sound, so look at the status
// before using it.
OSStatus readMono16(const std::string& path, MonoSound& sound, int rate) {
    sound = {};
    std::unique_ptr<ExtAudioFile> file;
    if (OSStatus err = ExtAudioFile::openURL(path, file))
        return err;
    AudioStreamFormat fileFormat;
    if (OSStatus err = file->fileDataFormat(fileFormat))
        return err;
    sound.rate = rate > 0 ? rate : int(fileFormat.sampleRate);
    if (OSStatus err = file->setClientDataFormat(AudioStreamFormat::linearPcmInt(sound.rate, 1, 16)))
        return err;
    std::int16_t block[4096];
    for (;;) {
        // In: the room in block; out: the frames read. Hence the reset on each pass.
        std::uint32_t frames = 4096;
        if (OSStatus err = file->read(frames, block))
            return err;
        if (frames == 0)
            break;
        sound.samples.insert(sound.samples.end(), block, block + frames);
    }
    return file->dispose();
}

OSStatus writeWav16(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
    std::unique_ptr<ExtAudioFile> file;
    if (OSStatus err = ExtAudioFile::createWithURL(path, AudioFileType::wave, AudioStreamFormat::linearPcmInt(rate, 1, 16), file))
        return err;
    if (OSStatus err = file->write(std::uint32_t(samples.size()), samples.data()))
        return err;
    return file->dispose();
}

std::string readErrorText(OSStatus status) {
    switch (status) {
    case kAudioFileNotFoundError: return "no such file";
    case kAudioFileInvalidFileError: return "not a sound file";
    case kAudioFormatUnsupportedDataFormatError: return "unsupported sound format";
    default: return "unreadable (status " + formatAudioStatus(status) + ")";
    }
}

} // namespace platform::testing
