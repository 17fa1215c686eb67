/*
 * Checks reading and writing of sound files on two levels: AudioFile hands out packets in the
 * file's own format, while ExtAudioFile converts between that format and a client format set by
 * the caller. Tests write generated signals to a scratch folder, read them back and compare the
 * samples, or level and pitch where conversion or AAC coding changes them. Reads take the number
 * asked for and return the number delivered in the same variable. Further tests cover damaged
 * files, refused formats, calls after close or dispose, and the queries of AudioFormat.
 */
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/ExtAudioFile.h"
#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace platform;
using platform::testing::ScratchFolder;

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Client samples are 16-bit mono, so one sample is one frame. A non-zero status ends the function
// at once, and dropping the undisposed file then leaves nothing at path. Only dispose finishes the
// file, so its status is the result.
OSStatus writeFile(const std::string& path, AudioFileType type, const AudioStreamFormat& fileFormat,
                   const std::vector<std::int16_t>& samples, int clientRate) {
    std::unique_ptr<ExtAudioFile> file;
    if (OSStatus err = ExtAudioFile::createWithURL(path, type, fileFormat, file))
        return err;
    if (OSStatus err = file->setClientDataFormat(AudioStreamFormat::linearPcmInt(clientRate, 1, 16)))
        return err;
    if (OSStatus err = file->write(std::uint32_t(samples.size()), samples.data()))
        return err;
    return file->dispose();
}

// Root mean square, summed in double because the squares of a few loud samples already exceed 32
// bits; no samples give 0.
double rms(const std::vector<std::int16_t>& x) {
    double s = 0;
    for (auto v : x)
        s += double(v) * v;
    return x.empty() ? 0 : std::sqrt(s / double(x.size()));
}

} // namespace

TEST(AudioStatusTest, FormatsFourCharCodesDecimalsAndHex) {
    // Four printable characters are shown in quotes: 1718449215 is 0x666D743F, the bytes of
    // "fmt?". Other values are decimal up to 199999 on either side of zero; from 200000 on they
    // are hex, negatives as 32-bit two's complement, so -200000 gives 0xfffcf2c0.
    struct Case {
        OSStatus status;
        const char* text;
    } cases[] = {
        {1718449215, "'fmt?'"}, {-50, "-50"}, {300000, "0x493e0"}, {0, "0"},
        {199999, "199999"}, {-199999, "-199999"}, {200000, "0x30d40"}, {-200000, "0xfffcf2c0"},
        {OSStatus(fourCharCode("aac ")), "'aac '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(formatAudioStatus(c.status), c.text);
    }
}

TEST(AudioFileTest, ReadsPacketsFromAnyIndexAndZeroAtTheEnd) {
    ScratchFolder dir;
    auto samples = platform::testing::tone(440, 0.5, 22050, 8000); // 11,025 samples
    ASSERT_EQ(platform::testing::writeWav16(dir.file("t.wav"), samples, 22050), kAudioNoError);

    std::unique_ptr<AudioFile> file;
    ASSERT_EQ(AudioFile::openURL(dir.file("t.wav"), file), kAudioNoError);
    AudioStreamFormat format;
    ASSERT_EQ(file->dataFormat(format), kAudioNoError);
    EXPECT_EQ(format, AudioStreamFormat::linearPcmInt(22050, 1, 16));
    std::int64_t packets = 0;
    EXPECT_EQ(file->packetCount(packets), kAudioNoError);
    EXPECT_EQ(packets, 11025);

    // Starting at 10500 leaves 11025 - 10500 = 525 packets; starting at or past the end succeeds
    // with 0 and is not an error. The second start at 0 goes back after 5000, so a reader that
    // could only move forward would fail.
    struct Case {
        std::int64_t start;
        std::uint32_t asked, answered;
    } cases[] = {{0, 1024, 1024}, {5000, 1024, 1024}, {0, 1024, 1024}, {10500, 1024, 525},
                 {11025, 1024, 0}, {20000, 1024, 0}, {100, 0, 0}};
    std::vector<std::int16_t> buffer(1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // 99 is a byte count that none of the cases expects, so one left unset would show even
        // when 0 packets come back.
        std::uint32_t n = c.asked, bytes = 99;
        ASSERT_EQ(file->readPackets(c.start, n, buffer.data(), &bytes), kAudioNoError);
        EXPECT_EQ(n, c.answered);
        EXPECT_EQ(bytes, c.answered * 2);
        for (std::uint32_t k = 0; k < n; ++k)
            ASSERT_EQ(buffer[k], samples[std::size_t(c.start) + k]);
    }
    std::uint32_t n = 10;
    EXPECT_EQ(file->readPackets(-1, n, buffer.data()), kAudioParamError);
    EXPECT_EQ(file->close(), kAudioNoError);
    // Set again to show that a refused read on a closed file clears the count to 0.
    n = 10;
    EXPECT_EQ(file->readPackets(0, n, buffer.data()), kAudioFileNotOpenError);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(file->close(), kAudioFileNotOpenError);
}

TEST(AudioFileTest, FloatFilesAreDeliveredAsFloats) {
    ScratchFolder dir;
    auto samples = platform::testing::tone(300, 0.1, 44100, 16384);
    ASSERT_EQ(writeFile(dir.file("f.caf"), AudioFileType::caf, AudioStreamFormat::linearPcmFloat(44100, 1), samples, 44100),
              kAudioNoError);
    std::unique_ptr<AudioFile> file;
    ASSERT_EQ(AudioFile::openURL(dir.file("f.caf"), file), kAudioNoError);
    AudioStreamFormat format;
    file->dataFormat(format);
    EXPECT_EQ(format, AudioStreamFormat::linearPcmFloat(44100, 1));
    std::vector<float> buffer(100);
    std::uint32_t n = 100;
    ASSERT_EQ(file->readPackets(10, n, buffer.data()), kAudioNoError);
    ASSERT_EQ(n, 100u);
    // The read began at packet 10, so buffer[0] is sample 10. 16-bit values scale by 1/32768,
    // which maps 16384 to 0.5.
    EXPECT_FLOAT_EQ(buffer[0], samples[10] / 32768.f);
}

TEST(ExtAudioFileTest, PcmContainersRoundTripExactly) {
    ScratchFolder dir;
    const auto samples = platform::testing::noise(0.3, 22050, 20000, 3);
    const struct {
        const char* name;
        AudioFileType type;
    } cases[] = {{"a.wav", AudioFileType::wave}, {"a.aiff", AudioFileType::aiff}, {"a.caf", AudioFileType::caf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // File and client share rate, channels and sample size, so nothing is resampled and the
        // samples can be compared for equality.
        ASSERT_EQ(writeFile(dir.file(c.name), c.type, AudioStreamFormat::linearPcmInt(22050, 1, 16), samples, 22050),
                  kAudioNoError);
        // The unfinished file's ".partial" name must be gone once dispose has succeeded.
        EXPECT_FALSE(std::filesystem::exists(dir.file(c.name) + ".partial"));
        platform::testing::MonoSound back;
        ASSERT_EQ(platform::testing::readMono16(dir.file(c.name), back), kAudioNoError);
        EXPECT_EQ(back.rate, 22050);
        EXPECT_EQ(back.samples, samples);
    }
}

TEST(ExtAudioFileTest, ConvertsRateAndChannelsToTheClientFormat) {
    ScratchFolder dir;
    // A stereo 44.1 kHz file: left a 440 Hz tone, right silent.
    auto left = platform::testing::tone(440, 1.0, 44100, 12000);
    std::vector<std::int16_t> stereo;
    // Interleaves left and right: 44100 left samples make 88200 values but still 44100 frames,
    // which is the count that write takes below.
    for (auto s : left) {
        stereo.push_back(s);
        stereo.push_back(0);
    }
    {
        std::unique_ptr<ExtAudioFile> out;
        ASSERT_EQ(ExtAudioFile::createWithURL(dir.file("s.wav"), AudioFileType::wave,
                                              AudioStreamFormat::linearPcmInt(44100, 2, 16), out),
                  kAudioNoError);
        ASSERT_EQ(out->write(std::uint32_t(left.size()), stereo.data()), kAudioNoError);
        ASSERT_EQ(out->dispose(), kAudioNoError);
    }
    std::unique_ptr<ExtAudioFile> file;
    ASSERT_EQ(ExtAudioFile::openURL(dir.file("s.wav"), file), kAudioNoError);
    AudioStreamFormat format;
    ASSERT_EQ(file->fileDataFormat(format), kAudioNoError);
    EXPECT_EQ(format, AudioStreamFormat::linearPcmInt(44100, 2, 16));
    std::int64_t length = 0;
    ASSERT_EQ(file->fileLengthFrames(length), kAudioNoError);
    EXPECT_EQ(length, 44100);
    EXPECT_EQ(file->setClientDataFormat(AudioStreamFormat::linearPcmFloat(0, 1)), kAudioFormatUnsupportedDataFormatError);
    ASSERT_EQ(file->setClientDataFormat(AudioStreamFormat::linearPcmInt(22050, 1, 16)), kAudioNoError);
    std::vector<std::int16_t> mono(30000);
    // More than the 22050 frames expected from one second at half the rate, so a single read
    // reaches the end.
    std::uint32_t n = 30000;
    ASSERT_EQ(file->read(n, mono.data()), kAudioNoError);
    // Resampling may gain or lose a few frames at the edges, hence the margin.
    EXPECT_NEAR(double(n), 22050, 32);
    mono.resize(n);
    n = 100;
    ASSERT_EQ(file->read(n, mono.data()), kAudioNoError);
    EXPECT_EQ(n, 0u); // the end answers 0
    // The mono mix is the mean of the channels: half the left tone's level, same pitch.
    EXPECT_NEAR(rms(mono), rms(left) / 2, rms(left) * 0.02);
    EXPECT_NEAR(platform::testing::medianF0(mono.data(), mono.size(), 22050), 440, 4);
    EXPECT_EQ(file->dispose(), kAudioNoError);
    EXPECT_EQ(file->read(n, mono.data()), kAudioFileNotOpenError);
}

TEST(ExtAudioFileTest, AacInM4aAndCafDecodesToTheSameLengthAndPitch) {
    ScratchFolder dir;
    const auto burst = platform::testing::harmonicBurst(220, 5, 1.0, 22050, 12000);
    for (AudioFileType type : {AudioFileType::m4a, AudioFileType::caf}) {
        SCOPED_TRACE(int(type));
        const std::string path = dir.file(type == AudioFileType::m4a ? "a.m4a" : "aac.caf");
        ASSERT_EQ(writeFile(path, type, AudioStreamFormat::aac(22050, 1), burst, 22050), kAudioNoError);
        std::unique_ptr<ExtAudioFile> file;
        ASSERT_EQ(ExtAudioFile::openURL(path, file), kAudioNoError);
        AudioStreamFormat format;
        ASSERT_EQ(file->fileDataFormat(format), kAudioNoError);
        EXPECT_EQ(format.formatId, kAudioFormatAac);
        EXPECT_EQ(format.sampleRate, 22050);
        EXPECT_EQ(format.channelsPerFrame, 1u);
        std::int64_t length = 0;
        ASSERT_EQ(file->fileLengthFrames(length), kAudioNoError);
        // Encoder delay and end padding are left out, so the decoded sound lines up with the original.
        EXPECT_EQ(length, 22050);
        file.reset();

        platform::testing::MonoSound back;
        ASSERT_EQ(platform::testing::readMono16(path, back), kAudioNoError);
        // Fatal on a mismatch, because the loop below indexes both arrays up to burst's length.
        ASSERT_EQ(back.samples.size(), burst.size());
        std::vector<std::int16_t> difference(burst.size());
        for (std::size_t i = 0; i < burst.size(); ++i)
            difference[i] = std::int16_t(back.samples[i] - burst[i]);
        // Lossy coding changes the samples, but the error stays this small only when both sounds
        // are aligned: 220 Hz at 22050 Hz has a period of about 100 samples, and a pure tone
        // shifted by four of them would already differ by about 25 percent.
        EXPECT_LT(rms(difference), rms(burst) * 0.2);
        EXPECT_NEAR(platform::testing::medianF0(back.samples.data(), back.samples.size(), 22050), 220, 3);
    }
}

TEST(ExtAudioFileTest, BadFilesAreRefusedWithoutCrashing) {
    ScratchFolder dir;
    ASSERT_EQ(platform::testing::writeWav16(dir.file("good.wav"), platform::testing::tone(440, 0.2, 22050, 9000), 22050),
              kAudioNoError);
    const std::string good = readBytes(dir.file("good.wav"));
    writeBytes(dir.file("text.wav"), "this is not a sound file, just some text\n");
    // Thirty bytes end inside the 44-byte WAV header, before any samples.
    writeBytes(dir.file("header.wav"), good.substr(0, 30));
    writeBytes(dir.file("empty.wav"), "");
    writeBytes(dir.file("text.m4a"), "still not a sound file\n");
    // The path exists, so the expected answer is an invalid file and not a missing one.
    std::filesystem::create_directory(dir.file("folder.wav"));

    struct Case {
        const char* name;
        OSStatus status;
    } cases[] = {{"missing.wav", kAudioFileNotFoundError}, {"text.wav", kAudioFileInvalidFileError},
                 {"header.wav", kAudioFileInvalidFileError}, {"empty.wav", kAudioFileInvalidFileError},
                 {"text.m4a", kAudioFileInvalidFileError}, {"folder.wav", kAudioFileInvalidFileError}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both classes must give the same status and leave the pointer empty.
        std::unique_ptr<ExtAudioFile> ext;
        EXPECT_EQ(ExtAudioFile::openURL(dir.file(c.name), ext), c.status);
        EXPECT_FALSE(ext);
        std::unique_ptr<AudioFile> file;
        EXPECT_EQ(AudioFile::openURL(dir.file(c.name), file), c.status);
        EXPECT_FALSE(file);
    }
}

TEST(ExtAudioFileTest, AWavCutInItsDataReadsWhatIsThere) {
    ScratchFolder dir;
    const auto samples = platform::testing::tone(440, 0.2, 22050, 9000); // 4,410 samples
    ASSERT_EQ(platform::testing::writeWav16(dir.file("good.wav"), samples, 22050), kAudioNoError);
    // Keeps the 44-byte header, 2000 samples and one odd byte. The header still announces 4,410
    // samples, but only whole samples that are present count, so the half sample is dropped.
    writeBytes(dir.file("cut.wav"), readBytes(dir.file("good.wav")).substr(0, 44 + 2000 * 2 + 1));
    platform::testing::MonoSound back;
    ASSERT_EQ(platform::testing::readMono16(dir.file("cut.wav"), back), kAudioNoError);
    ASSERT_EQ(back.samples.size(), 2000u);
    EXPECT_TRUE(std::equal(back.samples.begin(), back.samples.end(), samples.begin()));
    std::unique_ptr<AudioFile> file;
    ASSERT_EQ(AudioFile::openURL(dir.file("cut.wav"), file), kAudioNoError);
    std::vector<std::int16_t> buffer(4096);
    std::uint32_t n = 4096;
    // 4096 packets are asked for from 1500 on, and with 2000 present that leaves 500.
    ASSERT_EQ(file->readPackets(1500, n, buffer.data()), kAudioNoError);
    EXPECT_EQ(n, 500u);
}

TEST(ExtAudioFileTest, CreationRefusesWhatItCannotWrite) {
    ScratchFolder dir;
    std::unique_ptr<ExtAudioFile> file;
    // The refusals have a status each: the wave type does not take AAC, a zero rate is a bad
    // format, and a path in a folder that does not exist is an I/O error. None of them may hand
    // out a file.
    EXPECT_EQ(ExtAudioFile::createWithURL(dir.file("a.wav"), AudioFileType::wave, AudioStreamFormat::aac(22050, 1), file),
              kAudioFileUnsupportedFileTypeError);
    EXPECT_EQ(ExtAudioFile::createWithURL(dir.file("a.m4a"), AudioFileType::m4a, AudioStreamFormat::aac(0, 1), file),
              kAudioFormatUnsupportedDataFormatError);
    EXPECT_EQ(ExtAudioFile::createWithURL(dir.file("no/such/folder/a.wav"), AudioFileType::wave,
                                          AudioStreamFormat::linearPcmInt(22050, 1), file),
              kAudioFileIOError);
    EXPECT_FALSE(file);
    // A file being written can not be read; one being read can not be written.
    ASSERT_EQ(ExtAudioFile::createWithURL(dir.file("w.wav"), AudioFileType::wave, AudioStreamFormat::linearPcmInt(8000, 1), file),
              kAudioNoError);
    std::uint32_t n = 1;
    std::int16_t s = 0;
    EXPECT_EQ(file->read(n, &s), kAudioFileOperationNotSupportedError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("w.wav"))); // only a finished file takes its name
    EXPECT_EQ(file->dispose(), kAudioNoError);
    EXPECT_TRUE(std::filesystem::exists(dir.file("w.wav")));
    // A file abandoned without dispose() leaves nothing behind.
    ASSERT_EQ(ExtAudioFile::createWithURL(dir.file("gone.m4a"), AudioFileType::m4a, AudioStreamFormat::aac(22050, 1), file),
              kAudioNoError);
    ASSERT_EQ(file->setClientDataFormat(AudioStreamFormat::linearPcmInt(22050, 1, 16)), kAudioNoError);
    ASSERT_EQ(file->write(1, &s), kAudioNoError);
    // One frame has been written by now, so the unfinished data has to be removed under both names
    // checked below.
    file.reset();
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.m4a")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.m4a.partial")));
    ASSERT_EQ(ExtAudioFile::openURL(dir.file("w.wav"), file), kAudioNoError);
    EXPECT_EQ(file->write(1, &s), kAudioFileOperationNotSupportedError);
}

TEST(AudioFormatTest, EncodersAndFormatCompletion) {
    std::uint32_t count = 0;
    EXPECT_EQ(AudioFormat::encoderCount(kAudioFormatAac, count), kAudioNoError);
    EXPECT_GE(count, 1u);
    std::vector<AudioEncoderDescription> list;
    EXPECT_EQ(AudioFormat::encoders(kAudioFormatAac, list), kAudioNoError);
    EXPECT_EQ(list.size(), count);
    EXPECT_EQ(AudioFormat::encoderCount(kAudioFormatLinearPcm, count), kAudioNoError);
    EXPECT_EQ(count, 1u);
    // count still holds 1 from the PCM query, so the 0 below shows that a failed query resets it.
    EXPECT_EQ(AudioFormat::encoderCount(fourCharCode("zzzz"), count), kAudioFormatUnsupportedDataFormatError);
    EXPECT_EQ(count, 0u);

    AudioStreamFormat aac = AudioStreamFormat::aac(44100, 2);
    EXPECT_EQ(AudioFormat::formatInfo(aac), kAudioNoError);
    // AAC packets here carry a fixed 1024 frames but vary in bytes, which is why the packet size
    // is 0.
    EXPECT_EQ(aac.framesPerPacket, 1024u);
    EXPECT_EQ(aac.bytesPerPacket, 0u);
    AudioStreamFormat pcm;
    // Only the independent fields are set; formatInfo has to derive the rest, such as four bytes a
    // frame from two channels of 16 bits.
    pcm.formatId = kAudioFormatLinearPcm;
    pcm.formatFlags = kAudioFormatFlagIsSignedInteger;
    pcm.sampleRate = 22050;
    pcm.channelsPerFrame = 2;
    pcm.bitsPerChannel = 16;
    EXPECT_EQ(AudioFormat::formatInfo(pcm), kAudioNoError);
    EXPECT_EQ(pcm, AudioStreamFormat::linearPcmInt(22050, 2, 16));
    // The sample width is the only change since the call that succeeded, so it alone causes the
    // refusal.
    pcm.bitsPerChannel = 12;
    EXPECT_EQ(AudioFormat::formatInfo(pcm), kAudioFormatUnsupportedDataFormatError);
    AudioStreamFormat noRate = AudioStreamFormat::aac(0, 1);
    EXPECT_EQ(AudioFormat::formatInfo(noRate), kAudioFormatUnsupportedDataFormatError);
}
