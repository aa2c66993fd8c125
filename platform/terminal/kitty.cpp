/*
 * Builds the escape sequences that show and remove a picture through the kitty graphics protocol.
 * The palette indices become RGB bytes, which are deflated by zlib, turned into base64 text and
 * cut into pieces, each wrapped in its own escape sequence. The first piece carries the picture's
 * size, format and number, and the deletion uses the same number to find it again.
 */
#include "platform/terminal/kitty.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/colours.h"

namespace zel {
namespace {

// The protocol takes the base64 payload in pieces of at most 4096 bytes.
constexpr std::size_t kChunkBytes = 4096;

// Three bytes per pixel, in the order of image.pixels; only the low four bits of an index count,
// so the table lookup stays within 16 colours.
std::vector<std::uint8_t> rgbOf(const PaletteImage& image) {
    std::vector<std::uint8_t> rgb(image.pixels.size() * 3);
    std::uint8_t* out = rgb.data();
    for (const std::uint8_t colour : image.pixels) {
        const Rgb& value = kPaletteRgb[colour & 0x0F];
        *out++ = value.r;
        *out++ = value.g;
        *out++ = value.b;
    }
    return rgb;
}

// Fastest level: pictures are long runs of few colours, which every level shrinks alike.
std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& data) {
    // size goes in as the room available, here zlib's worst case, and comes back from compress2 as
    // the bytes really written; the resize below cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_SPEED) !=
        Z_OK) {
        throw std::runtime_error("a picture could not be compressed");
    }
    out.resize(size);
    return out;
}

std::string base64(const std::vector<std::uint8_t>& data) {
    static constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t group =
            (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        out += kDigits[(group >> 6) & 63];
        out += kDigits[group & 63];
    }
    // One or two bytes left over are padded to a full group of four digits: the single byte 0xFF
    // gives "/w==".
    if (const std::size_t rest = data.size() - i; rest > 0) {
        const std::uint32_t group =
            (std::uint32_t{data[i]} << 16) | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0U);
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        out += rest == 2 ? kDigits[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

std::string encodeKitty(const PaletteImage& image) {
    const std::string payload = base64(compressed(rgbOf(image)));
    std::string out;
    out.reserve(payload.size() + payload.size() / kChunkBytes * 16 + 96);
    // The test for start == 0 sends one sequence even for an empty payload. A payload of 10000
    // characters goes out as 4096, 4096 and 1808, marked m=1, m=1 and m=0; one of exactly 4096 is
    // already the last piece.
    for (std::size_t start = 0; start < payload.size() || start == 0; start += kChunkBytes) {
        const bool last = start + kChunkBytes >= payload.size();
        out += "\x1b_G";
        if (start == 0) {
            // a=T transmit and show; f=24 RGB; o=z zlib; q=2 no replies; C=1 cursor stays.
            out += "a=T,f=24,o=z,q=2,C=1,i=" + std::to_string(kKittyImageId) +
                   ",s=" + std::to_string(image.width) + ",v=" + std::to_string(image.height) + ",";
        } else {
            // Later pieces continue the same transfer, so they repeat none of the picture's
            // description.
            out += "q=2,";
        }
        out += last ? "m=0;" : "m=1;";
        out.append(payload, start, kChunkBytes);
        out += "\x1b\\";
    }
    return out;
}

std::string kittyDelete() {
    return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(kKittyImageId) + "\x1b\\";
}

}  // namespace zel
