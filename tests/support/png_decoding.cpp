/*
 * Decodes a PNG in memory with libpng's two-step simplified reader: header first, then pixels.
 */
#include "tests/support/png_decoding.h"

#include <png.h>

#include <gtest/gtest.h>

namespace zel {

std::vector<std::uint8_t> decodeRgb(const std::vector<std::uint8_t>& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    image.format = PNG_FORMAT_RGB;
    // The size depends on the format set above: 640 × 480 × 3 = 921600 bytes.
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    return rgb;
}

}  // namespace zel
