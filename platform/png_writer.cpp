/*
 * Encodes a picture's palette indices as a colour-mapped PNG in memory with libpng's simplified
 * API, then hands the finished bytes to the file writer in one piece.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <stdexcept>

#include "platform/colours.h"
#include "platform/whole_file.h"

namespace zel {
namespace {

constexpr int kPaletteBytes = 3 * static_cast<int>(kPaletteRgb.size());

std::array<std::uint8_t, kPaletteBytes> paletteBytes() {
    std::array<std::uint8_t, kPaletteBytes> bytes{};
    for (std::size_t i = 0; i < kPaletteRgb.size(); ++i) {
        // Red, green, blue is the order PNG_FORMAT_RGB_COLORMAP expects; colour 2 takes bytes 6 to
        // 8.
        bytes[3 * i] = kPaletteRgb[i].r;
        bytes[3 * i + 1] = kPaletteRgb[i].g;
        bytes[3 * i + 2] = kPaletteRgb[i].b;
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = Picture::kWidth;
    image.height = Picture::kHeight;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(kPaletteRgb.size());
    const auto palette = paletteBytes();
    png_alloc_size_t size = 0;
    auto writeInto = [&](void* memory) {
        // The row stride of 0 tells libpng that the rows are packed, here 640 one-byte indices
        // each.
        if (!png_image_write_to_memory(&image, memory, &size, 0, picture.pixels.data(), 0,
                                       palette.data())) {
            throw std::runtime_error(std::string("PNG: ") + image.message);
        }
    };
    // The first call measures, the second writes.
    writeInto(nullptr);
    std::vector<std::uint8_t> bytes(size);
    writeInto(bytes.data());
    // On the second call size goes in as the room available and comes back as the bytes written.
    bytes.resize(size);
    return bytes;
}

void writePng(const Picture& picture, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodePng(picture);
    writeFileWhole(path,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace zel
