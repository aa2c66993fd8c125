#pragma once
// A 640×480 picture of palette indices (0..15): what the graphics model draws into and what a
// device shows full-window.
#include <cstdint>
#include <vector>

namespace zel {

struct Picture {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, 0);

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
    void set(int x, int y, std::uint8_t colour) {
        pixels[static_cast<std::size_t>(y * kWidth + x)] = colour;
    }
    bool operator==(const Picture&) const = default;
};

}  // namespace zel
