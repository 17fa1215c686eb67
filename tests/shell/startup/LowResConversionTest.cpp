// The low-resolution frames of non-retina phones: scaled JPEG frames with the top cut off, halved
// toilet frames as PNG, copied data files, and the full-resolution folder given up at the end.

#include "StartupTest.h"

#include "scene/animation/SoundAnimation.h"
#include "sharing/recording/QZVideoConverter.h"
#include "app/convert/QZAnimationConvertToLowResOperation.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"

#include <cstdlib>

using platform::Color;
using platform::FileSystem;
using platform::Image;

namespace {

// 16 bands of 64 rows, each its own colour.
Color bandColor(int band) {
    // Red switches between 230 and 20, so neighbouring bands differ by 210, far beyond the
    // tolerance of 24 used below. Band 1 is (230, 16, 40) and band 2 is (20, 32, 40): a picture
    // shifted by one band cannot pass.
    return Color::rgb255(band % 2 ? 230 : 20, (band * 16) % 256, band % 3 == 0 ? 200 : 40);
}

// Rows are stored from the top, so row 0 to 63 is band 0 and row 1023 falls in band 1023 / 64 =
// 15.
std::shared_ptr<Image> stripedFrame() {
    std::vector<std::uint32_t> pixels(640 * 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 640; ++x)
            pixels[static_cast<std::size_t>(y) * 640 + x] = bandColor(y / 64).toPixel();
    return Image::create(640, 1024, std::move(pixels));
}

// Compares the three colour channels in the low 24 bits and ignores alpha in the top byte. The
// tolerance is needed because JPEG does not keep exact values.
bool near(std::uint32_t pixel, Color expected, int tolerance) {
    const std::uint32_t want = expected.toPixel();
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((pixel >> shift) & 0xff);
        const int b = static_cast<int>((want >> shift) & 0xff);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

// Judges by the content, not the file's extension. An unreadable file gives nullopt, which equals
// no format, so the caller's expectation fails in the ordinary way.
std::optional<platform::ImageFormat> formatOf(const std::string& path) {
    auto bytes = FileSystem::readFile(path);
    return bytes ? Image::sniffFormat(bytes->data(), bytes->size()) : std::nullopt;
}

} // namespace

// The tests call executeTask() directly, without a queue, so its files can be checked as soon as
// it returns.
class LowResConversionTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        useDevice(Kind::Phone);
        controller_ = QZConvertOnStartViewController::create();
        controller_->checkTasks();
        // The operation is given only a name and a weight, no paths. These two folders are where
        // the tests expect it to read and write.
        source_ = documents("Animations/AnimationsTuftin");
        low_ = documents("Animations/AnimationsTuftinLow");
        // The source starts out existing but empty; the test with nothing to convert relies on
        // that.
        FileSystem::createDirectories(source_);
    }

    void write(const std::string& relative, const platform::Data& bytes) {
        const std::string path = source_ + "/" + relative;
        // Creates the parent folder first: for "tuftinPokeD/coords.csv" that is the tuftinPokeD
        // folder inside the source.
        FileSystem::createDirectories(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(FileSystem::writeFileAtomically(path, bytes));
    }

    std::shared_ptr<QZAnimationConvertToLowResOperation> task() {
        return std::make_shared<QZAnimationConvertToLowResOperation>("low", 12.0f);
    }

    std::shared_ptr<QZConvertOnStartViewController> controller_;
    std::string source_;
    std::string low_;
};

TEST_F(LowResConversionTest, AFrameBecomesA320x480JpegWithTheTopOfTheScaledPictureCutOff) {
    // JPEG data under a ".png" name is read by its content and written back under that name.
    write("tuftinBlinksD/0000.png", stripedFrame()->encodeJpeg(0.95));
    // The opposite mismatch: PNG data under a ".jpg" name. Both files must come out as JPEG.
    write("tuftinBlinksD/0001.jpg", stripedFrame()->encodePng());
    auto op = task();
    ASSERT_TRUE(op->executeTask());

    for (const char* name : {"0000.png", "0001.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = low_ + "/tuftinBlinksD/" + name;
        EXPECT_EQ(formatOf(path), platform::ImageFormat::jpeg);
        auto frame = Image::fromFile(path);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->pixelWidth(), 320);
        // 640 x 1024 scaled by half is 320 x 512, and 512 less the 32 rows cut off leaves 480.
        ASSERT_EQ(frame->pixelHeight(), 480);
        // Scaled by half, each band is 32 rows; the first band (the top 32 rows) is cut off, so
        // output row y shows band 1 + y / 32.
        for (int y = 8; y < 480; y += 16) {
            // Samples start at 8 and step by 16, so each lies 8 rows from the nearest band edge,
            // where colours may blend. The last, y = 472, expects band 1 + 14 = 15.
            SCOPED_TRACE(y);
            EXPECT_TRUE(near(frame->pixelAt(160, y), bandColor(1 + y / 32), 24));
            // Column 5 is near the left edge, so a picture drawn too far to the right or with a
            // side border would show here.
            EXPECT_TRUE(near(frame->pixelAt(5, y), bandColor(1 + y / 32), 24));
        }
    }
    EXPECT_FLOAT_EQ(static_cast<float>(op->progress()), 1.0f);
}

TEST_F(LowResConversionTest, ToiletFramesAreHalvedAndStayPng) {
    // Left half opaque red, right half half-transparent blue.
    std::vector<std::uint32_t> pixels(200 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            pixels[static_cast<std::size_t>(y) * 200 + x] =
                x < 100 ? Color::rgb255(255, 0, 0).toPixel() : Color::rgb255(0, 0, 255, 0.5).toPixel();
    write("tuftinToiletRoll/0003.png", Image::create(200, 100, std::move(pixels))->encodePng());
    ASSERT_TRUE(task()->executeTask());

    const std::string path = low_ + "/tuftinToiletRoll/0003.png";
    EXPECT_EQ(formatOf(path), platform::ImageFormat::png);
    auto frame = Image::fromFile(path);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixelWidth(), 100);
    EXPECT_EQ(frame->pixelHeight(), 50);
    // PNG is lossless and column 20 is well away from the colour seam at column 50, so the value
    // must match exactly.
    EXPECT_EQ(frame->pixelAt(20, 25), Color::rgb255(255, 0, 0).toPixel());
    // Pixels hold colour already multiplied by alpha: blue 255 at alpha 0.5 reads as about 128 in
    // both the alpha byte and the blue byte.
    const std::uint32_t right = frame->pixelAt(80, 25);
    EXPECT_NEAR(static_cast<int>(right >> 24), 128, 2);
    EXPECT_NEAR(static_cast<int>(right & 0xff), 128, 2);
}

TEST_F(LowResConversionTest, DataFilesAreCopiedByteForByteAndTheFullResolutionFolderIsRemoved) {
    // The zero and 0xff bytes would expose a copy that treats the file as text or stops at a
    // terminator.
    const platform::Data csv{'1', ',', '2', '\n', 0, 0xff, '3'};
    write("tuftinPokeD/coords.csv", csv);
    write("tuftinPokeD/notes.txt", platform::Data{'n'});
    write("tuftinPokeD/table.json", platform::Data{'{', '}'});
    write("tuftinPokeD/0000.jpg", stripedFrame()->encodeJpeg(0.9));
    FileSystem::createDirectories(source_ + "/emptyFolder");
    ASSERT_TRUE(task()->executeTask());

    EXPECT_EQ(FileSystem::readFile(low_ + "/tuftinPokeD/coords.csv"), csv);
    EXPECT_EQ(FileSystem::readFile(low_ + "/tuftinPokeD/notes.txt"), platform::Data{'n'});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(FileSystem::readFile(low_ + "/tuftinPokeD/table.json"), (platform::Data{'{', '}'}));
    EXPECT_TRUE(FileSystem::isDirectory(low_ + "/emptyFolder"));
    // The source goes only after a successful conversion; the test with an unreadable frame shows
    // it kept after a failure.
    EXPECT_FALSE(FileSystem::exists(source_));
    EXPECT_FALSE(FileSystem::exists(temporary("AnimLowRes")));
    EXPECT_EQ(FileSystem::contentsOfDirectory(documents("Animations")),
              std::vector<std::string>{"AnimationsTuftinLow"});
}

TEST_F(LowResConversionTest, AnUnreadableFrameFailsTheTaskAndLeavesTheSourceForTheNextLaunch) {
    // A good frame stands beside the bad one, so the missing output folder below shows that a
    // partly converted set is not left in place.
    write("tuftinPokeD/0000.jpg", stripedFrame()->encodeJpeg(0.9));
    write("tuftinPokeD/0001.jpg", platform::Data{'n', 'o', 't'});
    EXPECT_FALSE(task()->executeTask());
    EXPECT_TRUE(FileSystem::exists(source_ + "/tuftinPokeD/0001.jpg"));
    EXPECT_FALSE(FileSystem::exists(low_));

    // The next launch plans the extraction and the conversion again.
    auto again = QZConvertOnStartViewController::create();
    again->checkTasks();
    // This must be a fatal check, because the next line indexes the second task.
    ASSERT_GE(again->tasks().size(), 2u);
    EXPECT_EQ(again->tasks()[1]->name(), "Animation extract task");
}

TEST_F(LowResConversionTest, NothingToConvertFails) {
    // An empty source is removed; a source of empty folders converts nothing.
    EXPECT_FALSE(task()->executeTask());
    EXPECT_FALSE(FileSystem::exists(source_));

    // The first run removed the source, so this call has to create it again along with the empty
    // folder inside.
    FileSystem::createDirectories(source_ + "/tuftinPokeD");
    EXPECT_FALSE(task()->executeTask());
    EXPECT_FALSE(FileSystem::exists(low_));
}

TEST_F(LowResConversionTest, ResizingDrawsInBottomUpCoordinatesThroughTheTransform) {
    // A 2 x 2 picture: red, green on top; blue, white below.
    const std::vector<std::uint32_t> quad{Color::rgb255(255, 0, 0).toPixel(),
                                          Color::rgb255(0, 255, 0).toPixel(),
                                          Color::rgb255(0, 0, 255).toPixel(), Color::white().toPixel()};
    // Pixels are listed from the top row: quad[0] is the upper-left red and quad[3] the
    // lower-right white. Checking these two corners detects a flip in either direction.
    auto image = Image::create(2, 2, quad);
    const auto none = platform::AffineTransform::identity();

    // The rectangle's origin is the lower-left corner: drawn into the bottom-left quarter, upright.
    auto placed = QZVideoConverter::resizedImage(image, {4, 4}, platform::Rect::make(0, 0, 2, 2), none, 1);
    ASSERT_NE(placed, nullptr);
    // Pixels are read from the top while the rectangle is measured from the bottom. On a canvas 4
    // high, heights 0 to 2 are rows 2 and 3, so red lands at (0, 2) and white at (1, 3).
    EXPECT_EQ(placed->pixelAt(0, 2), quad[0]);
    EXPECT_EQ(placed->pixelAt(1, 3), quad[3]);
    // Outside the drawn rectangle the canvas stays transparent.
    EXPECT_EQ(placed->pixelAt(0, 0) >> 24, 0u);

    // A transform moves the rectangle upwards.
    auto moved = QZVideoConverter::resizedImage(image, {4, 4}, platform::Rect::make(0, 0, 2, 2),
                                                platform::AffineTransform::translation(2, 2), 1);
    ASSERT_NE(moved, nullptr);
    // Moved by (2, 2), the rectangle covers columns 2 and 3 and heights 2 to 4, which are rows 0
    // and 1 from the top.
    EXPECT_EQ(moved->pixelAt(2, 0), quad[0]);
    EXPECT_EQ(moved->pixelAt(3, 1), quad[3]);

    // A null picture and a canvas without width both give null instead of an empty image.
    EXPECT_EQ(QZVideoConverter::resizedImage(nullptr, {4, 4}, platform::Rect::make(0, 0, 2, 2), none, 4),
              nullptr);
    EXPECT_EQ(QZVideoConverter::resizedImage(image, {0, 4}, platform::Rect::make(0, 0, 2, 2), none, 4),
              nullptr);
}
