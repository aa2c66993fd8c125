#pragma once
// The picture of an explore grid, drawn by the graphics model with the program's fonts and
// palette: coefficient bits across, ALU bits down, one cell per combination coloured by its
// attenuation margin, overflowing cells struck through, unstable ones crossed, the cheapest
// framed.
#include <string>

#include "headless/explore.h"
#include "model/design_state.h"
#include "platform/picture.h"

namespace zel {

// The margin bands of the cells' colours, from the largest margin down: a cell takes the
// colour of the first band whose lower bound its margin reaches.
struct MarginBand {
    double lowestDb;
    int colour;
};
inline constexpr MarginBand kMarginBands[] = {
    {10, 10 /* LightGreen */}, {0, 2 /* Green */},    {-10, 14 /* Yellow */},
    {-30, 6 /* Brown */},      {-1e300, 4 /* Red */},
};
int marginColour(double marginDb);

// The ADC word length a map shows: that of the cheapest combination, else of the nearest.
std::int16_t mappedAdcBits(const ExploreResult& result);

// Fonts are read from `fontDirectory` (empty: the current directory), as the graph reads
// them.
// `spec` holds the mask the result was judged against.
Picture exploreMapPicture(const Specification& spec, const ExploreResult& result,
                          const std::string& fontDirectory = "");

}  // namespace zel
