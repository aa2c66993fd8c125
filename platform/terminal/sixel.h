#pragma once
// Sixel graphics (xterm, foot, mlterm, WezTerm…): a direct encoder for 16-colour pictures that
// writes every palette colour exactly, as far as sixel's percent values allow.
#include <string>

#include "platform/terminal/picture_scaling.h"

namespace zel {

// One complete sixel image (DCS … ST) of the given pixels at 1:1 aspect, to be drawn at the
// cursor position.
std::string encodeSixel(const PaletteImage& image);

}  // namespace zel
