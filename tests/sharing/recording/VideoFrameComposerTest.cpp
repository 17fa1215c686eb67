// The conversion's composer keeps decoded pictures, base canvases and resized frames between
// frames; every picture must still be, word for word, the one the frame alone renders to (close
// to it, at the same size, where a JPEG base is decoded straight at a smaller size).

#include "RecorderFixture.h"

#include "tests/tools/common/SyntheticRecording.h"

#include "sharing/recording/QZVideoConverter.h"
#include "sharing/recording/VideoFrameComposer.h"

#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"

#include <cmath>
#include <cstring>

namespace {

// One frame rendered alone, with nothing kept: merged when it has overlays, else its base file at
// scale 1, resized to the video's size.
std::shared_ptr<platform::Image> renderedAlone(const AnimLayeredImage& frame, platform::Size size) {
    auto image = frame.hasLayers() ? AnimRecording::mergeLayers(frame)
                                   : platform::Image::fromFile(frame.baseImagePath().value_or(""));
    if (!image)
        return nullptr;
    const int width = int(std::lround(size.width)), height = int(std::lround(size.height));
    if (image->pixelWidth() != width || image->pixelHeight() != height)
        image = image->resized(width, height, platform::Interpolation::medium);
    return QZVideoConverter::pixelBufferFromCGImage(image, size);
}

bool samePixels(const platform::Image& a, const platform::Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
           std::memcmp(a.pixels(), b.pixels(), std::size_t(a.pixelWidth()) * a.pixelHeight() * 4) == 0;
}

// RGB PSNR of b against a (same size), in dB.
double psnr(const platform::Image& a, const platform::Image& b) {
    double squares = 0;
    const std::size_t count = std::size_t(a.pixelWidth()) * a.pixelHeight();
    for (std::size_t i = 0; i < count; ++i)
        for (int shift : {0, 8, 16}) {
            const double d = double((a.pixels()[i] >> shift) & 0xff) - double((b.pixels()[i] >> shift) & 0xff);
            squares += d * d;
        }
    return squares == 0 ? 99 : 10 * std::log10(255.0 * 255 * 3 * double(count) / squares);
}

AnimLayeredImage frameOf(const std::string& base, std::vector<AnimRecordingImage> overlays = {}) {
    AnimLayeredImage frame;
    frame.setBaseImagePath(base);
    for (const auto& overlay : overlays)
        frame.addLayeredImage(overlay);
    return frame;
}

AnimRecordingImage overlay(std::optional<std::string> path, platform::Point at, double opacity) {
    AnimRecordingImage image;
    image.path = std::move(path);
    image.position = at;
    image.opacity = opacity;
    image.layer = 1;
    return image;
}

class VideoFrameComposerTest : public RecorderTest {
protected:
    void recordOn(platform::DeviceProfile::Kind kind, bool jpegBases = false, double seconds = 1.45) {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
        tools::SyntheticOptions options;
        options.seconds = seconds;
        options.jpegBases = jpegBases;
        made_ =
            tools::buildSyntheticRecording(*recorder(), clock(), platform::Sandbox::home() + "/tmp", options);
        ASSERT_FALSE(made_.folder.empty());
    }
    static double animationScale() { return SoundAnimation::isRetinaAnimationGraphics() ? 2 : 1; }

    tools::SyntheticRecording made_;
};

TEST_F(VideoFrameComposerTest, EveryPictureIsTheOneItsFrameRendersAlone) {
    struct Case {
        platform::DeviceProfile::Kind kind;
        platform::Size video;
    };
    const Case cases[] = {
        {platform::DeviceProfile::Kind::Phone, {320, 480}},            // no resizing at all
        {platform::DeviceProfile::Kind::RetinaPhone4Inch, {320, 512}}, // @2x art, resized
        {platform::DeviceProfile::Kind::Pad, {480, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        recordOn(c.kind);
        auto frames = recorder()->imagePaths();
        // Beyond the recording: overlays between pixels, half transparent, partly off the
        // picture, one that cannot be read, and the end card over and over.
        const std::string base = made_.basePaths[1];
        frames.push_back(frameOf(base, {overlay(made_.squarePath, {10.25, 40.5}, 0.5)}));
        frames.push_back(frameOf(base, {overlay(made_.squarePath, {-15.5, 300.75}, 1.0),
                                        overlay(made_.squarePath, {290, -20}, 0.25)}));
        frames.push_back(frameOf(base, {overlay(made_.folder + "/missing.png", {5, 5}, 1.0)}));
        frames.push_back(frameOf(made_.basePaths[0], {overlay(made_.squarePath, {33.3, 77.7}, 0.75)}));
        frames.insert(frames.end(), 3, frameOf(*made_.endCardPath));

        VideoFrameComposer composer(animationScale());
        int layered = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            layered += frames[i].hasLayers();
            const auto expected = renderedAlone(frames[i], c.video);
            const auto composed = composer.videoPicture(frames[i], c.video, 0);
            ASSERT_TRUE(expected && composed);
            EXPECT_TRUE(samePixels(*composed, *expected));
        }
        EXPECT_GT(layered, 8);
        AnimRecording::resetForTesting();
    }
}

TEST_F(VideoFrameComposerTest, JpegBasesDecodedSmallerLookAsRenderedAlone) {
    recordOn(platform::DeviceProfile::Kind::RetinaPhone4Inch, true);
    auto frames = recorder()->imagePaths();
    const std::string base = made_.basePaths[1];
    frames.push_back(frameOf(base, {overlay(made_.squarePath, {10.25, 40.5}, 0.5)}));
    frames.push_back(frameOf(base, {overlay(made_.squarePath, {-15.5, 300.75}, 1.0)}));
    frames.push_back(frameOf(base));
    // The 2x art decoded at half its size; at the second size, resized from there.
    for (const platform::Size video : {platform::Size{320, 512}, platform::Size{240, 360}}) {
        SCOPED_TRACE(video.width);
        VideoFrameComposer composer(animationScale());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const auto expected = renderedAlone(frames[i], video);
            const auto composed = composer.videoPicture(frames[i], video, 0);
            ASSERT_TRUE(expected && composed);
            ASSERT_EQ(composed->pixelWidth(), expected->pixelWidth());
            ASSERT_EQ(composed->pixelHeight(), expected->pixelHeight());
            // An overlay a pixel off costs more than this.
            EXPECT_GT(psnr(*expected, *composed), 40);
        }
    }
}

TEST_F(VideoFrameComposerTest, KeepsACycleOfBasesThatFitsItsBytes) {
    recordOn(platform::DeviceProfile::Kind::RetinaPhone4Inch, true, 6);
    struct Case {
        std::size_t bases;
        bool firstKept;
    };
    // Each base: a 320 x 568 decode and a 320 x 512 video picture, 1.4 MB.
    for (const Case c : {Case{6, true}, Case{12, false}}) {
        SCOPED_TRACE(c.bases);
        ASSERT_GE(made_.basePaths.size(), c.bases);
        std::vector<std::string> copies;
        for (std::size_t i = 0; i < c.bases; ++i) {
            copies.push_back(made_.folder + "/cycle_" + std::to_string(i) + ".jpg");
            platform::FileSystem::copyItem(made_.basePaths[i], copies.back());
        }
        VideoFrameComposer composer(animationScale());
        for (const auto& path : copies)
            ASSERT_TRUE(composer.videoPicture(frameOf(path), {320, 512}, 0));
        // The second lap from what was kept: the files are gone.
        for (const auto& path : copies)
            platform::FileSystem::removeItem(path);
        EXPECT_EQ(bool(composer.videoPicture(frameOf(copies.front()), {320, 512}, 0)), c.firstKept);
        EXPECT_TRUE(composer.videoPicture(frameOf(copies.back()), {320, 512}, 0));
    }
}

TEST_F(VideoFrameComposerTest, MergesAsTheRecorderDoesAndFailsWithoutABase) {
    recordOn(platform::DeviceProfile::Kind::RetinaPhone4Inch);
    VideoFrameComposer composer(animationScale());
    const auto frame = frameOf(made_.basePaths[2], {overlay(made_.squarePath, {100.5, 200.25}, 0.6)});
    for (int round = 0; round < 2; ++round) { // the second from the kept canvas
        const auto merged = composer.mergeLayers(frame);
        ASSERT_TRUE(merged);
        EXPECT_TRUE(samePixels(*merged, *AnimRecording::mergeLayers(frame)));
    }
    // A frame kept at one size is made anew at another.
    const auto plain = frameOf(made_.basePaths[1]);
    EXPECT_EQ(composer.videoPicture(plain, {320, 512}, 0)->pixelHeight(), 512);
    EXPECT_EQ(composer.videoPicture(plain, {240, 360}, 0)->pixelHeight(), 360);
    // A base that cannot be read is no picture, kept or not.
    const auto broken = frameOf(made_.folder + "/gone.png", {overlay(made_.squarePath, {0, 0}, 1)});
    EXPECT_FALSE(composer.mergeLayers(broken));
    EXPECT_FALSE(composer.videoPicture(broken, {320, 512}, 0));
    EXPECT_FALSE(composer.videoPicture(frameOf(made_.folder + "/gone.png"), {320, 512}, 0));
    EXPECT_FALSE(composer.videoPicture(AnimLayeredImage{}, {320, 512}, 0));
    // A picture that turns up later is read then.
    platform::FileSystem::copyItem(made_.basePaths[0], made_.folder + "/gone.png");
    EXPECT_TRUE(composer.videoPicture(frameOf(made_.folder + "/gone.png"), {320, 512}, 0));
}

} // namespace
