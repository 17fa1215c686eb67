// The H.264 MP4 export of a synthetic recording, read back with ffprobe, ffmpeg and libavcodec.

#include "tests/sharing/video/ExportFixture.h"

#include "sharing/recording/QZVideoConverter.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using Kind = platform::DeviceProfile::Kind;

// Walks the file as a chain of boxes, each starting with a 4-byte big-endian size that counts its
// own header, then a 4-character type. The types come back in file order. A file that cannot be
// read counts as empty and gives an empty list, so callers check the length before they index.
std::vector<std::string> topLevelBoxes(const std::string& path) {
    const auto bytes = platform::FileSystem::readFile(path).value_or(platform::Data{});
    std::vector<std::string> boxes;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        // The bytes are widened before the shift because a plain byte is promoted to int, where a
        // value of 0x80 or more shifted by 24 would not fit.
        const std::uint64_t size = std::uint64_t(bytes[at]) << 24 | std::uint64_t(bytes[at + 1]) << 16 |
                                   std::uint64_t(bytes[at + 2]) << 8 | bytes[at + 3];
        boxes.emplace_back(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        // A size below 8 cannot cover the header. MP4 uses 0 for "to the end of the file" and 1
        // for a 64-bit size, and neither is followed here. The name is already recorded, and
        // without the break a size of 0 would repeat the same box without end.
        if (size < 8)
            break;
        at += size;
    }
    return boxes;
}

// Start times (seconds) of the 1 kHz clicks: 10 ms windows where 1 kHz outweighs 440 Hz.
std::vector<double> clickStarts(const std::vector<std::int16_t>& sound, int rate) {
    // At 44100 Hz a window is 441 samples, which is 10 whole cycles of 1 kHz. Start times are
    // therefore multiples of 10 ms.
    const int window = rate / 100;
    // Correlates one window with a sine and a cosine of the frequency. The sum of the squares does
    // not depend on the phase, so a tone is found wherever in its cycle the window begins. The
    // caller guarantees a whole window of samples after from.
    auto power = [&](std::size_t from, double frequency) {
        double s = 0, c = 0;
        for (int i = 0; i < window; ++i) {
            const double x = sound[from + std::size_t(i)];
            s += x * std::sin(2 * M_PI * frequency * i / rate);
            c += x * std::cos(2 * M_PI * frequency * i / rate);
        }
        return s * s + c * c;
    };
    std::vector<double> starts;
    bool inClick = false;
    for (std::size_t from = 0; from + std::size_t(window) <= sound.size(); from += std::size_t(window)) {
        // The ratio of 4 in power means twice the amplitude. The floor keeps near-silence, where
        // the ratio means nothing, from counting as a click: a pure 1 kHz tone of amplitude A
        // gives about (441 / 2 * A) squared, so A has to exceed roughly 143 out of 32767.
        const bool click = power(from, 1000) > 4 * power(from, 440) && power(from, 1000) > 1e9;
        // Only the change from no click to click is recorded, so a click that spans several
        // windows gives one start.
        if (click && !inClick)
            starts.push_back(double(from) / rate);
        inClick = click;
    }
    return starts;
}

class Mp4ExportTest : public ExportTest {
protected:
    // Takes a pixel as red, green, blue bytes. The card's colour has components from 0 to 1, hence
    // the factor 255, and the margin of 30 per channel leaves room for the lossy encoding.
    bool nearEndCard(const std::uint8_t* p) const {
        const auto c = tools::endCardColor();
        return std::abs(p[0] - c.red * 255) < 30 && std::abs(p[1] - c.green * 255) < 30 &&
               std::abs(p[2] - c.blue * 255) < 30;
    }
    // What a conversion left in its folder apart from the soundtrack. An empty result means
    // neither a finished video nor a partial file is there. The soundtrack may be missing too, as
    // erasing an absent name changes nothing.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names = convertFolder();
        std::erase(names, "AR_Audio.wav");
        return names;
    }
};

} // namespace

// The expected numbers hang together: the recording gives 50 frames, the end card adds 30, and 80
// frames at 10 per second last 8.0 s. The sound covers the recorded part alone, 5.0 s, so the
// audio stream ends 3 s before the video stream.
TEST_F(Mp4ExportTest, ARetinaPhoneRecordingIsAnH264Mp4WithItsEndCard) {
    record(Kind::RetinaPhone, true, 4.05);
    auto delegate = std::make_shared<ProgressDelegate>();
    convert(delegate);
    expectProcessed();
    EXPECT_EQ(convertFolder(), (std::vector<std::string>{"AR_Audio.wav", "AR_Video.mp4"}));

    const auto info = video_test::probe(videoPath());
    ASSERT_FALSE(info.is_null()) << "ffprobe must be installed and read the file";
    const auto& video = info["streams"][0];
    EXPECT_TRUE(video["profile"] == "Constrained Baseline" || video["profile"] == "Baseline") << video["profile"];
    video_test::expectFields(video, {{"codec_name", "h264"}, {"level", 30}, {"pix_fmt", "yuv420p"}, {"width", 320},
                                     {"height", 512}, {"r_frame_rate", "10/1"}, {"nb_read_frames", "80"}});
    EXPECT_NEAR(video_test::number(video["duration"]), 8.0, 1e-6);
    const auto& audio = info["streams"][1];
    video_test::expectFields(audio, {{"codec_name", "aac"}, {"profile", "LC"}, {"sample_rate", "44100"}, {"channels", 1}});
    // AAC holds 1024 samples per frame, about 23 ms at 44100 Hz, so the sound's length can be off
    // by part of a frame. The margin of 0.03 s is just above one frame.
    EXPECT_NEAR(video_test::number(audio["duration"]), 5.0, 0.03);
    EXPECT_NEAR(video_test::number(info["format"]["duration"]), 8.0, 0.01);
    const auto boxes = topLevelBoxes(videoPath());
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "ftyp");
    // With the index in moov ahead of the media data in mdat, a player can start before it has the
    // whole file. Other boxes may stand between the two, so mdat is searched for from the third
    // box on.
    EXPECT_EQ(boxes[1], "moov");
    EXPECT_NE(std::find(boxes.begin() + 2, boxes.end(), "mdat"), boxes.end());
    EXPECT_TRUE(video_test::decodesCleanly(videoPath()));

    // Progress: 0, 0.1 after the first frame, 0.9 / n per frame, 1.0 through the end card.
    const int n = 50;
    // One value for the start, one for each of the 50 recorded frames and one for each of the 30
    // end card frames, 81 in all. The size is asserted because the loops below index up to 80.
    ASSERT_EQ(delegate->values.size(), std::size_t(1 + n + 30));
    EXPECT_TRUE(delegate->onMainThread);
    EXPECT_EQ(delegate->values[0], 0.0f);
    // For example, the first frame reports 0.1 and the last, k = 49, reports 0.1 + 0.9 * 49 / 50 =
    // 0.982. The value 1.0 is first reached with the end card.
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(delegate->values[std::size_t(1 + k)], 0.1 + 0.9 * k / n, 1e-5) << k;
    for (int k = n; k < n + 30; ++k)
        EXPECT_EQ(delegate->values[std::size_t(1 + k)], 1.0f) << k;
    // Compared exactly: the notifications have to carry the same floats in the same order as the
    // delegate's calls.
    EXPECT_EQ(notified, delegate->values);
}

TEST_F(Mp4ExportTest, FramesSquareEndCardAndClicksLineUp) {
    record(Kind::RetinaPhone, true, 4.05);
    convert();
    ASSERT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertDone);
    const auto frames = video_test::decodeFrames(videoPath());
    const auto bases = expectedBases();
    ASSERT_EQ(frames.size(), bases.size() + 30);
    EXPECT_EQ(expectRecordedFrames(frames, {320, 512}), 1);
    // The frames after the recorded ones are checked at the centre of the 320 x 512 picture, where
    // the end card's colour is expected.
    for (std::size_t i = bases.size(); i < frames.size(); ++i)
        EXPECT_TRUE(nearEndCard(frames[i].at(160, 256))) << i;

    // Every whole second's click within one AAC frame of its time; the one at 1 s lines up with
    // the frame where base image 2 begins.
    const auto clicks = clickStarts(video_test::decodedAudio(videoPath()), 44100);
    // Five seconds of sound hold the clicks at 0, 1, 2, 3 and 4 s. The count is asserted since
    // clicks[1] is read further down.
    ASSERT_EQ(clicks.size(), 5u);
    for (std::size_t s = 0; s < clicks.size(); ++s)
        EXPECT_NEAR(clicks[s], double(s), 0.023) << s;
    // Finds the first frame whose centre shows base image 2, then stops. If there is none, change
    // stays -1 and the comparison fails with -0.1 s against about 1 s. At 10 frames per second the
    // allowed 0.1 s is one frame.
    int change = -1;
    for (std::size_t i = 0; i < frames.size() && change < 0; ++i)
        if (centreBase(frames[i]) == 2)
            change = int(i);
    EXPECT_NEAR(change / 10.0, clicks[1], 0.1);
}

TEST_F(Mp4ExportTest, FrameSizesAndNoEndCardWithoutAnEndingFrame) {
    struct Case {
        Kind kind;
        int width, height;
    } cases[] = {{Kind::Phone, 320, 480}, {Kind::Pad, 480, 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Both cases run in one test, so the state of the first recording is dropped before the
        // second is made.
        AnimRecording::resetForTesting();
        tools::SyntheticOptions options;
        options.endCard = false;
        record(c.kind, true, 1.0, options);
        auto delegate = std::make_shared<ProgressDelegate>();
        convert(delegate);
        ASSERT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertDone);
        const auto info = video_test::probe(videoPath());
        EXPECT_EQ(info["streams"][0]["width"], c.width);
        EXPECT_EQ(info["streams"][0]["height"], c.height);
        // A recording of 1.0 s gives 20 frames and 2.0 s of sound. With the end card switched off
        // there are no 30 frames after them.
        EXPECT_EQ(info["streams"][0]["nb_read_frames"], "20");
        EXPECT_NEAR(video_test::number(info["streams"][1]["duration"]), 2.0, 0.03);
        ASSERT_FALSE(delegate->values.empty());
        // Without an end card the progress stops at the last recorded frame, 0.1 + 0.9 * 19 / 20 =
        // 0.955, and does not reach 1.0. A caller cannot take 1.0 as the sign that a conversion is
        // over.
        EXPECT_NEAR(delegate->values.back(), 0.1 + 0.9 * 19 / 20, 1e-5);
    }
}

TEST_F(Mp4ExportTest, ACancelASecondRequestAndAnUnusualHome) {
    // The folder name has a space and two UTF-8 letters. The literal is split after \xAD because a
    // hex escape takes in as many hex digits as follow, and the "de" of the next part would be
    // read as two more.
    const std::string home = platform::Sandbox::home() + "/v\xC3\xAD" "deo h\xC3\xB6me";
    platform::Sandbox::setHome(home);
    record(Kind::Pad, true, 2.05);
    auto delegate = std::make_shared<ProgressDelegate>();
    // The delegate is given the recording along with cancelAt, so that the conversion is cancelled
    // from within its own progress calls.
    delegate->recording = recording;
    delegate->cancelAt = 10;
    convert(delegate);
    EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertFailed);
    EXPECT_FALSE(recording->isVideoProcessed());
    EXPECT_EQ(recording->processedVideoPath(), std::nullopt);
    EXPECT_TRUE(leftovers().empty()) << "no video and no temporary file";

    // The cancel flag is cleared by hand before the retry, so that the earlier cancel does not
    // carry over to it.
    recording->setCancelVideoConversion(false);
    convert();
    ASSERT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertDone);
    EXPECT_EQ(videoPath().find(home), 0u);
    const auto stamp = std::filesystem::last_write_time(videoPath());
    // A request for a recording that is already converted still counts as one start, but reports
    // no progress and leaves the file's modification time alone: the finished video is reused.
    // Tests that want a second real conversion call setIsVideoProcessed(false) first.
    starts = 0;
    notified.clear();
    convert();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(std::filesystem::last_write_time(videoPath()), stamp);
}

TEST_F(Mp4ExportTest, FailuresEndWithStatusThreeAndNoVideo) {
    record(Kind::RetinaPhone, true, 4.05);
    const std::string folder = AnimRecording::documentsPathAR();
    // The faults are, in order, the number of the write that fails (0 for none), the paths whose
    // writes fail, and a limit in bytes. Each case uses one of the last two. The paths are those
    // of the partial files, so the fault strikes while the output is still under its temporary
    // name.
    struct Case {
        const char* name;
        platform::FileSystem::Faults faults;
    } cases[] = {
        {"the soundtrack's write", {0, {folder + "/.AR_Audio.wav.partial"}, std::nullopt}},
        {"a muxer write", {0, {folder + "/.AR_Video.mp4.partial"}, std::nullopt}},
        {"a full disk", {0, {}, std::uint64_t(450000)}}, // the soundtrack fits, the video not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileSystem::setFaults(c.faults);
        convert();
        // The faults are lifted before the checks, so they cover the conversion and nothing else.
        platform::FileSystem::resetFaults();
        EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertFailed);
        EXPECT_FALSE(recording->isVideoProcessed());
        EXPECT_TRUE(leftovers().empty());
        // The checks above do not stop the loop, so a case that wrongly succeeds would leave a
        // processed recording. Clearing the mark makes the next case convert afresh.
        recording->setIsVideoProcessed(false);
    }
    // This comes last because it damages the recording itself: the image stays missing for
    // whatever would follow.
    std::filesystem::remove(made.basePaths[3]);
    convert();
    EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertFailed) << "a frame cannot be loaded";
    EXPECT_TRUE(leftovers().empty());
}

// The log names the soundtrack and says why in words, not as a status code.
TEST_F(Mp4ExportTest, AnUnreadableSoundtrackWritesNothing) {
    record(Kind::Phone, true, 1.0);
    const std::string out = platform::Sandbox::home() + "/out.mp4";
    const std::string soundtrack = platform::Sandbox::home() + "/not-sound.wav";
    platform::FileSystem::writeTextAtomically(soundtrack, "text");
    std::vector<std::string> logged;
    // The sink holds a reference to logged, so it is removed as soon as the call is over, while
    // the vector still exists.
    const auto sink =
        platform::Log::addSink([&](platform::LogLevel, const std::string& text) { logged.push_back(text); });
    // The converter is called directly, since a conversion through the recording would bring its
    // own soundtrack instead of this text file.
    EXPECT_FALSE(QZVideoConverter::QZCompressVideoWithLayeredImages(*recording, recording->imagePaths(),
                                                                    soundtrack, out, {320, 480}, 44100,
                                                                    std::nullopt, std::nullopt, nullptr, 0));
    platform::Log::removeSink(sink);
    EXPECT_FALSE(platform::FileSystem::exists(out));
    EXPECT_NE(std::find(logged.begin(), logged.end(),
                        "video export: cannot read " + soundtrack + ": not a sound file this program reads"),
              logged.end());
}

// A 320 x 320 picture in a 320 x 480 frame fills the width and leaves 160 rows over. Transform 1
// puts it at the top, rows 0 to 319, with black below. Transform 2 centres it in rows 80 to 399
// with 80 black rows on either side.
TEST_F(Mp4ExportTest, TheTransformLetterboxesAnotherAspect) {
    record(Kind::Phone, true, 1.0);
    ASSERT_TRUE(recording->writeFilesForVideoEncodingFFMPEG(false, false));
    const std::string square = platform::Sandbox::home() + "/square.png";
    platform::FileSystem::writeFileAtomically(square, platform::Image::filled(320, 320, tools::baseColor(0))->encodePng());
    AnimLayeredImage frame;
    frame.setBaseImagePath(square);
    const std::string first = platform::Sandbox::home() + "/first.jpg";
    for (int transform : {1, 2}) {
        SCOPED_TRACE(transform);
        const std::string out = platform::Sandbox::home() + "/letterbox.mp4";
        ASSERT_TRUE(QZVideoConverter::QZCompressVideoWithLayeredImages(
            *recording, {frame, frame}, AnimRecording::documentsPathAR(std::string("AR_Audio.wav")), out, {320, 480},
            44100, first, 512000, nullptr, transform));
        const auto frames = video_test::decodeFrames(out);
        ASSERT_EQ(frames.size(), 2u);
        // Row 20 tells the two transforms apart: it is picture in the first and black in the
        // second. Row 240 is picture and row 460 black in both. Index 2 is the blue byte, which is
        // high in base colour 0 and near 0 in black.
        const auto* top = frames[0].at(160, 20);
        const auto* middle = frames[0].at(160, 240);
        const auto* bottom = frames[0].at(160, 460);
        EXPECT_EQ(tools::nearestBaseColor(middle[0], middle[1], middle[2]), 0);
        EXPECT_LT(bottom[2], 60) << "black below the picture";
        if (transform == 1) {
            EXPECT_GT(top[2], 180) << "the picture at the top";
        } else {
            EXPECT_LT(top[2], 60) << "centred";
        }
        // The path passed as first has to hold a loadable image after the export.
        EXPECT_TRUE(platform::Image::fromFile(first));
    }
}

// The conversion runs on a worker while the test thread, which owns the main loop, does not turn
// it. A worker waiting for a progress call to be delivered there would wait for good unless
// releasing the loop lets it go.
TEST_F(Mp4ExportTest, AConversionReturnsWhenTheMainLoopIsReleased) {
    record(Kind::Phone, true, 2.0);
    auto delegate = std::make_shared<ProgressDelegate>();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        recording->writeFilesForVideoEncoding(delegate);
        done = true;
    });
    // The main loop is never pumped: the program quits. It sets the cancel flag and releases a
    // waiting hand-over.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The cancel waits until the conversion is running. The loop also ends if the worker finishes
    // early or the 60 s are over, so a fault shows as a failed check and not as a hang.
    while (recording->videoConvertStatus() != AnimRecording::kConvertRunning && !done &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    recording->setCancelVideoConversion(true);
    // The release is repeated because the worker may start another hand-over just after one reset.
    // It goes on until the worker has returned.
    while (!done && std::chrono::steady_clock::now() < until) {
        platform::RunLoop::resetMain();
        std::this_thread::yield();
    }
    // Asserted ahead of join(), which would block without limit on a worker that has not returned.
    ASSERT_TRUE(done);
    worker.join();
    EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertFailed);
    EXPECT_FALSE(platform::FileSystem::exists(videoPath()));
}

TEST_F(Mp4ExportTest, QuittingDuringAConversionCancelsIt) {
    record(Kind::Phone, true, 2.0);
    // Quits once, at the first progress above 0.3, which lies between the first frame's 0.1 and
    // the end. It goes on returning true, so the failure has to come from terminate() and not from
    // the delegate's answer.
    class QuitOnProgress : public AnimRecordingDelegate {
    public:
        bool updateConvertProgress(float progress) override {
            if (progress > 0.3f && !quit) {
                quit = true;
                platform::Application::shared().terminate();
            }
            return true;
        }
        bool quit = false;
    };
    auto delegate = std::make_shared<QuitOnProgress>();
    convert(delegate);
    EXPECT_TRUE(delegate->quit);
    EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertFailed);
    EXPECT_TRUE(leftovers().empty());
}

// Finds the number of the conversion's last write without knowing it beforehand. This relies on
// each run making the same number of writes: a fault at k strikes when k is at most that number
// and has no effect above it.
TEST_F(Mp4ExportTest, TheLastWritesTheTrailerFlushAndCloseAreChecked) {
    record(Kind::Phone, true, 1.0);
    // The conversion's writes are counted from the fault hook's installation: the count where
    // the k-th write no longer fails is found by halving, then the last ones are failed.
    const auto failsAt = [&](int k) {
        recording->setIsVideoProcessed(false);
        platform::FileSystem::setFaults({k, {}, std::nullopt});
        convert();
        platform::FileSystem::resetFaults();
        return recording->videoConvertStatus() == AnimRecording::kConvertFailed;
    };
    // The two assertions below establish this for 1 and 16384 before the search depends on it.
    int low = 1, high = 1 << 14; // fails at low, succeeds at high
    ASSERT_TRUE(failsAt(low));
    ASSERT_FALSE(failsAt(high));
    // Each round keeps a failing low and a succeeding high. With a gap above 1 the middle lies
    // strictly between them, so the range shrinks each time, from 16383 to 1 in 14 rounds. At the
    // end low is the last write that matters.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (failsAt(middle) ? low : high) = middle;
    }
    // Takes the last write and the two before it. The conversion has to make at least three
    // writes, since k = 0 would mean no fault.
    for (int k : {low, low - 1, low - 2}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(failsAt(k));
        EXPECT_TRUE(leftovers().empty()) << "no video and no temporary file";
    }
}
