// The sixel encoder, read back by an independent decoder (libsixel) and compared pixel for
// pixel with the picture it was given.
#include <sixel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/colours.h"
#include "platform/terminal/sixel.h"
#include "tests/terminal/known_pictures.h"

namespace zel {
namespace {

// The image as libsixel returns it: one palette index a pixel, row by row, and the palette those
// indices refer to.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> palette;
};

// Takes a copy because the decoder wants a pointer to writable bytes. libsixel allocates both
// buffers, and with no allocator passed they are released with free; they start as null, which
// free accepts.
Decoded decode(std::string sixel) {
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int colours = 0;
    Decoded decoded;
    const SIXELSTATUS status = sixel_decode_raw(
        reinterpret_cast<unsigned char*>(sixel.data()), static_cast<int>(sixel.size()), &pixels,
        &decoded.width, &decoded.height, &palette, &colours, nullptr);
    EXPECT_TRUE(SIXEL_SUCCEEDED(status)) << "status " << status;
    if (SIXEL_SUCCEEDED(status)) {
        decoded.indices.assign(pixels, pixels + decoded.width * decoded.height);
        for (int i = 0; i < colours; ++i) {
            decoded.palette.push_back({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
        }
    }
    std::free(pixels);
    std::free(palette);
    return decoded;
}

// Sixel colours are percentages: a component comes back within one step of 2.55.
bool closeTo(Rgb shown, Rgb wanted) {
    // 85 is sent as 33 percent and comes back as 84, so an exact comparison would fail on correct
    // output.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    return near(shown.r, wanted.r) && near(shown.g, wanted.g) && near(shown.b, wanted.b);
}

void expectShownAsImage(const PaletteImage& image) {
    const Decoded decoded = decode(encodeSixel(image));
    // The sizes come first because the loops below use the image's coordinates to index the
    // decoded pixels.
    ASSERT_EQ(decoded.width, image.width);
    ASSERT_EQ(decoded.height, image.height);
    // Both loops end after five wrong pixels, enough to show a pattern without flooding the log.
    int wrong = 0;
    for (int y = 0; y < image.height && wrong < 5; ++y) {
        for (int x = 0; x < image.width && wrong < 5; ++x) {
            const std::uint8_t index =
                decoded.indices[static_cast<std::size_t>(y * decoded.width + x)];
            ASSERT_LT(index, decoded.palette.size());
            const Rgb wanted = kPaletteRgb[image.at(x, y)];
            // Compares colours, not indices, so the decoder may number its palette in its own way.
            if (!closeTo(decoded.palette[index], wanted)) {
                ADD_FAILURE() << "pixel " << x << "," << y << " shows colour "
                              << int(decoded.palette[index].r) << "/"
                              << int(decoded.palette[index].g) << "/"
                              << int(decoded.palette[index].b) << ", wanted palette colour "
                              << int(image.at(x, y));
                ++wrong;
            }
        }
    }
}

TEST(SixelEncoder, ShowsEveryPixelOfThePictureInItsPaletteColour) {
    expectShownAsImage(scalePicture(testing::knownPicture(), {640, 480}));
}

TEST(SixelEncoder, ShowsScaledPicturesWhoseHeightIsNoMultipleOfSix) {
    // Sixel data comes in bands of six rows: 399 rows leave a last band of 3, and the 4x3 picture
    // is a single partial band.
    for (const PixelSize size : {PixelSize{1000, 750}, PixelSize{532, 399}, PixelSize{4, 3}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        expectShownAsImage(scalePicture(testing::knownPicture(), size));
    }
}

TEST(SixelEncoder, WritesOneImageAtOneToOneAspectWithRepeatsForRuns) {
    Picture black;
    const std::string sixel = encodeSixel(scalePicture(black, {640, 480}));
    // The quoted part gives the 1:1 pixel aspect and then the size.
    EXPECT_EQ(sixel.rfind("\x1bP0;1;0q\"1;1;640;480", 0), 0U);
    EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
    // '~' sets all six pixels of a column, so this paints a whole band in colour 0. The 480 rows
    // make 80 such bands of seven characters, 560 in all, which leaves room for the palette below
    // the limit of 1500.
    EXPECT_NE(sixel.find("#0!640~"), std::string::npos) << "a band of one colour is one repeat";
    EXPECT_LT(sixel.size(), 1500U);
}

}  // namespace
}  // namespace zel
