/*
 * Turns the judged grid into one picture with a fixed pixel layout. The word-length ranges are
 * measured over the whole grid, then the cells of a single ADC word length are filled and marked,
 * the cheapest one is framed, and the axes and legend are drawn last. The drawing helpers share
 * the current colour, text style and line style of the page that initGraph opens, so the colour is
 * set again before each step and a changed line style is put back. The finished page is taken
 * before closeGraph.
 */
#include "headless/explore_map.h"

#include <algorithm>

#include "headless/report_numbers.h"
#include "platform/colours.h"
#include "platform/graphics.h"

namespace zel {
namespace {

constexpr int kLeft = 70;
constexpr int kTop = 84;
constexpr int kRight = 620;
constexpr int kBottom = 400;
constexpr int kLabelSize = 4;

struct Cell {
    int x1, y1, x2, y2;
};

// The ranges include both ends. Cell sizes are whole pixels, so a remainder stays unused at the
// right and bottom: 9 coefficient lengths across 550 pixels give cells 61 wide and leave 1 pixel
// over.
struct GridShape {
    std::int16_t coeffFirst, coeffLast, aluFirst, aluLast;
    int cellWidth() const { return (kRight - kLeft) / (coeffLast - coeffFirst + 1); }
    int cellHeight() const { return (kBottom - kTop) / (aluLast - aluFirst + 1); }
    // The ADC length is not used, so combinations that differ only in it share a cell. With
    // columns of 61 pixels the first covers 70 to 129 inclusive and the second starts at 131.
    Cell cellOf(const WordLengths& bits) const {
        const int x = kLeft + (bits.coeffBits - coeffFirst) * cellWidth();
        const int y = kTop + (bits.aluBits - aluFirst) * cellHeight();
        // A pixel of black between neighbours keeps the cells apart.
        return {x, y, x + cellWidth() - 2, y + cellHeight() - 2};
    }
};

// Needs a grid with at least one combination, because the first one seeds both ranges. The scan
// does not rely on the order of the grid.
GridShape shapeOf(const ExploreResult& result) {
    GridShape shape{result.grid.front().bits.coeffBits, result.grid.front().bits.coeffBits,
                    result.grid.front().bits.aluBits, result.grid.front().bits.aluBits};
    for (const CombinationFigures& f : result.grid) {
        shape.coeffFirst = std::min(shape.coeffFirst, f.bits.coeffBits);
        shape.coeffLast = std::max(shape.coeffLast, f.bits.coeffBits);
        shape.aluFirst = std::min(shape.aluFirst, f.bits.aluBits);
        shape.aluLast = std::max(shape.aluLast, f.bits.aluBits);
    }
    return shape;
}

// Both corners belong to the cell. The fill colour stays current afterwards, so a caller must set
// its own before drawing on.
void fillCell(const Cell& cell, int colour) {
    setColor(colour);
    for (int y = cell.y1; y <= cell.y2; ++y) {
        line(cell.x1, y, cell.x2, y);
    }
}

// A cell green by its attenuation can still fail the mask by its ripple: a bar across says so.
void markCell(const Cell& cell, const CombinationFigures& f, double rippleLimitDb) {
    setColor(Black);
    // The negated comparison also marks a ripple that is not a number, which a plain "greater
    // than" would let through.
    if (!(f.rippleDb <= rippleLimitDb)) {
        const int middle = (cell.y1 + cell.y2) / 2;
        line(cell.x1, middle, cell.x2, middle);
    }
    if (f.sweepOverflows + f.referenceOverflows > 0) {
        line(cell.x1, cell.y1, cell.x2, cell.y2);
    }
    // The cross contains the overflow stroke, so an unstable cell looks the same with or without
    // overflows.
    if (f.unstableSections > 0) {
        line(cell.x1, cell.y1, cell.x2, cell.y2);
        line(cell.x1, cell.y2, cell.x2, cell.y1);
    }
}

void drawAxes(const GridShape& shape) {
    setColor(White);
    setTextStyle(Font::Small, TextDirection::Horizontal, kLabelSize);
    const int labelHeight = textHeight("0");
    for (std::int16_t c = shape.coeffFirst; c <= shape.coeffLast; ++c) {
        const Cell cell = shape.cellOf({c, shape.aluFirst, 0});
        const std::string digits = std::to_string(c);
        outTextXY((cell.x1 + cell.x2 - textWidth(digits)) / 2, kTop - labelHeight - 6, digits);
    }
    // Every row is labelled when the labels fit, else every second one.
    const int every = shape.cellHeight() >= labelHeight ? 1 : 2;
    // Labelling starts at the first length, so with a step of 2 the rows 8 to 15 are labelled 8,
    // 10, 12 and 14.
    for (std::int16_t a = shape.aluFirst; a <= shape.aluLast;
         a = static_cast<std::int16_t>(a + every)) {
        const Cell cell = shape.cellOf({shape.coeffFirst, a, 0});
        const std::string digits = std::to_string(a);
        outTextXY(kLeft - textWidth(digits) - 8, (cell.y1 + cell.y2 - labelHeight) / 2, digits);
    }
    outTextXY(kLeft, 30, "разрядность коэффициентов");
    outTextXY(8, kTop - labelHeight - 6, "АЛУ");
}

void drawLegend(double stopAttenuationDb, std::int16_t adcBits) {
    setTextStyle(Font::Small, TextDirection::Horizontal, kLabelSize);
    int x = kLeft;
    const int y = kBottom + 20;
    outTextXY(kLeft, 6,
              "Запас затухания, дБ, к " + shortNumber(stopAttenuationDb) + " дБ; АЦП " +
                  std::to_string(adcBits) + " бит");
    // One label for each entry of kMarginBands, in the same order. The loop runs over the bands,
    // so a band added there needs its label here.
    const char* const labels[] = {">= 10", "0..10", "-10..0", "-30..-10", "< -30"};
    for (std::size_t i = 0; i < std::size(kMarginBands); ++i) {
        fillCell({x, y, x + 20, y + 12}, kMarginBands[i].colour);
        setColor(White);
        outTextXY(x + 26, y, labels[i]);
        x += 100;
    }
    const int marks = y + 30;
    setColor(White);
    line(kLeft, marks + 6, kLeft + 20, marks + 6);
    outTextXY(kLeft + 26, marks, "неравномерность");
    line(kLeft + 140, marks, kLeft + 160, marks + 12);
    outTextXY(kLeft + 166, marks, "переполнение");
    line(kLeft + 280, marks, kLeft + 300, marks + 12);
    line(kLeft + 280, marks + 12, kLeft + 300, marks);
    outTextXY(kLeft + 306, marks, "неустойчиво");
    setLineStyle(LineStyle::SolidThick);
    rectangle(kLeft + 420, marks, kLeft + 440, marks + 12);
    setLineStyle(LineStyle::Solid);
    outTextXY(kLeft + 446, marks, "самое дешевое");
}

}  // namespace

// Relies on the bands running from the largest bound down. A margin of -4 dB misses 10 and 0 but
// reaches -10, so it gives colour 14. A margin that is not a number reaches no bound and takes the
// last band's colour.
int marginColour(double marginDb) {
    for (const MarginBand& band : kMarginBands) {
        if (marginDb >= band.lowestDb) {
            return band.colour;
        }
    }
    return kMarginBands[std::size(kMarginBands) - 1].colour;
}

std::int16_t mappedAdcBits(const ExploreResult& result) {
    return result.grid[result.cheapest.value_or(result.nearest.value_or(0))].bits.adcBits;
}

Picture exploreMapPicture(const Specification& spec, const ExploreResult& result,
                          const std::string& fontDirectory) {
    const GridShape shape = shapeOf(result);
    const std::int16_t adcBits = mappedAdcBits(result);
    initGraph(fontDirectory);
    for (const CombinationFigures& f : result.grid) {
        // Cells of other ADC lengths would land on the same places and paint over these.
        if (f.bits.adcBits == adcBits) {
            const Cell cell = shape.cellOf(f.bits);
            fillCell(cell, marginColour(f.attenuationDb - spec.stopAttenuationDb));
            markCell(cell, f, spec.passRippleDb);
        }
    }
    if (result.cheapest) {
        const Cell cell = shape.cellOf(result.grid[*result.cheapest].bits);
        setColor(White);
        setLineStyle(LineStyle::SolidThick);
        rectangle(cell.x1 + 1, cell.y1 + 1, cell.x2 - 1, cell.y2 - 1);
        // The legend draws its sample strokes in the current style, so the thick one must not
        // remain set.
        setLineStyle(LineStyle::Solid);
    }
    drawAxes(shape);
    drawLegend(spec.stopAttenuationDb, adcBits);
    Picture picture = activePage();
    closeGraph();
    return picture;
}

}  // namespace zel
