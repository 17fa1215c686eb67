/*
 * Turns small pictures into PNG and JPEG bytes and back, through memory and through files on disk.
 * Pictures built pixel by pixel are encoded, decoded again and compared, exactly for PNG and
 * within a tolerance for JPEG. Damaged bytes, impossible sizes and unsuitable divisors must give
 * nothing at all rather than part of a picture. The tests share no state, and those that need
 * files make their own temporary folder.
 */
#include "platform/graphics/Image.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;
using namespace graphics_test;

namespace {

// Replaces a file of the same name, and the stream closes on return, so the caller can read the
// file straight away. Binary mode keeps line-end bytes inside the picture data unchanged.
void writeFile(const std::string& path, const Data& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Six alphas times four colour values make the 24 pixels that 6 x 4 needs. Each channel is capped
// at its alpha, as premultiplied pixels require: alpha 128 with c = 200 gives red 128, green 100,
// blue 55.
std::shared_ptr<Image> translucentImage() {
    std::vector<std::uint32_t> pixels;
    // PNG stores colours not multiplied by alpha, so the round trip divides and multiplies again.
    // These values put that rounding to the test at both ends of the alpha range.
    for (std::uint32_t a : {0u, 1u, 10u, 128u, 254u, 255u})
        for (std::uint32_t c : {0u, 1u, 7u, 200u})
            pixels.push_back(argb(a, std::min(a, c), std::min(a, c / 2), std::min(a, 255 - c)));
    return Image::create(6, 4, std::move(pixels), 2);
}

} // namespace

TEST(ImageCodecTest, PngRoundTripIsExactAndHasNoTimeStamp) {
    for (const auto& image : {translucentImage(), gridImage(7, 3),
                              Image::filled(5, 5, Color::grey(0.5)), Image::filled(3, 2, Color::grey(0.25, 0.5))}) {
        ASSERT_TRUE(image);
        const Data png = image->encodePng();
        ASSERT_EQ(Image::sniffFormat(png.data(), png.size()), ImageFormat::png);
        // Built from iterators, the string keeps zero bytes, so the search covers the whole file.
        // A tIME chunk would make equal pictures encode differently from one moment to the next.
        EXPECT_EQ(std::string(png.begin(), png.end()).find("tIME"), std::string::npos);
        EXPECT_EQ(png, image->encodePng()); // same pixels, same bytes

        // The scale comes from the caller, not from the bytes: the 7 x 3 grid was made at scale 1
        // and still comes back at 2.
        const auto back = Image::decode(png, 2);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->pixelWidth(), image->pixelWidth());
        EXPECT_EQ(back->pixelHeight(), image->pixelHeight());
        EXPECT_EQ(back->scale(), 2);
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x)
                ASSERT_EQ(back->pixelAt(x, y), image->pixelAt(x, y)) << x << "," << y;
    }
}

TEST(ImageCodecTest, JpegRoundTripIsClose) {
    // A single flat colour loses little in JPEG, which lets the tolerance below stay at 3 steps a
    // channel.
    const auto image = Image::filled(32, 16, Color::rgb255(200, 120, 40));
    const Data jpeg = image->encodeJpeg(0.9);
    ASSERT_EQ(Image::sniffFormat(jpeg.data(), jpeg.size()), ImageFormat::jpeg);
    const auto back = Image::decode(jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 32);
    EXPECT_EQ(back->pixelHeight(), 16);
    EXPECT_TRUE(pixelNear(back->pixelAt(10, 10), argb(255, 200, 120, 40), 3));
    EXPECT_LT(image->encodeJpeg(0.1).size(), gridImage(64, 64)->encodeJpeg(1.0).size());
}

TEST(ImageCodecTest, DecodesByMagicBytesNotByName) {
    TemporaryFolder folder;
    const Data jpeg = gridImage(16, 8)->encodeJpeg(0.8);
    const Data png = gridImage(16, 8)->encodePng();
    writeFile(folder.file("photo.png"), jpeg); // JPEG bytes behind a PNG name
    writeFile(folder.file("art.jpg"), png);
    writeFile(folder.file("noname"), png);

    for (const char* name : {"photo.png", "art.jpg", "noname"}) {
        SCOPED_TRACE(name);
        const auto image = Image::fromFile(folder.file(name));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 16);
        EXPECT_EQ(image->pixelHeight(), 8);
    }
    // Despite its name this file holds PNG bytes, so its pixel can be compared exactly: (3, 5) is
    // red 48, green 80, blue 200. For the JPEG file only the size is checked.
    EXPECT_EQ(Image::fromFile(folder.file("art.jpg"))->pixelAt(3, 5), gridImage(16, 8)->pixelAt(3, 5));
}

TEST(ImageCodecTest, DamagedOrUnknownBytesGiveNothing) {
    TemporaryFolder folder;
    const Data png = gridImage(40, 40)->encodePng();
    const Data jpeg = gridImage(40, 40)->encodeJpeg(0.8);
    struct Case {
        const char* what;
        Data bytes;
    };
    // The cuts fall at different depths. Taking 20 bytes off the PNG removes its 12-byte closing
    // chunk and the tail of the chunk before it.
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png magic only", Data(png.begin(), png.begin() + 8)},
        {"png cut in half", Data(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))},
        {"png without its last bytes", Data(png.begin(), png.end() - 20)},
        {"jpeg magic only", Data(jpeg.begin(), jpeg.begin() + 3)},
        {"jpeg cut in half", Data(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2))},
        {"jpeg magic then garbage", {0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    Data corrupted = png;
    // The signature takes 8 bytes and the header chunk 25, so offset 40 lies in the second chunk,
    // on the last letter of its type.
    corrupted[40] ^= 0xff; // inside the first chunks: the checksum no longer matches
    cases.push_back({"png with a damaged chunk", corrupted});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Image::decode(c.bytes));
        writeFile(folder.file("bad.png"), c.bytes);
        EXPECT_FALSE(Image::fromFile(folder.file("bad.png")));
    }
    EXPECT_FALSE(Image::fromFile(folder.file("missing.png")));
    EXPECT_FALSE(Image::fromFile(folder.file(""))); // a folder
}

TEST(ImageCodecTest, CreateChecksItsInput) {
    // Four words are needed, three are given.
    EXPECT_FALSE(Image::create(2, 2, std::vector<std::uint32_t>(3)));
    EXPECT_FALSE(Image::create(-1, 2, {}));
    // The word count is right here, so only the limit on a side can refuse it.
    EXPECT_FALSE(Image::create(Image::kMaxSide + 1, 1, std::vector<std::uint32_t>(Image::kMaxSide + 1)));
    EXPECT_FALSE(Image::filled(Image::kMaxSide, Image::kMaxSide, Color::white()));
    // The scale is replaced by 1 instead of the picture being refused. Reading column 5 of a
    // picture two wide then gives 0, not an error.
    const auto image = Image::create(2, 1, {1, 2}, 0); // a scale of 0 would divide by zero
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->pixelAt(5, 0), 0u);
    EXPECT_TRUE(image->encodePng().size() > 0);
    // An empty picture is valid, but it encodes to no bytes.
    EXPECT_TRUE(Image::create(0, 0, {})->encodePng().empty());
}

TEST(ImageCodecTest, ReducedJpegDecodeIsAWholeDecodeShrunk) {
    // A smooth picture: a reduced decode and a whole one shrunk differ only by their filters.
    std::vector<std::uint32_t> pixels;
    // The largest values are red 230, green 219 and blue 199, so no channel wraps past 255 and
    // breaks the smooth slope.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            pixels.push_back(argb(255, 40 + 2 * x, 30 + 3 * y, 120 + (x + y) / 2));
    const Data jpeg = Image::create(96, 64, std::move(pixels))->encodeJpeg(0.95);
    const auto whole = Image::decode(jpeg, 2);
    ASSERT_TRUE(whole);
    for (int divisor : {2, 4, 8}) {
        SCOPED_TRACE(divisor);
        // The last argument is the scale of the whole picture. With divisor 4 the 24 x 16 pixels
        // must still measure 48 x 32 points, which makes the reduced picture's own scale 0.5.
        const auto reduced = Image::decodeReduced(jpeg.data(), jpeg.size(), divisor, 2);
        ASSERT_TRUE(reduced);
        ASSERT_EQ(reduced->pixelWidth(), 96 / divisor);
        ASSERT_EQ(reduced->pixelHeight(), 64 / divisor);
        EXPECT_EQ(reduced->size(), whole->size()); // the same points
        const auto shrunk = whole->resized(96 / divisor, 64 / divisor, Interpolation::medium);
        // Away from the edges, where the filters see past the picture differently.
        for (int y = 1; y + 1 < reduced->pixelHeight(); ++y)
            for (int x = 1; x + 1 < reduced->pixelWidth(); ++x)
                ASSERT_TRUE(pixelNear(reduced->pixelAt(x, y), shrunk->pixelAt(x, y), 4)) << x << "," << y;
    }

    // What it cannot decode reduced, it leaves to a whole decode.
    const Data uneven = gridImage(90, 60)->encodeJpeg(0.9); // halves, but no quarters
    const Data png = gridImage(96, 64)->encodePng();
    EXPECT_TRUE(Image::decodeReduced(uneven.data(), uneven.size(), 2));
    struct Case {
        const char* what;
        // A reference, so the encoded bytes must outlive the table.
        const Data& bytes;
        int divisor;
    };
    // One uneven side is enough for a refusal: 60 divides by 4, but 90 does not.
    const Case refused[] = {
        {"sides the divisor does not divide", uneven, 4}, {"png", png, 2},    {"divisor 3", jpeg, 3},
        {"divisor 1", jpeg, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Image::decodeReduced(c.bytes.data(), c.bytes.size(), c.divisor));
    }
    // Truncated data is refused here just as in a whole decode.
    const Data cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    EXPECT_FALSE(Image::decodeReduced(cut.data(), cut.size(), 2));
}
