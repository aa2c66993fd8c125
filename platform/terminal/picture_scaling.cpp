#include "platform/terminal/picture_scaling.h"

#include <algorithm>
#include <cstring>

namespace zel {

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
    const auto width = static_cast<std::size_t>(size.width);
    image.pixels.resize(width * static_cast<std::size_t>(size.height));
    std::vector<int> sourceColumn(width);
    for (std::size_t x = 0; x < width; ++x) {
        sourceColumn[x] = static_cast<int>(x * Picture::kWidth / width);
    }
    int previousSourceRow = -1;
    for (int y = 0; y < size.height; ++y) {
        const int sourceRow = y * Picture::kHeight / size.height;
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
    return image;
}

}  // namespace zel
