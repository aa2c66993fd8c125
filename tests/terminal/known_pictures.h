#pragma once
// Pictures whose every pixel the picture tests know: all 16 colours in stripes, single-pixel
// lines, and a field of scattered pixels where no two neighbours need be alike.
#include <cstdint>

#include "platform/picture.h"

namespace zel::testing {

inline Picture knownPicture() {
    Picture picture;
    std::uint32_t noise = 12345;
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            std::uint8_t colour = static_cast<std::uint8_t>((x / 40) % 16);  // stripes
            if (y == 7 || x == 333 || x == y) {
                colour = 15;  // lines one pixel wide
            } else if (y >= 300 && y < 397 && x >= 100 && x < 541) {
                noise = noise * 1103515245U + 12345U;
                colour = static_cast<std::uint8_t>((noise >> 16) & 15);
            }
            picture.set(x, y, colour);
        }
    }
    return picture;
}

}  // namespace zel::testing
