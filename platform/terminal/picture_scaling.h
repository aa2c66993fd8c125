#pragma once
// A picture brought to the size it is shown at on the terminal: still palette indices, so that
// each encoder can write the 16 colours exactly.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture.h"

namespace zel {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row, palette indices 0..15

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The picture pixels [first, last) along one axis of `pixels` that shown pixel (or dot) i of n
// stands for: at least one.
struct Span {
    int first;
    int last;
};
Span spanOf(int i, int n, int pixels);

// The picture's background: its most frequent colour.
std::uint8_t mostFrequentColour(const Picture& picture);

// The most frequent colour other than the background among the picture pixels of a span;
// none when there is no other. Inline: it runs once for every shown pixel.
inline std::optional<std::uint8_t> mostFrequentOther(const Picture& picture, Span rows,
                                                     Span columns, std::uint8_t background) {
    std::array<int, 16> counts{};
    for (int sy = rows.first; sy < rows.last; ++sy) {
        for (int sx = columns.first; sx < columns.last; ++sx) {
            ++counts[picture.at(sx, sy) & 0x0F];
        }
    }
    counts[background] = 0;
    const auto most = std::max_element(counts.begin(), counts.end());
    return *most > 0 ? std::optional(static_cast<std::uint8_t>(most - counts.begin()))
                     : std::nullopt;
}

// The largest 4:3 size that fits into an area (at least 4×3, so a picture never vanishes).
PixelSize fitFourByThree(PixelSize area);

// The picture at another size, in its own colours only, thin lines kept: enlarged, each
// shown pixel takes the colour of the picture pixel it falls on; reduced (in either
// direction), it takes the most frequent colour of the pixels it stands for other than the
// picture's background (its most frequent colour), if they have one; along the edges the
// picture's own edge line comes first, so that a frame there stays whole.
PaletteImage scalePicture(const Picture& picture, PixelSize size);

}  // namespace zel
