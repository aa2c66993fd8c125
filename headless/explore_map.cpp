#include "headless/explore_map.h"

#include <algorithm>
#include <utility>

#include "headless/report_numbers.h"
#include "platform/colours.h"

namespace zel {
namespace {

// The panels share the area between the title and the legend; the ALU labels stand left of
// it.
constexpr int kAreaLeft = 64;
constexpr int kAreaTop = 36;
constexpr int kAreaRight = 634;
constexpr int kAreaBottom = 398;
// Above each panel the coefficient bits over its columns, and its converter width: in the
// labels' column left of them when the panels are stacked, else on a line of its own.
constexpr int kHeaderLine = 13;
constexpr int kPanelGapX = 16;
constexpr int kPanelGapY = 8;
// Cells larger than this only spread a few combinations over the page.
constexpr int kTallestCell = 34;
constexpr int kWidestCell = 80;
// What a cell needs for a five-character number at the labels' size, to weigh arrangements.
constexpr double kWantedCellWidth = 40;
constexpr double kWantedCellHeight = 16;
constexpr int kLabelSize = 4;
// The number sizes tried, largest first: below 3 the digits no longer read.
constexpr int kNumberSizes[] = {5, 4, 3};
constexpr int kCellMarginCharacters = 5;

struct GridShape {
    std::int16_t coeffFirst, coeffLast, aluFirst, aluLast, adcFirst, adcLast;
    int columns() const { return coeffLast - coeffFirst + 1; }
    int panels() const { return adcLast - adcFirst + 1; }
};

GridShape shapeOf(const ExploreResult& result) {
    const WordLengths first = result.grid.front().bits;
    GridShape shape{first.coeffBits, first.coeffBits, first.aluBits,
                    first.aluBits,   first.adcBits,   first.adcBits};
    for (const CombinationFigures& f : result.grid) {
        shape.coeffFirst = std::min(shape.coeffFirst, f.bits.coeffBits);
        shape.coeffLast = std::max(shape.coeffLast, f.bits.coeffBits);
        shape.aluFirst = std::min(shape.aluFirst, f.bits.aluBits);
        shape.aluLast = std::max(shape.aluLast, f.bits.aluBits);
        shape.adcFirst = std::min(shape.adcFirst, f.bits.adcBits);
        shape.adcLast = std::max(shape.adcLast, f.bits.adcBits);
    }
    return shape;
}

// ALU word lengths drawn as one row: every combination of them came out the same.
struct RowRun {
    std::int16_t first;
    std::int16_t last;
};

// The combinations of one ALU width, in the grid's order.
std::vector<const CombinationFigures*> combinationsAtAlu(const ExploreResult& result, int alu) {
    std::vector<const CombinationFigures*> row;
    for (const CombinationFigures& f : result.grid) {
        if (f.bits.aluBits == alu) {
            row.push_back(&f);
        }
    }
    return row;
}

bool sameFigures(const CombinationFigures& a, const CombinationFigures& b) {
    return a.bits.coeffBits == b.bits.coeffBits && a.bits.adcBits == b.bits.adcBits &&
           a.signalAmplitude == b.signalAmplitude && a.sweepOverflows == b.sweepOverflows &&
           a.referenceOverflows == b.referenceOverflows && a.rippleDb == b.rippleDb &&
           a.attenuationDb == b.attenuationDb && a.unstableSections == b.unstableSections;
}

bool sameRows(const std::vector<const CombinationFigures*>& a,
              const std::vector<const CombinationFigures*>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const auto* f, const auto* g) { return sameFigures(*f, *g); });
}

// The results decide, not a rule of the arithmetic: rows are merged only where they are
// identical at every converter width and coefficient word length.
std::vector<RowRun> rowRuns(const ExploreResult& result, const GridShape& shape) {
    std::vector<RowRun> rows{{shape.aluFirst, shape.aluFirst}};
    std::vector<const CombinationFigures*> above = combinationsAtAlu(result, shape.aluFirst);
    for (int alu = shape.aluFirst + 1; alu <= shape.aluLast; ++alu) {
        std::vector<const CombinationFigures*> row = combinationsAtAlu(result, alu);
        if (sameRows(row, above)) {
            rows.back().last = static_cast<std::int16_t>(alu);
        } else {
            rows.push_back({static_cast<std::int16_t>(alu), static_cast<std::int16_t>(alu)});
        }
        above = std::move(row);
    }
    return rows;
}

std::string rowName(const RowRun& row) {
    return std::to_string(row.first) +
           (row.last > row.first ? ".." + std::to_string(row.last) : std::string());
}

struct Layout {
    GridShape shape;
    std::vector<RowRun> rows;
    int panelColumns = 1;
    int cellWidth = 0;
    int cellHeight = 0;

    int rowCount() const { return static_cast<int>(rows.size()); }
    int panelWidth() const { return cellWidth * shape.columns(); }
    int headerHeight() const { return panelColumns == 1 ? kHeaderLine : 2 * kHeaderLine; }
    int panelHeight() const { return headerHeight() + cellHeight * rowCount(); }
    int panelRows() const { return (shape.panels() + panelColumns - 1) / panelColumns; }
    // The legend follows the lowest panel.
    int legendTop() const {
        return kAreaTop + panelRows() * (panelHeight() + kPanelGapY) - kPanelGapY + 14;
    }
    int panelLeft(int panel) const {
        return kAreaLeft + (panel % panelColumns) * (panelWidth() + kPanelGapX);
    }
    // The top of the panel's cells, below its header.
    int panelTop(int panel) const {
        return kAreaTop + (panel / panelColumns) * (panelHeight() + kPanelGapY) + headerHeight();
    }
    std::optional<int> rowOf(int alu) const {
        for (int r = 0; r < rowCount(); ++r) {
            if (rows[static_cast<std::size_t>(r)].first == alu) {
                return r;
            }
        }
        return std::nullopt;
    }
    // A pixel of black between neighbours keeps the cells apart.
    MapCell cellAt(int panel, int row, int column) const {
        const int x = panelLeft(panel) + column * cellWidth;
        const int y = panelTop(panel) + row * cellHeight;
        return {x, y, x + cellWidth - 2, y + cellHeight - 2};
    }
    std::optional<MapCell> cellOf(const WordLengths& bits) const {
        const std::optional<int> row = rowOf(bits.aluBits);
        if (!row) {
            return std::nullopt;
        }
        return cellAt(bits.adcBits - shape.adcFirst, *row, bits.coeffBits - shape.coeffFirst);
    }
};

// The arrangement of the panels, side by side and in rows, that gives the cells most nearly
// the room a number needs.
Layout layoutOf(const ExploreResult& result) {
    Layout best;
    best.shape = shapeOf(result);
    best.rows = rowRuns(result, best.shape);
    double bestScore = -1;
    const int panels = best.shape.panels();
    for (int across = 1; across <= panels; ++across) {
        Layout candidate = best;
        candidate.panelColumns = across;
        const int down = candidate.panelRows();
        candidate.cellWidth =
            std::min(kWidestCell, (kAreaRight - kAreaLeft - (across - 1) * kPanelGapX) / across /
                                      best.shape.columns());
        candidate.cellHeight = std::min(
            kTallestCell,
            (kAreaBottom - kAreaTop - down * candidate.headerHeight() - (down - 1) * kPanelGapY) /
                down / best.rowCount());
        const double score = std::min(candidate.cellWidth / kWantedCellWidth,
                                      candidate.cellHeight / kWantedCellHeight);
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

// The ripple bar lies across the lower part of a cell with the cell's colour below it, so
// that it does not run into the black between the rows.
struct RippleBar {
    int height;
    int clearBelow;  // rows of the cell's colour under the bar
};

RippleBar rippleBarOf(int cellHeight) {
    return {std::max(3, cellHeight / 6), std::max(2, cellHeight / 10)};
}

int barTop(const MapCell& cell, const RippleBar& bar) {
    return cell.y2 - bar.clearBelow - bar.height + 1;
}

void fillBox(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
    canvas.setColor(colour);
    for (int y = y1; y <= y2; ++y) {
        canvas.line(x1, y, x2, y);
    }
}

void fillCell(Canvas& canvas, const MapCell& cell, int colour) {
    fillBox(canvas, cell.x1, cell.y1, cell.x2, cell.y2, colour);
}

bool fails(const CombinationFigures& f, const Mask& mask, MaskCondition condition) {
    const std::vector<Shortfall> failed = shortfalls(f, mask);
    return std::any_of(failed.begin(), failed.end(),
                       [&](const Shortfall& s) { return s.condition == condition; });
}

// The marks in black: a bar across the lower part for the ripple, a diagonal for an overflow, a
// cross for an unstable section.
void drawRippleBar(Canvas& canvas, const MapCell& cell, const RippleBar& bar) {
    fillBox(canvas, cell.x1, barTop(cell, bar), cell.x2, cell.y2 - bar.clearBelow, Black);
}

void drawOverflowMark(Canvas& canvas, const MapCell& cell) {
    canvas.setColor(Black);
    canvas.line(cell.x1, cell.y1, cell.x2, cell.y2);
}

void drawUnstableMark(Canvas& canvas, const MapCell& cell) {
    drawOverflowMark(canvas, cell);
    canvas.line(cell.x1, cell.y2, cell.x2, cell.y1);
}

void markCell(Canvas& canvas, const MapCell& cell, const CombinationFigures& f, const Mask& mask,
              const RippleBar& bar) {
    if (fails(f, mask, MaskCondition::Ripple)) {
        drawRippleBar(canvas, cell, bar);
    }
    if (fails(f, mask, MaskCondition::Overflow)) {
        drawOverflowMark(canvas, cell);
    }
    if (fails(f, mask, MaskCondition::Unstable)) {
        drawUnstableMark(canvas, cell);
    }
}

// The number sits above the ripple bar on a patch of the cell's colour, so that a mark's
// line does not cross its digits.
void writeMargin(Canvas& canvas, const MapCell& cell, const std::string& text,
                 const MarginBand& band, const RippleBar& bar) {
    const int width = canvas.textWidth(text);
    const int height = canvas.textHeight(text);
    const int x = (cell.x1 + cell.x2 + 1 - width) / 2;
    const int y = (cell.y1 + barTop(cell, bar) - height) / 2;
    fillBox(canvas, x - 1, y - 1, x + width, y + height + 1, band.colour);
    canvas.setColor(band.textColour);
    canvas.outTextXY(x, y, text);
}

// The largest size at which every number fits its cell, if any.
std::optional<int> numberSize(Canvas& canvas, const Layout& layout,
                              const std::vector<std::string>& texts) {
    for (const int size : kNumberSizes) {
        canvas.setTextStyle(Font::Small, TextDirection::Horizontal, size);
        int widest = 0;
        for (const std::string& text : texts) {
            widest = std::max(widest, canvas.textWidth(text));
        }
        const MapCell cell = layout.cellAt(0, 0, 0);
        if (widest + 10 <= cell.x2 - cell.x1 + 1 &&
            canvas.textHeight("0") + 4 <= barTop(cell, rippleBarOf(layout.cellHeight)) - cell.y1) {
            return size;
        }
    }
    return std::nullopt;
}

void drawPanelHeader(Canvas& canvas, const Layout& layout, int panel) {
    canvas.setColor(White);
    canvas.setTextStyle(Font::Small, TextDirection::Horizontal, kLabelSize);
    const int top = layout.panelTop(panel);
    const std::string name = "АЦП " + std::to_string(layout.shape.adcFirst + panel);
    if (layout.panelColumns == 1) {
        canvas.outTextXY(4, top - kHeaderLine, name);
    } else {
        canvas.outTextXY(layout.panelLeft(panel), top - layout.headerHeight(), name);
    }
    // Every column is labelled when the labels fit, else every second one.
    const int every = layout.cellWidth >= canvas.textWidth("16") + 4 ? 1 : 2;
    for (int column = 0; column < layout.shape.columns(); column += every) {
        const MapCell cell = layout.cellAt(panel, 0, column);
        const std::string digits = std::to_string(layout.shape.coeffFirst + column);
        canvas.outTextXY((cell.x1 + cell.x2 + 1 - canvas.textWidth(digits)) / 2, top - kHeaderLine,
                         digits);
    }
}

void drawRowLabels(Canvas& canvas, const Layout& layout, int panel) {
    canvas.setColor(White);
    canvas.setTextStyle(Font::Small, TextDirection::Horizontal, kLabelSize);
    const int labelHeight = canvas.textHeight("0");
    const int every = layout.cellHeight >= labelHeight + 1 ? 1 : 2;
    for (int row = 0; row < layout.rowCount(); row += every) {
        const MapCell cell = layout.cellAt(panel, row, 0);
        const std::string name = rowName(layout.rows[static_cast<std::size_t>(row)]);
        canvas.outTextXY(cell.x1 - canvas.textWidth(name) - 6,
                         (cell.y1 + cell.y2 + 1 - labelHeight) / 2, name);
    }
}

// What the rows stand for: the ALU, or the general biquad's data word.
std::string rowWord(const ExploreResult& result, bool genitive) {
    if (!isGeneralBiquad(result.grid.front().bits.arithmetic)) {
        return "АЛУ";
    }
    return genitive ? "данных" : "данные";
}

void drawTitle(Canvas& canvas, const ExploreResult& result) {
    const Mask& mask = result.mask;
    canvas.setColor(White);
    canvas.setTextStyle(Font::Small, TextDirection::Horizontal, kLabelSize);
    std::string title =
        "Запас затухания, дБ: затухание минус " + shortNumber(mask.stopAttenuationDb) + " дБ";
    if (mask.marginDb > 0) {
        title += "; маска требует запаса " + shortNumber(mask.marginDb) + " дБ";
    }
    canvas.outTextXY(8, 4, title);
    const WordLengths& bits = result.grid.front().bits;
    std::string words = "Разрядности: " + rowWord(result, true) +
                        " по вертикали, коэффициентов по горизонтали, АЦП над панелью";
    if (isGeneralBiquad(bits.arithmetic)) {
        words += "; " + std::string(arithmeticName(bits.arithmetic)) + ", аккумулятор " +
                 std::to_string(bits.accBits);
    }
    canvas.outTextXY(8, 18, words);
}

std::string bandLabel(std::size_t band, double demandedDb) {
    const auto lowest = [&](std::size_t i) {
        return shortNumber(kMarginBands[i].lowestDb + demandedDb);
    };
    if (band == 0) {
        return ">= " + lowest(0);
    }
    if (band + 1 == std::size(kMarginBands)) {
        return "< " + lowest(band - 1);
    }
    return lowest(band) + ".." + lowest(band - 1);
}

// A swatch of the legend: a small grey cell with the mark on it.
MapCell swatchAt(int x, int y) {
    return {x, y, x + 22, y + 13};
}

void drawLegend(Canvas& canvas, const ExploreResult& result, int y, const RippleBar& bar) {
    canvas.setTextStyle(Font::Small, TextDirection::Horizontal, kLabelSize);
    int x = kAreaLeft;
    for (std::size_t i = 0; i < std::size(kMarginBands); ++i) {
        fillCell(canvas, swatchAt(x, y), kMarginBands[i].colour);
        canvas.setColor(White);
        canvas.outTextXY(x + 28, y + 3, bandLabel(i, result.mask.marginDb));
        x += 114;
    }
    const int marks = y + 22;
    fillCell(canvas, swatchAt(kAreaLeft, marks), LightGray);
    drawRippleBar(canvas, swatchAt(kAreaLeft, marks), bar);
    fillCell(canvas, swatchAt(kAreaLeft + 140, marks), LightGray);
    drawOverflowMark(canvas, swatchAt(kAreaLeft + 140, marks));
    fillCell(canvas, swatchAt(kAreaLeft + 270, marks), LightGray);
    drawUnstableMark(canvas, swatchAt(kAreaLeft + 270, marks));
    canvas.setColor(White);
    canvas.setLineStyle(LineStyle::SolidThick);
    canvas.rectangle(kAreaLeft + 400, marks + 1, kAreaLeft + 421, marks + 12);
    canvas.setLineStyle(LineStyle::Solid);
    canvas.outTextXY(kAreaLeft + 28, marks + 3, "неравномерность");
    canvas.outTextXY(kAreaLeft + 168, marks + 3, "переполнение");
    canvas.outTextXY(kAreaLeft + 298, marks + 3, "неустойчиво");
    canvas.outTextXY(kAreaLeft + 428, marks + 3,
                     result.cheapest ? "самое дешевое" : "ближе всех к маске");
}

// What the map does not show as the other rows: merged rows, numbers that did not fit.
void drawNotes(Canvas& canvas, const ExploreResult& result, const Layout& layout,
               bool numbersShown) {
    canvas.setColor(White);
    canvas.setTextStyle(Font::Small, TextDirection::Horizontal, kLabelSize);
    std::string merged;
    for (const RowRun& row : layout.rows) {
        if (row.last > row.first) {
            merged += (merged.empty() ? "" : ", ") + rowName(row);
        }
    }
    int y = layout.legendTop() + 42;
    if (!merged.empty()) {
        canvas.outTextXY(
            kAreaLeft, y,
            rowWord(result, false) + " " + merged + ": результаты одинаковы, строка одна");
        y += 12;
    }
    if (!numbersShown) {
        canvas.outTextXY(kAreaLeft, y, "Числа не помещаются в клетки: сузьте диапазоны");
    }
}

// Around the cell, over the black between the cells, so that it leaves the number clear.
void frameCell(Canvas& canvas, const MapCell& cell) {
    canvas.setColor(White);
    canvas.setLineStyle(LineStyle::SolidThick);
    canvas.rectangle(cell.x1 - 1, cell.y1 - 1, cell.x2 + 1, cell.y2 + 1);
    canvas.setLineStyle(LineStyle::Solid);
}

}  // namespace

const MarginBand& marginBand(double marginDb, double demandedDb) {
    for (const MarginBand& band : kMarginBands) {
        if (marginDb - demandedDb >= band.lowestDb) {
            return band;
        }
    }
    return kMarginBands[std::size(kMarginBands) - 1];
}

std::string cellMarginText(double marginDb) {
    for (int decimals = 2; decimals > 0; --decimals) {
        std::string text = signedNumber(marginDb, decimals);
        if (text.size() <= kCellMarginCharacters) {
            return text;
        }
    }
    return signedNumber(marginDb, 0);
}

namespace {

// The rounding of the coefficients and the accumulator the map shows: the framed
// combination's.
std::optional<WordLengths> mappedSlice(const ExploreResult& result) {
    const std::optional<std::size_t> framed = result.cheapest ? result.cheapest : result.nearest;
    if (!framed) {
        return std::nullopt;
    }
    return result.grid[*framed].bits;
}

bool inSlice(const WordLengths& bits, const std::optional<WordLengths>& slice) {
    return !slice || (bits.rounding == slice->rounding && bits.accBits == slice->accBits);
}

// The combinations of the mapped slice alone, the cheapest and the nearest among them.
ExploreResult ofMappedSlice(const ExploreResult& result) {
    const std::optional<WordLengths> slice = mappedSlice(result);
    ExploreResult shown = result;
    if (!slice) {
        return shown;
    }
    shown.grid.clear();
    for (std::size_t i = 0; i < result.grid.size(); ++i) {
        if (!inSlice(result.grid[i].bits, slice)) {
            continue;
        }
        if (result.cheapest == i) {
            shown.cheapest = shown.grid.size();
        }
        if (result.nearest == i) {
            shown.nearest = shown.grid.size();
        }
        shown.grid.push_back(result.grid[i]);
    }
    return shown;
}

}  // namespace

std::vector<std::optional<MapCell>> mapCells(const ExploreResult& result) {
    const std::optional<WordLengths> slice = mappedSlice(result);
    const Layout layout = layoutOf(ofMappedSlice(result));
    std::vector<std::optional<MapCell>> cells;
    for (const CombinationFigures& f : result.grid) {
        cells.push_back(inSlice(f.bits, slice) ? layout.cellOf(f.bits) : std::nullopt);
    }
    return cells;
}

void renderExploreMap(const ExploreResult& all, Canvas& canvas) {
    // One rounding of the coefficients and one accumulator at a time: the framed
    // combination's.
    const ExploreResult result = ofMappedSlice(all);
    const Layout layout = layoutOf(result);
    const RippleBar bar = rippleBarOf(layout.cellHeight);
    std::vector<std::string> texts;
    for (const CombinationFigures& f : result.grid) {
        texts.push_back(cellMarginText(f.attenuationMarginDb));
    }
    const std::optional<int> size = numberSize(canvas, layout, texts);
    for (std::size_t i = 0; i < result.grid.size(); ++i) {
        const CombinationFigures& f = result.grid[i];
        const std::optional<MapCell> cell = layout.cellOf(f.bits);
        if (!cell) {
            continue;
        }
        const MarginBand& band = marginBand(f.attenuationMarginDb, result.mask.marginDb);
        fillCell(canvas, *cell, band.colour);
        markCell(canvas, *cell, f, result.mask, bar);
        if (size) {
            canvas.setTextStyle(Font::Small, TextDirection::Horizontal, *size);
            writeMargin(canvas, *cell, texts[i], band, bar);
        }
    }
    // The cheapest and the nearest have the fewest ALU bits of their run: their row is drawn.
    const std::optional<std::size_t> framed = result.cheapest ? result.cheapest : result.nearest;
    if (const std::optional<MapCell> cell =
            framed ? layout.cellOf(result.grid[*framed].bits) : std::nullopt) {
        frameCell(canvas, *cell);
    }
    drawTitle(canvas, result);
    for (int panel = 0; panel < layout.shape.panels(); ++panel) {
        drawPanelHeader(canvas, layout, panel);
        if (panel % layout.panelColumns == 0) {
            drawRowLabels(canvas, layout, panel);
        }
    }
    drawLegend(canvas, result, layout.legendTop(), rippleBarOf(swatchAt(0, 0).y2 + 2));
    drawNotes(canvas, result, layout, size.has_value());
}

Picture exploreMapPicture(const ExploreResult& result, const std::string& fontDirectory) {
    FontBook fonts(fontDirectory);
    Canvas canvas(fonts);
    renderExploreMap(result, canvas);
    return canvas.picture();
}

}  // namespace zel
