/*
 * Makes short sounds, writes them as audio files in a scratch folder, and checks what the reader
 * and the converters do with them. Tests read the files back through EAFRead, or convert them and
 * open the result again for its format and length. Lengths that pass through AAC or a rate change
 * are compared with a tolerance. The refusal tests capture stderr and compare it exactly, so the
 * wording of those messages is fixed here too.
 */
#include "scene/audio/ConvertAudioUtils.h"
#include "scene/audio/EAFRead.h"

#include "platform/audio/ExtAudioFile.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace ts = platform::testing;

namespace {

// Interleaves a left and a right channel (equal lengths).
std::vector<std::int16_t> interleave(const std::vector<std::int16_t>& l, const std::vector<std::int16_t>& r) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < l.size(); ++i) {
        out.push_back(l[i]);
        out.push_back(r[i]);
    }
    return out;
}

// Takes 16-bit samples at `rate`; when fileFormat is something else, such as AAC, the file object
// encodes on the way. An ASSERT here returns only from this helper, so the calling test carries on
// after a failure.
void writeFile(const std::string& path, AudioFileType type, const AudioStreamFormat& fileFormat,
               const std::vector<std::int16_t>& interleaved, double rate, std::uint32_t channels) {
    std::unique_ptr<ExtAudioFile> f;
    ASSERT_EQ(ExtAudioFile::createWithURL(path, type, fileFormat, f), kAudioNoError);
    ASSERT_EQ(f->setClientDataFormat(AudioStreamFormat::linearPcmInt(rate, channels, 16)), kAudioNoError);
    // write counts frames, not samples: 44,100 interleaved stereo values are 22,050 frames.
    ASSERT_EQ(f->write(std::uint32_t(interleaved.size() / channels), interleaved.data()), kAudioNoError);
    ASSERT_EQ(f->dispose(), kAudioNoError);
}

struct FileFacts {
    AudioStreamFormat format;
    std::int64_t frames = 0;
};

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value; when the
// open fails, the caller gets 0 frames.
FileFacts facts(const std::string& path) {
    FileFacts f;
    std::unique_ptr<ExtAudioFile> file;
    EXPECT_EQ(ExtAudioFile::openURL(path, file), kAudioNoError);
    if (file) {
        file->fileDataFormat(f.format);
        file->fileLengthFrames(f.frames);
    }
    return f;
}

} // namespace

TEST(EAFReadTest, ReadsChannelsAtTheAskedRateAndZeroFillsTheEnd) {
    ts::ScratchFolder dir;
    const auto left = ts::tone(300, 0.5, 44100, 10000);
    // The right channel is the left one negated, so a leak between channels breaks the a = -b
    // check below; two equal channels would hide it.
    const auto right = ts::tone(300, 0.5, 44100, -10000);
    writeFile(dir.file("s.wav"), AudioFileType::wave, AudioStreamFormat::linearPcmInt(44100, 2), interleave(left, right),
              44100, 2);

    auto reader = EAFRead::create();
    std::int16_t a[100], b[100];
    std::int16_t* both[] = {a, b};
    EXPECT_EQ(reader->readShortsConsecutive(100, both), -1); // no file open
    EXPECT_EQ(reader->fileNumFrames(), -1);
    ASSERT_EQ(reader->openFileForRead(dir.file("s.wav"), 22050, 2), kAudioNoError);
    EXPECT_EQ(reader->rateRatio(), 0.5);
    // Counted at the file's own rate: 0.5 s at 44,100 is 22,050 frames, although reading at 22,050
    // yields about 11,025.
    EXPECT_EQ(reader->fileNumFrames(), 22050);
    ASSERT_EQ(reader->readShortsConsecutive(100, both), 100);
    EXPECT_FALSE(reader->reachedEOF());
    for (int i = 10; i < 100; ++i)
        ASSERT_NEAR(a[i], -b[i], 2) << i; // the channels stay apart

    // A missing array is skipped; the read past the end answers the frames there and zeros after.
    std::vector<std::int16_t> rest(20000, 7);
    std::int16_t* onlyRight[] = {nullptr, rest.data()};
    // Reading goes on after the first 100 frames, so about 10,925 remain. rest was filled with 7,
    // so the zeros checked below must have been written by the reader.
    const int got = reader->readShortsConsecutive(20000, onlyRight);
    EXPECT_NEAR(got, 11025 - 100, 16);
    EXPECT_TRUE(reader->reachedEOF());
    EXPECT_EQ(rest[std::size_t(got)], 0);
    EXPECT_EQ(rest.back(), 0);

    float f[10];
    float* floats[] = {f, nullptr};
    ASSERT_EQ(reader->openFileForRead(dir.file("s.wav"), 44100, 2), kAudioNoError);
    ASSERT_EQ(reader->readFloatsConsecutive(10, floats), 10);
    // At the file's own rate nothing is resampled, so the float is the 16-bit sample over 32,768.
    EXPECT_FLOAT_EQ(f[5], left[5] / 32768.0f);

    EXPECT_EQ(reader->openFileForRead(dir.file("missing.wav"), 22050, 1), kAudioFileNotFoundError);
    // The failed open must also drop the file that was open before, or this would still read from
    // it.
    EXPECT_EQ(reader->readShortsConsecutive(100, both), -1);
}

TEST(ConvertAudioUtilsTest, ConvertsAnM4aToWavOfTheSameRateChannelsAndLength) {
    ts::ScratchFolder dir;
    const auto left = ts::harmonicBurst(220, 5, 1.5, 44100, 12000);
    const auto right = ts::tone(500, 1.5, 44100, 8000);
    writeFile(dir.file("in.m4a"), AudioFileType::m4a, AudioStreamFormat::aac(44100, 2), interleave(left, right), 44100, 2);

    ASSERT_TRUE(ConvertAudioUtils::ConvertToWAV(dir.file("in.m4a"), dir.file("out.wav")));
    const FileFacts out = facts(dir.file("out.wav"));
    EXPECT_EQ(out.format, AudioStreamFormat::linearPcmInt(44100, 2, 16));
    // AAC works in packets of 1,024 frames and may pad the ends, so a difference of two packets is
    // allowed.
    EXPECT_NEAR(double(out.frames), double(left.size()), 2048);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav.partial")));
}

TEST(ConvertAudioUtilsTest, ConvertsAWavToAacThatDecodesToTheSameLength) {
    ts::ScratchFolder dir;
    const auto sound = ts::speechLike(2.0, 22050, 12000);
    ASSERT_EQ(ts::writeWav16(dir.file("in.wav"), sound, 22050), kAudioNoError);
    ASSERT_TRUE(ConvertAudioUtils::ConvertToAAC(dir.file("in.wav"), dir.file("out.caf")));
    const FileFacts out = facts(dir.file("out.caf"));
    EXPECT_EQ(out.format.formatId, kAudioFormatAac);
    EXPECT_EQ(out.format.sampleRate, 22050);
    EXPECT_EQ(out.format.channelsPerFrame, 1u);
    ts::MonoSound back;
    ASSERT_EQ(ts::readMono16(dir.file("out.caf"), back), kAudioNoError);
    EXPECT_NEAR(double(back.samples.size()), double(sound.size()), 2048);
}

TEST(ConvertAudioUtilsTest, BadInputIsRefusedWithTheErrorText) {
    ts::ScratchFolder dir;
    ASSERT_EQ(ts::writeWav16(dir.file("good.wav"), ts::tone(440, 0.2, 22050, 9000), 22050), kAudioNoError);
    std::string good;
    {
        std::ifstream in(dir.file("good.wav"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(dir.file("text.wav")) << "just some words\n";
    // A plain PCM WAV header takes 44 bytes, so the first 30 cannot even complete it.
    std::ofstream(dir.file("cut.wav"), std::ios::binary) << good.substr(0, 30);
    std::ofstream(dir.file("empty.wav")).close();
    struct Case {
        const char* name;
        const char* error;
    } cases[] = {{"missing.wav", "Error in: AudioFileOpen\nException thrown: 'nof?'\n"},
                 {"text.wav", "Error in: AudioFileOpen\nException thrown: 'dta?'\n"},
                 {"cut.wav", "Error in: AudioFileOpen\nException thrown: 'dta?'\n"},
                 {"empty.wav", "Error in: AudioFileOpen\nException thrown: 'dta?'\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool toAac : {false, true}) {
            const std::string out = dir.file(toAac ? "out.caf" : "out.wav");
            ::testing::internal::CaptureStderr();
            const bool ok = toAac ? ConvertAudioUtils::ConvertToAAC(dir.file(c.name), out)
                                  : ConvertAudioUtils::ConvertToWAV(dir.file(c.name), out);
            // Both converters fail at the same opening step, so one expected text serves both. The
            // capture has to be fetched before the next one begins.
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.error);
            EXPECT_FALSE(ok);
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
    // An output that cannot be created is refused too, with its own step named.
    ::testing::internal::CaptureStderr();
    // The input is good this time; its parent folder does not exist, so the failure comes from
    // creating the output.
    EXPECT_FALSE(ConvertAudioUtils::ConvertToWAV(dir.file("good.wav"), dir.file("no/folder/out.wav")));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error in: ExtAudioFileCreateWithURL\nException thrown: 'io!!'\n");
}

TEST(ConvertAudioUtilsTest, EncoderAvailability) {
    EXPECT_TRUE(ConvertAudioUtils::IsAACAudioEncoderAvailable());
    EXPECT_TRUE(ConvertAudioUtils::IsAudioEncoderAvailable(kAudioFormatLinearPcm));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ConvertAudioUtils::IsAudioEncoderAvailable(fourCharCode("zzzz")));
    // 1718449215 is 0x666D743F, the bytes of fmt? read as one big-endian number.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "AudioFormatGetPropertyInfo kAudioFormatProperty_Encoders error 1718449215 fmt?\n");
}
