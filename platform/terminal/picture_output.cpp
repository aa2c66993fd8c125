/*
 * Decides how a picture reaches the terminal and produces its bytes. The terminal's answers give
 * the form, the cell size and the largest picture allowed; placePicture combines these with the
 * window size into a placement, and pictureBytes draws from that placement. No state is kept
 * between calls, so the form given to placePicture must also be the one in the style passed to
 * pictureBytes: the two pixel forms draw from the placement's pixels, symbols from its cells.
 */
#include "platform/terminal/picture_output.h"

#include <algorithm>

#include "platform/terminal/kitty.h"
#include "platform/terminal/sixel.h"

namespace zel {
namespace {

constexpr PixelSize kUsualCell{8, 16};
constexpr PixelSize kXtermLargestSixel{1000, 1000};
// Four times the picture each way: enlarged further it shows no more, and its pixels would
// cost tens of megabytes more for every frame.
constexpr PixelSize kLargestPicture{4 * Picture::kWidth, 4 * Picture::kHeight};
// A sixel limit below this shows too little of the picture to read: symbols serve better.
constexpr PixelSize kSmallestSixelLimit{Picture::kWidth / 4, Picture::kHeight / 4};
// A symbol stands for at least 2×3 picture pixels: more symbols show no more.
constexpr PixelSize kMostSymbolCells{Picture::kWidth / 2, Picture::kHeight / 3};

// Rounds up, so that a cell the picture covers only in part still counts: 530 pixels in cells of 8
// take 67 cells.
int cellsFor(int pixels, int cellPixels) {
    return (pixels + cellPixels - 1) / cellPixels;
}

// count × size in pixels, no more than `limit` (computed wide: a window may be 65535 cells).
int pixelsOf(int count, int size, int limit) {
    // The limit is applied before narrowing to int, so even a product beyond the int range
    // converts correctly.
    return static_cast<int>(std::min<long long>(static_cast<long long>(count) * size, limit));
}

bool sixelLimitUsable(const TerminalAnswers& answers) {
    // A terminal that reported no limit counts as usable; largestPictureOf then assumes the xterm
    // default.
    return !answers.largestSixel || (answers.largestSixel->width >= kSmallestSixelLimit.width &&
                                     answers.largestSixel->height >= kSmallestSixelLimit.height);
}

}  // namespace

PictureForm choosePictureForm(const TerminalAnswers& answers) {
    if (answers.kittyGraphics) {
        return PictureForm::Kitty;
    }
    if (answers.sixel && sixelLimitUsable(answers)) {
        return PictureForm::Sixel;
    }
    return PictureForm::Symbols;
}

SymbolSet symbolSetFor(std::string_view term) {
    // The prefix test takes in variants such as "linux-16color", but not a name that merely begins
    // with "linux".
    return term == "linux" || term.rfind("linux-", 0) == 0 ? SymbolSet::Blocks : SymbolSet::Braille;
}

PixelSize cellSizeOf(const TerminalAnswers& answers, int columns, int rows,
                     PixelSize kernelWindow) {
    if (answers.cell) {
        return *answers.cell;
    }
    const auto perCell = [&](PixelSize area) -> std::optional<PixelSize> {
        // Guards the divisions against an empty window, and refuses an area with less than one
        // pixel per cell, which would give a cell size of 0.
        if (columns <= 0 || rows <= 0 || area.width < columns || area.height < rows) {
            return std::nullopt;
        }
        // Whole-number division drops any remainder: 1285 pixels over 160 columns give 8 per cell.
        const PixelSize cell{area.width / columns, area.height / rows};
        return believableCell(cell) ? std::optional(cell) : std::nullopt;
    };
    if (answers.textArea) {
        // An unbelievable result here is not final: the kernel's window size is tried next, and
        // the usual cell only after that.
        if (const auto cell = perCell(*answers.textArea)) {
            return *cell;
        }
    }
    return perCell(kernelWindow).value_or(kUsualCell);
}

PixelSize largestPictureOf(const TerminalAnswers& answers, PictureForm form) {
    if (form != PictureForm::Sixel) {
        return kLargestPicture;
    }
    const PixelSize limit = answers.largestSixel.value_or(kXtermLargestSixel);
    return {std::min(limit.width, kLargestPicture.width),
            std::min(limit.height, kLargestPicture.height)};
}

PicturePlacement placePicture(PictureForm form, int columns, int rows, PixelSize cell,
                              PixelSize largest) {
    // At least one row and one column remain, even for a one-row sixel window or a reported size
    // of 0; the clamps below need an upper bound no smaller than 1.
    const int usableRows = std::max(1, form == PictureForm::Sixel ? rows - 1 : rows);
    const int usableColumns = std::max(1, columns);
    // The window is measured in pixels first because cells are not square: the 4:3 shape must hold
    // on the screen, not in the cell counts. The picture limit is applied again here, whatever the
    // caller passes as largest.
    const PixelSize fitted = fitFourByThree(
        {pixelsOf(usableColumns, cell.width, std::min(largest.width, kLargestPicture.width)),
         pixelsOf(usableRows, cell.height, std::min(largest.height, kLargestPicture.height))});
    PicturePlacement placement;
    placement.pixels = fitted;
    // Symbols round to the nearest cell where pixel pictures round up: a fitted width of 530 with
    // cells of 8 gives (530 + 4) / 8 = 66 columns, not 67.
    if (form == PictureForm::Symbols) {
        // Symbols cover whole cells: the nearest number of them, never more than there are.
        placement.cells = {std::clamp((fitted.width + cell.width / 2) / cell.width, 1,
                                      std::min(usableColumns, kMostSymbolCells.width)),
                           std::clamp((fitted.height + cell.height / 2) / cell.height, 1,
                                      std::min(usableRows, kMostSymbolCells.height))};
    } else {
        placement.cells = {std::min(cellsFor(fitted.width, cell.width), usableColumns),
                           std::min(cellsFor(fitted.height, cell.height), usableRows)};
    }
    // Centred on the usable rows, so the row kept free for sixel stays below the picture.
    placement.origin = {centredStart(usableColumns, placement.cells.width),
                        centredStart(usableRows, placement.cells.height)};
    return placement;
}

std::string pictureBytes(const Picture& picture, const PicturePlacement& placement,
                         const PictureStyle& style) {
    switch (style.form) {
        case PictureForm::Kitty:
            return cursorTo(placement.origin) +
                   encodeKitty(scalePicture(picture, placement.pixels));
        case PictureForm::Sixel:
            return cursorTo(placement.origin) +
                   encodeSixel(scalePicture(picture, placement.pixels));
        case PictureForm::Symbols:
            // Symbols are made from the original picture by cell count, without scaling it to
            // placement.pixels first; the column count is passed again so that the flat list of
            // cells can be split into rows.
            return symbolOutput(
                symbolCells(picture, placement.cells.width, placement.cells.height, style.symbols),
                placement.cells.width, placement.origin, style.palette);
    }
    // Reached only by a form outside the enumeration, which draws nothing.
    return {};
}

std::string pictureRemoval(PictureForm form) {
    // Only kitty needs bytes of its own here; for the other forms the empty string can be written
    // or appended without effect.
    return form == PictureForm::Kitty ? kittyDelete() : std::string{};
}

}  // namespace zel
