/*
 * Converts a whole sound file to another format and asks the platform whether encoders exist. Each
 * public conversion passes a file type and a small function that derives the output format from
 * the input's; convertReporting runs convert and turns its exceptions into a printed message and
 * false. Inside convert, samples flow from the source file through one 16-bit PCM buffer into the
 * destination, which can be created only after the input format is known.
 */
#include "scene/audio/ConvertAudioUtils.h"

#include "scene/audio/CAXException.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/ExtAudioFile.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using platform::AudioStreamFormat;
using platform::ExtAudioFile;

// Converts the whole input into the output file of `type` whose description `outputFor` makes
// from the input's format. Throws CAXException on a failing step.
template <class MakeFormat>
void convert(const std::string& in, const std::string& out, platform::AudioFileType type, MakeFormat outputFor) {
    std::unique_ptr<ExtAudioFile> source;
    CAXException::ThrowIfError(ExtAudioFile::openURL(in, source), "AudioFileOpen");
    AudioStreamFormat inputFormat;
    CAXException::ThrowIfError(source->fileDataFormat(inputFormat), "ExtAudioFileGetProperty kExtAudioFileProperty_FileDataFormat");
    AudioStreamFormat outputFormat = outputFor(inputFormat);
    // Checked before the output file is created, so a format the platform refuses ends the
    // conversion without touching the output path.
    CAXException::ThrowIfError(platform::AudioFormat::formatInfo(outputFormat),
                               "AudioFormatGetProperty kAudioFormatProperty_FormatInfo");
    // Both ends speak 16-bit PCM at the input's rate and channels.
    const AudioStreamFormat client =
        AudioStreamFormat::linearPcmInt(inputFormat.sampleRate, inputFormat.channelsPerFrame, 16);
    CAXException::ThrowIfError(source->setClientDataFormat(client), "ExtAudioFileSetProperty kExtAudioFileProperty_ClientDataFormat");
    std::unique_ptr<ExtAudioFile> destination;
    CAXException::ThrowIfError(ExtAudioFile::createWithURL(out, type, outputFormat, destination), "ExtAudioFileCreateWithURL");
    CAXException::ThrowIfError(destination->setClientDataFormat(client), "ExtAudioFileSetProperty kExtAudioFileProperty_ClientDataFormat");
    constexpr std::uint32_t kFrames = 4096;
    // Holds interleaved samples: a stereo file needs 4,096 * 2 = 8,192 entries.
    std::vector<std::int16_t> buffer(std::size_t(kFrames) * client.channelsPerFrame);
    for (;;) {
        // read takes the wanted count and replaces it with the count obtained, so it must be set
        // again each round. With full reads, 10,000 frames arrive as 4,096, 4,096 and 1,808, and
        // the next read gives 0 and ends the loop.
        std::uint32_t frames = kFrames;
        CAXException::ThrowIfError(source->read(frames, buffer.data()), "ExtAudioFileRead");
        if (frames == 0)
            break;
        CAXException::ThrowIfError(destination->write(frames, buffer.data()), "ExtAudioFileWrite");
    }
    // Closing is done explicitly so that its status is checked too; an error here also makes the
    // conversion fail.
    CAXException::ThrowIfError(destination->dispose(), "ExtAudioFileDispose");
}

template <class MakeFormat>
bool convertReporting(const std::string& in, const std::string& out, platform::AudioFileType type, MakeFormat outputFor) {
    try {
        convert(in, out, type, outputFor);
        return true;
    } catch (const CAXException& e) {
        std::fprintf(stderr, "Error in: %s\nException thrown: %s\n", e.operation(), e.FormatError().c_str());
    } catch (...) {
        std::fprintf(stderr, "Unspecified exception\n");
    }
    return false;
}

// Takes the status apart from the highest byte down, so 0x61626364 gives "abcd".
std::string fourChars(platform::OSStatus status) {
    const auto u = std::uint32_t(status);
    return {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

} // namespace

bool ConvertAudioUtils::ConvertToWAV(const std::string& inputPath, const std::string& outputPath) {
    return convertReporting(inputPath, outputPath, platform::AudioFileType::wave, [](const AudioStreamFormat& in) {
        return AudioStreamFormat::linearPcmInt(in.sampleRate, in.channelsPerFrame, 16);
    });
}

bool ConvertAudioUtils::ConvertToAAC(const std::string& inputPath, const std::string& outputPath) {
    return convertReporting(inputPath, outputPath, platform::AudioFileType::caf, [](const AudioStreamFormat& in) {
        return AudioStreamFormat::aac(in.sampleRate, in.channelsPerFrame);
    });
}

// The count and the list are queried separately, and both must show an encoder; a failing query
// prints its status and answers false.
bool ConvertAudioUtils::IsAudioEncoderAvailable(platform::AudioFormatId format) {
    std::uint32_t count = 0;
    if (platform::OSStatus err = platform::AudioFormat::encoderCount(format, count)) {
        std::fprintf(stderr, "AudioFormatGetPropertyInfo kAudioFormatProperty_Encoders error %lu %4.4s\n",
                     static_cast<unsigned long>(std::uint32_t(err)), fourChars(err).c_str());
        return false;
    }
    std::vector<platform::AudioEncoderDescription> encoders;
    if (platform::OSStatus err = platform::AudioFormat::encoders(format, encoders)) {
        std::fprintf(stderr, "AudioFormatGetProperty kAudioFormatProperty_Encoders error %lu %4.4s\n",
                     static_cast<unsigned long>(std::uint32_t(err)), fourChars(err).c_str());
        return false;
    }
    return count > 0 && !encoders.empty();
}
