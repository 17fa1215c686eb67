// The AVI export of a synthetic recording, read back with ffprobe, ffmpeg and libavcodec.

#include "tests/sharing/video/ExportFixture.h"

#include "sharing/recording/AnimLayeredImageOperation.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"

#include <cmath>
#include <filesystem>

namespace {

using Kind = platform::DeviceProfile::Kind;

// Converts synthetic recordings to AVI through the fixture and judges the result by reading the
// written file with separate tools. A test first calls record, which sets the device and builds
// the recording, then convert, which runs the conversion; the last test renders single images
// without converting. The devices offer no H.264 encoding, and the output is an MJPEG AVI. The
// failure tests look at the status and the disk together, because a cancel or an unloadable frame
// still leaves a file behind while a failed write leaves none.
class AviExportTest : public ExportTest {
protected:
    std::vector<std::uint8_t> fileBytes() const {
        // An unreadable video gives no bytes, from which aviChunkIds makes an empty list, so the
        // chunk counts fail instead of the read.
        return platform::FileSystem::readFile(videoPath()).value_or(std::vector<std::uint8_t>{});
    }
    std::vector<std::int16_t> soundtrack() const {
        std::vector<std::int16_t> sound(std::size_t(recording->audioFrameCount()));
        // Cut to the number of samples actually read, so no unread zeros at the end enter the
        // comparison with the decoded sound.
        sound.resize(std::size_t(recording->readAudioFromBuffer(sound.data(), 0, int(sound.size()))));
        return sound;
    }
    static int count(const std::vector<std::string>& ids, const std::string& id) {
        return int(std::count(ids.begin(), ids.end(), id));
    }
};

} // namespace

TEST_F(AviExportTest, APhoneRecordingIsAnMjpegAviWithItsSoundtrack) {
    // In these tests the video lasts whole seconds, past the recording's end: 4.05 seconds give 50
    // frames at ten a second, 2.0 give 30 and 1.0 gives 20.
    record(Kind::RetinaPhone, false, 4.05);
    auto delegate = std::make_shared<ProgressDelegate>();
    convert(delegate);
    expectProcessed();
    EXPECT_EQ(videoPath().substr(videoPath().size() - 18), "qzarc/AR_Video.avi");
    EXPECT_EQ(convertFolder(), std::vector<std::string>{"AR_Video.avi"});
    EXPECT_FALSE(platform::FileSystem::exists(AnimRecording::layersPathAR()));

    const auto ids = video_test::aviChunkIds(fileBytes());
    EXPECT_EQ(count(ids, "00dc"), 50);
    EXPECT_EQ(count(ids, "01wb"), 5);
    ASSERT_GE(ids.size(), 12u);
    EXPECT_EQ(ids[0], "01wb");
    // Chunk 0 is sound and chunks 1 to 10 are frames, so the next sound is chunk 11. The size
    // check above keeps this index in range.
    EXPECT_EQ(ids[11], "01wb") << "one second of sound before every ten frames";

    const auto info = video_test::probe(videoPath());
    ASSERT_FALSE(info.is_null()) << "ffprobe must be installed and read the file";
    EXPECT_EQ(info["format"]["format_name"], "avi");
    const auto& video = info["streams"][0];
    video_test::expectFields(video, {{"codec_name", "mjpeg"}, {"codec_tag_string", "MJPG"}, {"width", 240},
                                     {"height", 360}, {"r_frame_rate", "10/1"}, {"nb_read_frames", "50"}});
    EXPECT_NEAR(video_test::number(video["duration"]), 5.0, 1e-6);
    const auto& audio = info["streams"][1];
    video_test::expectFields(audio, {{"codec_name", "pcm_s16le"}, {"sample_rate", "44100"}, {"channels", 1}});
    // This ffprobe gives PCM streams whose header has a sample size no duration of their own
    // (files of ffmpeg's own AVI muxer neither): the container's and the decoded sound's count.
    if (audio.contains("duration")) {
        EXPECT_NEAR(video_test::number(audio["duration"]), 5.0, 1e-6);
    }
    EXPECT_NEAR(video_test::number(info["format"]["duration"]), 5.0, 1e-6);
    EXPECT_TRUE(video_test::decodesCleanly(videoPath()));
    const auto decoded = video_test::decodedAudio(videoPath());
    // 4,410 samples go with each frame at 44,100 a second, so 50 frames carry 220,500 samples, or
    // 5 seconds. PCM is not compressed, which is why the samples can be compared for equality.
    EXPECT_EQ(decoded.size(), 50u * 4410u);
    EXPECT_EQ(decoded, soundtrack());

    // Progress: 0, then i / n at every tenth frame, first to the delegate on the main thread.
    const std::vector<float> expected{0, 0, 0.2f, 0.4f, 0.6f, 0.8f};
    // The first 0 comes before the frames, the second is frame 0 of 50; frame 10 then gives 0.2
    // and frame 40 gives 0.8. A final 1 is not reported.
    EXPECT_EQ(delegate->values, expected);
    EXPECT_TRUE(delegate->onMainThread);
    EXPECT_EQ(notified, expected);
    EXPECT_EQ(starts, 1);
}

TEST_F(AviExportTest, FramesShowTheirBaseImageAndTheMovingSquare) {
    record(Kind::Pad, false, 3.05);
    convert();
    ASSERT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertDone);
    const auto frames = video_test::decodeFrames(videoPath());
    // Checked for equality here because expectRecordedFrames also accepts more frames than were
    // recorded. Its answer of 1 means that the square vanished once.
    ASSERT_EQ(frames.size(), recording->imagePaths().size());
    EXPECT_EQ(expectRecordedFrames(frames, {270, 360}), 1);
}

TEST_F(AviExportTest, ADelegateWithoutProgressAndASecondRequest) {
    record(Kind::Phone, false, 2.0);
    // This delegate keeps no values, so the notifications alone show the progress.
    convert(std::make_shared<AnimRecordingDelegate>());
    ASSERT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertDone);
    EXPECT_EQ(notified.size(), 4u); // 0, then frames 0, 10 and 20 of 30
    const auto stamp = std::filesystem::last_write_time(videoPath());
    const auto size = platform::FileSystem::fileSize(videoPath());
    // Reset so that the counts below belong to the second request only. It announces a start but
    // converts nothing: no progress is heard, and the file keeps its time and size.
    starts = 0;
    notified.clear();
    convert();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(std::filesystem::last_write_time(videoPath()), stamp);
    EXPECT_EQ(platform::FileSystem::fileSize(videoPath()), size);
    EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertDone);
}

TEST_F(AviExportTest, ACancelCompletesTheFileButFails) {
    record(Kind::Phone, false, 4.05);
    auto delegate = std::make_shared<ProgressDelegate>();
    delegate->recording = recording;
    // The second report is the one for frame 0, so the cancel arrives with nearly the whole video
    // still to be written. All 50 frames are in the file nevertheless; the cancel shows only in
    // the status.
    delegate->cancelAt = 2;
    convert(delegate);
    EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertFailed);
    EXPECT_FALSE(recording->isVideoProcessed());
    EXPECT_EQ(count(video_test::aviChunkIds(fileBytes()), "00dc"), 50);
    EXPECT_TRUE(video_test::decodesCleanly(videoPath()));
}

TEST_F(AviExportTest, HomesWithSpacesAndNonAsciiCharacters) {
    // The escapes are the UTF-8 bytes of ä and ö. The apostrophe also exercises the shell quoting
    // of the probe's command.
    const std::string home = platform::Sandbox::home() + "/k\xC3\xA4tzchen's h\xC3\xB6me";
    platform::FileSystem::createDirectories(home + "/Library/Caches");
    // Set before record, which takes the folder for its images from the current home.
    platform::Sandbox::setHome(home);
    record(Kind::Phone, false, 1.0);
    convert();
    EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertDone);
    EXPECT_EQ(videoPath().find(home), 0u);
    EXPECT_EQ(video_test::probe(videoPath())["streams"][0]["nb_read_frames"], "20");
}

TEST_F(AviExportTest, FailedWritesLeaveNoVideoAndTheProgramRunsOn) {
    struct Case {
        const char* name;
        platform::FileSystem::Faults faults;
    };
    const std::string folder = AnimRecording::documentsPathAR();
    // The values are the number of the write to fail, the paths that fail and the free space in
    // bytes.
    const Case cases[] = {
        {"a header write", {3, {}, std::nullopt}},
        {"every write of the video", {0, {folder + "/.AR_Video.partial"}, std::nullopt}},
        {"a disk that fills up", {0, {}, std::uint64_t(150000)}},
        {"the open", {0, {folder}, std::nullopt}},
    };
    // One recording serves all the cases, so each failure must leave it ready to be converted
    // again.
    record(Kind::Phone, false, 4.05);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileSystem::setFaults(c.faults);
        convert();
        // Lifted before the checks, so that they and the next case start from a working file
        // system.
        platform::FileSystem::resetFaults();
        EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertFailed);
        EXPECT_FALSE(recording->isVideoProcessed());
        EXPECT_TRUE(convertFolder().empty()) << "no video, no temporary file";
    }
}

TEST_F(AviExportTest, AFrameThatCannotBeLoadedIsLeftOut) {
    record(Kind::Phone, false, 4.05);
    std::filesystem::remove(made.basePaths[2]); // frames 10-14
    convert();
    EXPECT_EQ(recording->videoConvertStatus(), AnimRecording::kConvertFailed);
    // Five frames are lost, leaving 45 of 50, but the sound keeps its five chunks. Unlike after a
    // failed write, the file stays although the status is failed.
    const auto ids = video_test::aviChunkIds(fileBytes());
    EXPECT_EQ(count(ids, "00dc"), 45);
    EXPECT_EQ(count(ids, "01wb"), 5);
}

TEST_F(AviExportTest, ABaseImageWithoutOverlaysIsRenderedOncePerSize) {
    record(Kind::Phone, false, 1.0);
    // No conversion is running that could make the folder for the rendered images, so the test
    // makes it.
    platform::FileSystem::createDirectories(AnimRecording::layersPathAR());
    AnimLayeredImage frame;
    frame.setBaseImagePath(made.basePaths[0]);
    platform::Data first, again;
    const auto path = recording->getJpgDataForLayeredImage(frame, {240, 360}, 0, &first);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->substr(path->find_last_of('/') + 1), "syntheticbase_000.png-240x360");
    // With the source gone, the same size can be answered only from the stored image, even for
    // another frame number. A different size would have to load the source again and so gives
    // nothing.
    std::filesystem::remove(made.basePaths[0]); // the loader cannot run again
    EXPECT_EQ(recording->getJpgDataForLayeredImage(frame, {240, 360}, 7, &again), path);
    EXPECT_EQ(again, first);
    EXPECT_FALSE(recording->getJpgDataForLayeredImage(frame, {270, 360}, 7, &again)) << "another size";

    // The operation renders the same way, through the shared recorder.
    AnimLayeredImage overlaid = frame;
    overlaid.setBaseImagePath(made.basePaths[1]);
    // With an overlay the image is stored under its frame number, 3 giving VideoFrame003.jpg, and
    // not under the name of its base image and size.
    overlaid.addLayeredImage({made.squarePath, 0, 1, {10, 10}, 1});
    auto operation = std::make_shared<AnimLayeredImageOperation>(overlaid, platform::Size{240, 360}, 3);
    operation->start();
    EXPECT_TRUE(operation->isFinished());
    EXPECT_EQ(operation->imgPath(), AnimRecording::layersPathAR(std::string("VideoFrame003.jpg")));
}
