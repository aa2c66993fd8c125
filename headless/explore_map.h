#pragma once
// The picture of an explore grid, drawn by the graphics model with the program's fonts and
// palette: one panel per converter word length, coefficient bits across, ALU bits down, one
// cell per combination coloured by its attenuation margin and showing it as a number,
// overflowing cells struck through, unstable ones crossed, the cheapest (or, when none holds,
// the nearest) framed. Rows that come out identical are drawn once, with a note.
#include <optional>
#include <string>
#include <vector>

#include "headless/explore.h"
#include "platform/canvas.h"
#include "platform/picture.h"

namespace zel {

// The margin bands of the cells' colours, from the largest margin down, counted from the
// margin the mask demands: a cell takes the colour of the first band whose lower bound its
// attenuation margin reaches. The number in the cell is written in the band's text colour.
struct MarginBand {
    double lowestDb;
    int colour;
    int textColour;
};
inline constexpr MarginBand kMarginBands[] = {
    {10, 10 /* LightGreen */, 0 /* Black */}, {0, 2 /* Green */, 0 /* Black */},
    {-10, 14 /* Yellow */, 0 /* Black */},    {-30, 6 /* Brown */, 15 /* White */},
    {-1e300, 4 /* Red */, 15 /* White */},
};
// The band of an attenuation margin when the mask demands `demandedDb`.
const MarginBand& marginBand(double marginDb, double demandedDb);
inline int marginColour(double marginDb, double demandedDb = 0) {
    return marginBand(marginDb, demandedDb).colour;
}

// A margin as a cell shows it: signed, with two decimals, fewer where it would take more
// than five characters ("+0.03", "-12.3", "+105").
std::string cellMarginText(double marginDb);

// A cell's corners, both included.
struct MapCell {
    int x1, y1, x2, y2;
};
// Where the map draws each combination of `result.grid`, in its order: none for one whose
// row is drawn once for an identical run of rows, nor for one of another rounding of the
// coefficients than the framed combination's (the map shows one rounding).
std::vector<std::optional<MapCell>> mapCells(const ExploreResult& result);

// Draws the map on `canvas`, which starts cleared.
void renderExploreMap(const ExploreResult& result, Canvas& canvas);
// The map drawn with the fonts of `fontDirectory` (empty: the current directory), as the graph
// reads them.
Picture exploreMapPicture(const ExploreResult& result, const std::string& fontDirectory = "");

}  // namespace zel
