// The sixel and kitty encoders on arbitrary small pictures: the output read back (sixel by an
// independent decoder, libsixel; kitty by its chunks, base64 and zlib) shows every pixel in
// its palette colour, at the picture's size.
#include <sixel.h>
#include <zlib.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/colours.h"
#include "platform/terminal/kitty.h"
#include "platform/terminal/sixel.h"

namespace {

// Exhausted input still gives a picture: the provider then returns the low end of each range, so
// empty data makes a 1x1 image of colour 0.
zel::PaletteImage imageFrom(FuzzedDataProvider& input) {
    zel::PaletteImage image;
    image.width = input.ConsumeIntegralInRange(1, 96);
    image.height = input.ConsumeIntegralInRange(1, 72);
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    // Runs of one colour, as pictures have them, with single pixels between.
    for (std::size_t i = 0; i < image.pixels.size();) {
        // The mask keeps the index within 0 to 15, since both checks use it unguarded to look up
        // kPaletteRgb.
        const auto colour = static_cast<std::uint8_t>(input.ConsumeIntegral<std::uint8_t>() & 15);
        // A run is at least 1, so the outer loop advances even when the input has run out; the
        // inner bound cuts the last run at the picture's end.
        const std::size_t run = input.ConsumeIntegralInRange<std::size_t>(1, 40);
        for (std::size_t j = 0; j < run && i < image.pixels.size(); ++j) {
            image.pixels[i++] = colour;
        }
    }
    return image;
}

// One percent is 2.55 of 255 levels, so rounding to a whole percentage moves a component by up to
// about 1.3 before the way back rounds again.
bool near(int shown, int wanted) {
    return std::abs(shown - wanted) <= 2;  // sixel colours are whole percentages
}

void checkSixel(const zel::PaletteImage& image) {
    std::string sixel = zel::encodeSixel(image);
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int width = 0;
    int height = 0;
    int colours = 0;
    const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                                static_cast<int>(sixel.size()), &pixels, &width,
                                                &height, &palette, &colours, nullptr);
    ZEL_FUZZ_CHECK(SIXEL_SUCCEEDED(status));
    // Checked before the loops, which use the decoded size to index the original image.
    ZEL_FUZZ_CHECK(width == image.width && height == image.height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = pixels[y * width + x];
            // Must come before the palette reads below, which take three bytes per entry. Colours
            // are compared rather than indices, so the encoder may number its colour registers as
            // it likes.
            ZEL_FUZZ_CHECK(index < colours);
            const zel::Rgb wanted = zel::kPaletteRgb[image.at(x, y)];
            ZEL_FUZZ_CHECK(near(palette[3 * index], wanted.r) &&
                           near(palette[3 * index + 1], wanted.g) &&
                           near(palette[3 * index + 2], wanted.b));
        }
    }
    // The decoder allocated both buffers and left them to the caller; a failed check aborts, so no
    // earlier exit needs to free them.
    std::free(pixels);
    std::free(palette);
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Each character adds six bits and a byte leaves once eight are waiting: "TW" gives 19 << 6 | 22 =
// 1238 with 12 bits, so 1238 >> 4 = 77 ('M') and 4 bits stay. Old high bits simply shift out of
// the unsigned buffer, and bits left at the end are dropped.
std::vector<std::uint8_t> base64Decode(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        const int value = base64Value(c);
        ZEL_FUZZ_CHECK(value >= 0);
        buffer = buffer << 6 | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits & 0xFF));
        }
    }
    return bytes;
}

// Every command is ESC _ G controls ; payload ESC \, and nothing stands between them.
std::string kittyPayload(const std::string& out) {
    std::string payload;
    std::size_t at = 0;
    while (at < out.size()) {
        ZEL_FUZZ_CHECK(out.compare(at, 3, "\x1b_G") == 0);
        // The prefix just checked holds no terminator, so end is at least at + 3 and the length
        // below cannot wrap.
        const std::size_t end = out.find("\x1b\\", at);
        ZEL_FUZZ_CHECK(end != std::string::npos);
        const std::string body = out.substr(at + 3, end - at - 3);
        const std::size_t semicolon = body.find(';');
        // A command without a semicolon carries controls only and adds nothing.
        if (semicolon != std::string::npos) {
            payload += body.substr(semicolon + 1);
        }
        at = end + 2;
    }
    return payload;
}

void checkKitty(const zel::PaletteImage& image) {
    const std::string out = zel::encodeKitty(image);
    const std::vector<std::uint8_t> compressed = base64Decode(kittyPayload(out));
    // The spare byte lets output one byte too long decompress, so that the size check catches it;
    // anything longer already fails as Z_BUF_ERROR.
    std::vector<std::uint8_t> rgb(image.pixels.size() * 3 + 1);
    uLongf size = static_cast<uLongf>(rgb.size());
    ZEL_FUZZ_CHECK(uncompress(rgb.data(), &size, compressed.data(),
                              static_cast<uLong>(compressed.size())) == Z_OK);
    ZEL_FUZZ_CHECK(size == image.pixels.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const zel::Rgb wanted = zel::kPaletteRgb[image.pixels[i]];
        // Compared exactly, unlike sixel, because the payload carries whole RGB bytes.
        ZEL_FUZZ_CHECK(rgb[3 * i] == wanted.r && rgb[3 * i + 1] == wanted.g &&
                       rgb[3 * i + 2] == wanted.b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const zel::PaletteImage image = imageFrom(input);
    checkSixel(image);
    checkKitty(image);
    return 0;
}
