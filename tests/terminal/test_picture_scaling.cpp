// Bringing a picture to the terminal's pixel area: the 4:3 fit and nearest-neighbour scaling.
#include <gtest/gtest.h>

#include <algorithm>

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

TEST(ScalePicture, TakesThePicturePixelEachShownPixelFallsOnWhenEnlarging) {
    const Picture picture = testing::knownPicture();
    for (const PixelSize size : {PixelSize{1280, 960}, PixelSize{1000, 750}}) {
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

// Taking every second pixel would drop a line one pixel wide that falls between them.
TEST(ScalePicture, KeepsLinesOnePixelWideWhenReducing) {
    Picture lines;
    for (int i = 0; i < Picture::kWidth; ++i) {
        lines.set(i, 101, 14);
    }
    for (int i = 0; i < Picture::kHeight; ++i) {
        lines.set(333, i, 15);
    }
    const PaletteImage image = scalePicture(lines, {320, 240});
    for (int x = 0; x < 320; ++x) {
        if (x != 166) {
            ASSERT_EQ(image.at(x, 50), 14) << x;
            ASSERT_EQ(image.at(x, 49), 0) << x;
        }
    }
    for (int y = 0; y < 240; ++y) {
        ASSERT_EQ(image.at(166, y), 15) << y;  // the crossing has more white
        ASSERT_EQ(image.at(167, y), y == 50 ? 14 : 0) << y;
    }
}

// A frame along the picture's edges, with another line right inside it: reduced to any size,
// the frame stays whole where both fall into the same shown pixels.
TEST(ScalePicture, KeepsALineOnThePicturesEdgeWhole) {
    constexpr std::uint8_t kFrame = 14;
    constexpr std::uint8_t kInner = 2;
    Picture picture;
    for (const std::uint8_t colour : {kInner, kFrame}) {  // the frame drawn last, at the corners
        const int inset = colour == kInner ? 1 : 0;
        for (int x = inset; x < Picture::kWidth - inset; ++x) {
            picture.set(x, inset, colour);
            picture.set(x, Picture::kHeight - 1 - inset, colour);
        }
        for (int y = inset; y < Picture::kHeight - inset; ++y) {
            picture.set(inset, y, colour);
            picture.set(Picture::kWidth - 1 - inset, y, colour);
        }
    }
    for (const PixelSize size :
         {PixelSize{633, 475}, PixelSize{320, 240}, PixelSize{100, 75}, PixelSize{639, 300}}) {
        const PaletteImage image = scalePicture(picture, size);
        for (int x = 0; x < size.width; ++x) {
            ASSERT_EQ(image.at(x, 0), kFrame) << size.width << "x" << size.height << " top " << x;
            ASSERT_EQ(image.at(x, size.height - 1), kFrame)
                << size.width << "x" << size.height << " bottom " << x;
        }
        for (int y = 0; y < size.height; ++y) {
            ASSERT_EQ(image.at(0, y), kFrame) << size.width << "x" << size.height << " left " << y;
            ASSERT_EQ(image.at(size.width - 1, y), kFrame)
                << size.width << "x" << size.height << " right " << y;
        }
    }
}

// Reduced, a shown pixel has a colour of the pixels it stands for: the background only where
// they have no other.
TEST(ScalePicture, ShowsOnlyColoursOfThePixelsAShownPixelStandsFor) {
    Picture picture = testing::knownPicture();
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            if ((x + y) % 7 != 0) {
                picture.set(x, y, 0);  // black, the background, most of the picture
            }
        }
    }
    for (const PixelSize size : {PixelSize{320, 240}, PixelSize{532, 399}, PixelSize{800, 300}}) {
        const PaletteImage image = scalePicture(picture, size);
        for (int y = 0; y < size.height; ++y) {
            const int y0 = std::min(y * Picture::kHeight / size.height, Picture::kHeight - 1);
            const int y1 = std::max(y0 + 1, (y + 1) * Picture::kHeight / size.height);
            for (int x = 0; x < size.width; ++x) {
                const int x0 = std::min(x * Picture::kWidth / size.width, Picture::kWidth - 1);
                const int x1 = std::max(x0 + 1, (x + 1) * Picture::kWidth / size.width);
                bool present = false;
                bool other = false;
                for (int sy = y0; sy < y1; ++sy) {
                    for (int sx = x0; sx < x1; ++sx) {
                        present = present || picture.at(sx, sy) == image.at(x, y);
                        other = other || picture.at(sx, sy) != 0;
                    }
                }
                ASSERT_TRUE(present) << size.width << "x" << size.height << " " << x << "," << y;
                ASSERT_EQ(image.at(x, y) != 0, other)
                    << size.width << "x" << size.height << " " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace zel
