// The PNG of a picture, read back with libpng's own reader.
#include "platform/png_writer.h"

#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/colours.h"
#include "platform/program_error.h"
#include "tests/support/png_decoding.h"

namespace zel {
namespace {

// Every colour in bands, and single pixels in the corners, so that rows, columns and both
// nibbles of a byte are all seen.
Picture testPicture() {
    Picture picture;
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            picture.set(x, y, static_cast<std::uint8_t>((x / 3 + y / 7) % 16));
        }
    }
    picture.set(0, 0, White);
    picture.set(639, 0, Yellow);
    picture.set(0, 479, LightRed);
    picture.set(639, 479, Blue);
    return picture;
}

TEST(PngWriter, EveryPixelReadsBackAsItsVgaColour) {
    const Picture picture = testPicture();
    const std::vector<std::uint8_t> rgb = decodeRgb(encodePng(picture));
    ASSERT_EQ(rgb.size(), 3u * 640 * 480);
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            const Rgb expected = kPaletteRgb[picture.at(x, y)];
            const std::size_t i = 3 * static_cast<std::size_t>(y * Picture::kWidth + x);
            ASSERT_EQ((Rgb{rgb[i], rgb[i + 1], rgb[i + 2]}), expected) << x << "," << y;
        }
    }
}

TEST(PngWriter, ThePictureIsStoredWithFourBitPaletteIndices) {
    const std::vector<std::uint8_t> png = encodePng(testPicture());
    ASSERT_GT(png.size(), 33u);
    constexpr std::size_t kBitDepth = 24;  // in the header chunk, after width and height
    constexpr std::size_t kColourType = 25;
    EXPECT_EQ(png[kBitDepth], 4);
    EXPECT_EQ(png[kColourType], PNG_COLOR_TYPE_PALETTE);
    EXPECT_LT(png.size(), 40'000u) << "a banded picture compresses";
}

TEST(PngWriter, WritesTheFileAndNamesOneThatCannotBeWritten) {
    const auto directory = std::filesystem::temp_directory_path() / "zel-png-writer-test";
    std::filesystem::create_directories(directory);
    const auto path = directory / "graph.png";
    const Picture picture = testPicture();
    writePng(picture, path.string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, encodePng(picture));

    const auto missing = (directory / "no-such-dir" / "graph.png").string();
    try {
        writePng(picture, missing);
        ADD_FAILURE() << "no error";
    } catch (const ProgramError& error) {
        EXPECT_EQ(error.category,
                  ErrorCategory::PathNotFound);  // the directory is missing, not a file
        EXPECT_EQ(error.fileName, missing);
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace zel
