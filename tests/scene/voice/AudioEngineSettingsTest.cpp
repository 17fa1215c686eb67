/*
 * Checks the audio settings, the mixing of two samples and the text of audio errors. The settings
 * are process-wide state: the setters change them, the mixing reads the clipping flag on each
 * call, and a reset brings back the start values. The error class is tested on its own, from
 * cutting its text to throwing on a failed status.
 */
#include "scene/audio/AudioEngineSettings.h"
#include "scene/audio/CAXException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class AudioEngineSettingsTest : public ::testing::Test {
protected:
    // Without this reset a changed rate, factor or clipping flag would leak into the next test.
    void TearDown() override { SceneGlobals::resetForTesting(); }
};

TEST_F(AudioEngineSettingsTest, StartValuesSettersAndReset) {
    EXPECT_EQ(RecordSampleRate(), 22050);
    EXPECT_EQ(UpsampleFactor(), 1);
    EXPECT_FALSE(MixClipping());
    SetUpsampleFactor(0); // ignored
    EXPECT_EQ(UpsampleFactor(), 1);
    SetUpsampleFactor(2);
    SetRecordSampleRate(16000);
    SetMixClipping(true);
    EXPECT_EQ(UpsampleFactor(), 2);
    EXPECT_EQ(RecordSampleRate(), 16000);
    EXPECT_TRUE(MixClipping());
    SceneGlobals::resetForTesting();
    EXPECT_EQ(RecordSampleRate(), 22050);
    EXPECT_EQ(UpsampleFactor(), 1);
    EXPECT_FALSE(MixClipping());
}

// With clipping the sum is cut to the 16-bit range: 30000 + 10000 becomes 32767. The other
// expected values fit a + b - a*b/32768, cut to the same range: 16384 and 16384 give 32768 - 8192
// = 24576, and -16384 and 16384 give 0 + 8192.
TEST_F(AudioEngineSettingsTest, MixSamplesClippedAndBlended) {
    struct Case {
        bool clip;
        std::int16_t a, b, mixed;
    } cases[] = {
        {true, 30000, 10000, 32767},    {true, -30000, -10000, -32768}, {true, 100, -300, -200},
        {true, 32767, -32768, -1},      {false, 0, 0, 0},               {false, 16384, 16384, 24576},
        {false, 30000, 10000, 30844},   {false, 32767, 32767, 32767},   {false, -16384, 16384, 8192},
        {false, -16384, -8192, -28672}, {false, -16384, -16384, -32768}, {false, -30000, -10000, -32768},
        {false, 1000, -1000, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << " " << c.a << " + " << c.b);
        // The mode has to be set before each call, because MixSamples takes it from the settings
        // and not as an argument.
        SetMixClipping(c.clip);
        EXPECT_EQ(MixSamples(c.a, c.b), c.mixed);
    }
}

TEST(CAXExceptionTest, CutsTheOperationAndFormatsTheStatus) {
    // 300 characters go in and 255 come out, so a long operation text is cut and not refused.
    const std::string longText(300, 'x');
    CAXException cut(longText.c_str(), -50);
    EXPECT_EQ(std::string(cut.operation()), std::string(255, 'x'));

    // A status whose four bytes are printable is shown as characters: 1718449215 is 0x666d743f,
    // "fmt?". Of the others, -50 stays decimal, while 300000 and -300000 appear in hex, the
    // negative one as its 32-bit two's complement.
    struct Case {
        platform::OSStatus status;
        const char* text;
    } cases[] = {{1718449215, "'fmt?'"}, {-50, "-50"}, {300000, "0x493e0"}, {-300000, "0xfffb6c20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(CAXException("op", c.status).FormatError(), c.text);
    }

    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    CAXException("AudioQueueNew failed", 1718449215).Print(f);
    // The file must be repositioned between writing and reading. The printed line ends with a
    // newline, which fgets keeps.
    std::rewind(f);
    char line[128] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, f));
    std::fclose(f);
    EXPECT_STREQ(line, "Error: AudioQueueNew failed ('fmt?')\n");

    // Status 0 means success and passes through; the nonzero one below throws and carries both the
    // status and the operation text.
    EXPECT_NO_THROW(CAXException::ThrowIfError(0, "fine"));
    try {
        CAXException::ThrowIfError(-50, "set queue volume");
        FAIL() << "no exception";
    } catch (const CAXException& e) {
        EXPECT_EQ(e.error(), -50);
        EXPECT_STREQ(e.what(), "set queue volume");
    }
}
