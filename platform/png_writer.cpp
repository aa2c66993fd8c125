#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/colours.h"
#include "platform/runtime_error.h"

namespace zel {
namespace {

constexpr int kPaletteBytes = 3 * static_cast<int>(kPaletteRgb.size());

std::array<std::uint8_t, kPaletteBytes> paletteBytes() {
    std::array<std::uint8_t, kPaletteBytes> bytes{};
    for (std::size_t i = 0; i < kPaletteRgb.size(); ++i) {
        bytes[3 * i] = kPaletteRgb[i].r;
        bytes[3 * i + 1] = kPaletteRgb[i].g;
        bytes[3 * i + 2] = kPaletteRgb[i].b;
    }
    return bytes;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void failWrite(const std::string& path, int cause) {
    throw RunTimeError(runTimeCodeForErrno(cause, kDiskWriteError), "файл рисунка не записывается",
                       path, std::strerror(cause));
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
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0,
                                   palette.data())) {
        throw std::runtime_error(std::string("PNG: ") + image.message);
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0,
                                   palette.data())) {
        throw std::runtime_error(std::string("PNG: ") + image.message);
    }
    bytes.resize(size);
    return bytes;
}

void writePng(const Picture& picture, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodePng(picture);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        failWrite(path, errno);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        failWrite(path, errno);
    }
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) {
        failWrite(path, errno);
    }
}

}  // namespace zel
