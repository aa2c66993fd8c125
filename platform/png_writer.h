#pragma once
// A picture as a PNG file: 640×480, four bits per pixel, the VGA values of the 16 colours as
// its palette.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace zel {

// The PNG bytes of a picture.
std::vector<std::uint8_t> encodePng(const Picture& picture);
// Writes the PNG of a picture to `path`, whole or not at all, replacing a file there; a
// failure is the run-time error of a file that cannot be written, naming the file.
void writePng(const Picture& picture, const std::string& path);

}  // namespace zel
