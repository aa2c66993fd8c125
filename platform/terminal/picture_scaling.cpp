#include "platform/terminal/picture_scaling.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace zel {

std::uint8_t mostFrequentColour(const Picture& picture) {
    std::array<int, 16> counts{};
    for (const std::uint8_t colour : picture.pixels) {
        ++counts[colour & 0x0F];
    }
    return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) -
                                     counts.begin());
}

Span spanOf(int i, int n, int pixels) {
    const int first = std::min(i * pixels / n, pixels - 1);
    return {first, std::max(first + 1, (i + 1) * pixels / n)};
}

namespace {

// Each shown pixel takes the colour of the one picture pixel it falls on.
void enlarge(const Picture& picture, PaletteImage& image) {
    const auto width = static_cast<std::size_t>(image.width);
    std::vector<int> sourceColumn(width);
    for (std::size_t x = 0; x < width; ++x) {
        sourceColumn[x] = static_cast<int>(x * Picture::kWidth / width);
    }
    int previousSourceRow = -1;
    for (int y = 0; y < image.height; ++y) {
        const int sourceRow = y * Picture::kHeight / image.height;
        std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * width;
        if (sourceRow == previousSourceRow) {
            std::memcpy(row, row - width, width);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            row[x] = picture.at(sourceColumn[x], sourceRow);
        }
        previousSourceRow = sourceRow;
    }
}

// Of a span at the edge of the shown picture, the picture's own edge row or column.
Span edgeOf(Span span, int i, int n, int pixels) {
    if (i == 0) {
        return {0, 1};
    }
    return i == n - 1 ? Span{pixels - 1, pixels} : span;
}

// Each shown pixel stands for several picture pixels and takes the most frequent of their
// colours other than the picture's background, if they have one: a line one pixel wide
// stays, where taking every second pixel would drop it. Along the shown picture's edges the
// picture's own edge line comes first, so that a frame drawn there stays whole however an
// inner line beside it falls into the same shown pixels.
void reduce(const Picture& picture, PaletteImage& image) {
    const std::uint8_t background = mostFrequentColour(picture);
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        const Span rows = spanOf(y, image.height, Picture::kHeight);
        const Span edgeRows = edgeOf(rows, y, image.height, Picture::kHeight);
        for (int x = 0; x < image.width; ++x) {
            const Span columns = spanOf(x, image.width, Picture::kWidth);
            const Span edgeColumns = edgeOf(columns, x, image.width, Picture::kWidth);
            std::optional<std::uint8_t> colour;
            if (edgeRows.first != rows.first || edgeRows.last != rows.last ||
                edgeColumns.first != columns.first || edgeColumns.last != columns.last) {
                colour = mostFrequentOther(picture, edgeRows, edgeColumns, background);
            }
            if (!colour) {
                colour = mostFrequentOther(picture, rows, columns, background);
            }
            *out++ = colour.value_or(background);
        }
    }
}

}  // namespace

PixelSize fitFourByThree(PixelSize area) {
    const int width = std::max(4, area.width);
    const int height = std::max(3, area.height);
    if (width * 3 >= height * 4) {
        return {height / 3 * 4, height / 3 * 3};
    }
    return {width / 4 * 4, width / 4 * 3};
}

PaletteImage scalePicture(const Picture& picture, PixelSize size) {
    PaletteImage image{size.width, size.height, {}};
    image.pixels.resize(static_cast<std::size_t>(size.width) *
                        static_cast<std::size_t>(size.height));
    if (size.width >= Picture::kWidth && size.height >= Picture::kHeight) {
        enlarge(picture, image);
    } else {
        reduce(picture, image);
    }
    return image;
}

}  // namespace zel
