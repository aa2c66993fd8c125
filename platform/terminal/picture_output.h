#pragma once
// How the terminal at hand shows a picture: the form chosen from its answers at start-up, the
// place of the picture in the window, and the bytes that draw and remove it. Pure, so each
// terminal's case is tested without one.
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/picture_scaling.h"
#include "platform/terminal/screen_layout.h"
#include "platform/terminal/symbols.h"
#include "platform/terminal/terminal_queries.h"

namespace zel {

enum class PictureForm {
    Kitty,    // pixels through the kitty graphics protocol
    Sixel,    // pixels as sixel graphics
    Symbols,  // Unicode symbols, in the text screen's colours where it has any
};

// The best form the terminal offers: kitty graphics, then sixel (unless its largest image is
// too small to read), else symbols, which every terminal the program runs on can show (in
// monochrome where it has no colours).
PictureForm choosePictureForm(const TerminalAnswers& answers);

// The Linux console's font has the half blocks but no Braille dots.
SymbolSet symbolSetFor(std::string_view term);

// The size of one cell in pixels: as the terminal reported it, else from its text area or
// from the kernel's window size, else 8×16.
PixelSize cellSizeOf(const TerminalAnswers& answers, int columns, int rows, PixelSize kernelWindow);

struct PicturePlacement {
    Origin origin;     // the top-left cell, 0-based
    PixelSize cells;   // columns × rows covered
    PixelSize pixels;  // the picture's size in pixels (kitty and sixel)
    bool operator==(const PicturePlacement&) const = default;
};

// The largest picture the terminal takes: for sixel what it reported, else xterm's default
// limit of 1000×1000 (a larger image is not shown at all); for every form no more than four
// times the picture's own size each way, so that a picture costs a few tens of MB at most.
PixelSize largestPictureOf(const TerminalAnswers& answers, PictureForm form);

// The largest 4:3 picture in the window and within `largest`, centred. A sixel image leaves
// the last row free: the terminal moves the cursor below the image, and at the bottom row it
// would scroll.
PicturePlacement placePicture(PictureForm form, int columns, int rows, PixelSize cell,
                              PixelSize largest);

struct PictureStyle {
    PictureForm form = PictureForm::Symbols;
    Palette palette = Palette::Monochrome;
    SymbolSet symbols = SymbolSet::Braille;
};

// The bytes that draw the picture at its place.
std::string pictureBytes(const Picture& picture, const PicturePlacement& placement,
                         const PictureStyle& style);

// The bytes that take a shown picture off the screen besides clearing it (kitty images lie
// above the text and stay there until deleted).
std::string pictureRemoval(PictureForm form);

}  // namespace zel
