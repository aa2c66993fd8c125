#include "platform/terminal/sixel.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/colours.h"

namespace zel {
namespace {

constexpr int kBandHeight = 6;
constexpr int kColourCount = 16;
// A run of this many equal sixels or more is shorter written as a repeat.
constexpr int kShortestRepeat = 4;

void appendNumber(std::string& out, int value) {
    out += std::to_string(value);
}

// Sixel colours are given in percent of full intensity.
int percentOf(std::uint8_t component) {
    return (component * 100 + 127) / 255;
}

void appendPalette(std::string& out) {
    for (int colour = 0; colour < kColourCount; ++colour) {
        const Rgb rgb = kPaletteRgb[static_cast<std::size_t>(colour)];
        out += '#';
        appendNumber(out, colour);
        out += ";2;";
        appendNumber(out, percentOf(rgb.r));
        out += ';';
        appendNumber(out, percentOf(rgb.g));
        out += ';';
        appendNumber(out, percentOf(rgb.b));
    }
}

void appendRun(std::string& out, std::uint8_t bits, int length) {
    const char sixel = static_cast<char>('?' + bits);
    if (length >= kShortestRepeat) {
        out += '!';
        appendNumber(out, length);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(length), sixel);
    }
}

// One colour's sixels across a band; the blank tail is left out (nothing is painted there).
void appendColourRow(std::string& out, const std::uint8_t* bits, int width) {
    int end = width;
    while (end > 0 && bits[end - 1] == 0) {
        --end;
    }
    for (int x = 0; x < end;) {
        int runEnd = x + 1;
        while (runEnd < end && bits[runEnd] == bits[x]) {
            ++runEnd;
        }
        appendRun(out, bits[x], runEnd - x);
        x = runEnd;
    }
}

// Six rows at a time: for every colour a row of sixels whose bits mark the pixels of that
// colour; every pixel belongs to exactly one colour, so each is painted once.
void appendBand(std::string& out, const PaletteImage& image, int top,
                std::vector<std::uint8_t>& bits) {
    const auto width = static_cast<std::size_t>(image.width);
    std::fill(bits.begin(), bits.end(), std::uint8_t{0});
    unsigned used = 0;
    const int rows = std::min(kBandHeight, image.height - top);
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* pixels =
            image.pixels.data() + static_cast<std::size_t>(top + row) * width;
        const auto bit = static_cast<std::uint8_t>(1U << row);
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t colour = pixels[x] & 0x0F;
            bits[colour * width + x] |= bit;
            used |= 1U << colour;
        }
    }
    bool first = true;
    for (int colour = 0; colour < kColourCount; ++colour) {
        if ((used & (1U << colour)) == 0) {
            continue;
        }
        if (!first) {
            out += '$';  // back to the start of the band for the next colour
        }
        first = false;
        out += '#';
        appendNumber(out, colour);
        appendColourRow(out, bits.data() + static_cast<std::size_t>(colour) * width, image.width);
    }
}

}  // namespace

std::string encodeSixel(const PaletteImage& image) {
    std::string out;
    out.reserve(16384);
    // P2 = 1: pixels left at zero keep what is under them; raster attributes: 1:1 aspect and
    // the exact size.
    out += "\x1bP0;1;0q\"1;1;";
    appendNumber(out, image.width);
    out += ';';
    appendNumber(out, image.height);
    appendPalette(out);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(kColourCount) *
                                   static_cast<std::size_t>(image.width));
    for (int top = 0; top < image.height; top += kBandHeight) {
        if (top > 0) {
            out += '-';
        }
        appendBand(out, image, top, bits);
    }
    out += "\x1b\\";
    return out;
}

}  // namespace zel
