#pragma once
// The kitty graphics protocol (kitty, WezTerm, Ghostty…): the picture as zlib-compressed RGB,
// sent quietly (the terminal answers nothing that could arrive as a key).
#include <string>

#include "platform/terminal/picture_scaling.h"

namespace zel {

// The picture's image number: showing a new picture under it replaces the old one, and
// deleting it removes exactly what the program showed.
inline constexpr int kKittyImageId = 6480;

// The escape sequences that send the image and place it at the cursor, the cursor not moved.
std::string encodeKitty(const PaletteImage& image);
// Removes the image and frees its data in the terminal.
std::string kittyDelete();

}  // namespace zel
