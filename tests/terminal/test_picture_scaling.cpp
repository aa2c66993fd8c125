// Bringing a picture to the terminal's pixel area: the 4:3 fit and nearest-neighbour scaling.
#include <gtest/gtest.h>

#include "platform/terminal/picture_scaling.h"
#include "tests/terminal/known_pictures.h"

namespace zel {
namespace {

TEST(FitFourByThree, TakesTheLargestFourByThreeSizeInsideTheArea) {
    struct Case {
        PixelSize area, expected;
    };
    for (const Case& c : {
             Case{{640, 480}, {640, 480}},
             Case{{640, 400}, {532, 399}},  // 80x25 cells of 8x16: the height limits
             Case{{1920, 1080}, {1440, 1080}},
             Case{{800, 1200}, {800, 600}},  // a tall window: the width limits
             Case{{643, 481}, {640, 480}},
             Case{{0, 0}, {4, 3}},  // nothing known: the picture never vanishes
         }) {
        EXPECT_EQ(fitFourByThree(c.area), c.expected) << c.area.width << "x" << c.area.height;
    }
}

TEST(ScalePicture, KeepsEveryPixelAtItsOwnSize) {
    const Picture picture = testing::knownPicture();
    const PaletteImage image = scalePicture(picture, {640, 480});
    ASSERT_EQ(image.pixels.size(), picture.pixels.size());
    EXPECT_EQ(image.pixels, picture.pixels);
}

TEST(ScalePicture, TakesTheNearestPicturePixelWhenEnlargingOrShrinking) {
    const Picture picture = testing::knownPicture();
    for (const PixelSize size : {PixelSize{1280, 960}, PixelSize{320, 240}, PixelSize{532, 399}}) {
        const PaletteImage image = scalePicture(picture, size);
        ASSERT_EQ(image.width, size.width);
        ASSERT_EQ(image.height, size.height);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(size.width * size.height));
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const int sx = x * Picture::kWidth / size.width;
                const int sy = y * Picture::kHeight / size.height;
                ASSERT_EQ(image.at(x, y), picture.at(sx, sy))
                    << size.width << "x" << size.height << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace zel
