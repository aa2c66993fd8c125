#include "ui/analysis_summary.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "fixedpoint/simulator.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/number_format.h"
#include "ui/message_boxes.h"
#include "ui/primitives.h"

namespace zel {
namespace {

// The box spans screen columns 8 to 72 from row 5 down (at most to row 24 with a full page);
// its rows inside the frame: the title, a blank row, two rows of column heads, the sections,
// a blank row, the remedy and the prompt.
constexpr int kBoxLeft = 8;
constexpr int kBoxRight = 72;
constexpr int kBoxTop = 5;
constexpr std::uint8_t kBoxWidth = kBoxRight - kBoxLeft + 1;
constexpr std::uint8_t kFirstSectionRow = 6;
constexpr std::uint8_t kTextColumn = 3;
constexpr std::uint8_t kPageMarkColumn = kBoxWidth - 12;

std::string_view instabilityVerdict(Instability instability) {
    switch (instability) {
        case Instability::BeforeQuantisation:
            return "  неустойчиво уже до квантования";
        case Instability::AfterQuantisation:
            return "  неустойчиво после квантования";
        case Instability::None:
            break;
    }
    return "";
}

// Block number, sweep and reference counts right-aligned under their heads, then the verdict.
std::string troubleLine(const SectionTrouble& trouble) {
    return formatInteger(trouble.section, 4) + formatInteger(trouble.sweepOverflows, 13) +
           formatInteger(trouble.referenceOverflows, 13) +
           std::string(instabilityVerdict(trouble.instability));
}

// What to change: an overflow wants a smaller test signal, or a wider arithmetic unit while it
// is narrower than 16 bits (from there on it stores no more than ±32765 whatever its width); a
// pole the quantisation put on or outside the unit circle more coefficient bits; a cascade
// unstable before its quantisation no word length helps, only other requirements.
std::string remedy(const std::vector<SectionTrouble>& troubles, std::int16_t aluBits) {
    const auto any = [&](auto condition) {
        return std::any_of(troubles.begin(), troubles.end(), condition);
    };
    if (any([](const SectionTrouble& t) {
            return t.instability == Instability::BeforeQuantisation;
        })) {
        return "Измените требования к фильтру";
    }
    const bool overflowed = any(
        [](const SectionTrouble& t) { return t.sweepOverflows > 0 || t.referenceOverflows > 0; });
    const bool unstable = any(
        [](const SectionTrouble& t) { return t.instability == Instability::AfterQuantisation; });
    const bool widerAluHelps = largestAluWord(aluBits) < kAluCeiling;
    if (overflowed && unstable) {
        return widerAluHelps ? "Увеличьте разрядность коэфф. и АЛУ (или уменьшите амплитуду)"
                             : "Увеличьте разрядность коэфф. и уменьшите амплитуду";
    }
    if (unstable) {
        return "Увеличьте разрядность коэффициентов";
    }
    return widerAluHelps ? "Увеличьте разрядность АЛУ или уменьшите амплитуду"
                         : "Уменьшите амплитуду (АЛУ шире 16 разрядов не поможет)";
}

// The column at which a text stands centred inside the frame.
std::uint8_t centredColumn(const std::string& utf8) {
    return static_cast<std::uint8_t>((kBoxWidth - toCp866(utf8).size()) / 2 + 1);
}

// Only a summary of several pages says which page is shown, so that Enter is not taken for
// the end of the list.
std::string pageMark(std::size_t page, std::size_t pageCount) {
    return pageCount > 1 ? "стр. " + std::to_string(page) + " из " + std::to_string(pageCount)
                         : std::string();
}

MessageBox summaryPage(std::vector<SectionTrouble>::const_iterator first,
                       std::vector<SectionTrouble>::const_iterator last, std::string_view mark,
                       const std::string& whatToChange) {
    const auto sectionRows = static_cast<std::uint8_t>(last - first);
    const auto remedyRow = static_cast<std::uint8_t>(kFirstSectionRow + sectionRows + 1);
    const auto promptRow = static_cast<std::uint8_t>(remedyRow + 1);
    const auto frameBottom = static_cast<std::uint8_t>(promptRow + 1);
    std::vector<BoxText> lines{{15, 2, "Внимание! Результаты анализа искажены"},
                               {kTextColumn, 4, "Блок  Число переполнений"},
                               {kTextColumn, 5, "      на частотах   на эталоне"},
                               {kPageMarkColumn, 4, std::string(mark)}};
    std::uint8_t row = kFirstSectionRow;
    for (auto trouble = first; trouble != last; ++trouble) {
        lines.push_back({kTextColumn, row++, troubleLine(*trouble)});
    }
    lines.push_back({centredColumn(whatToChange), remedyRow, whatToChange});
    return MessageBox{.foreground = Yellow,
                      .background = Black,
                      .windowX1 = kBoxLeft,
                      .windowY1 = kBoxTop,
                      .windowX2 = kBoxRight,
                      // One row below the frame, so that the fill's last blank scrolls nothing.
                      .windowY2 = kBoxTop + frameBottom,
                      .fillWidth = kBoxWidth,
                      .fillRows = frameBottom,
                      .doubleFrame = true,
                      .frameX1 = 1,
                      .frameY1 = 1,
                      .frameX2 = kBoxWidth,
                      .frameY2 = frameBottom,
                      .endLines = false,
                      .lines = std::move(lines),
                      .prompt = {26, promptRow, "Нажмите-<Enter>"}};
}

}  // namespace

std::vector<SectionTrouble> sectionTroubles(const SectionOverflows& sweepTotals,
                                            const SectionOverflows& reference,
                                            const SectionInstability& unstableBefore,
                                            const SectionInstability& unstableAfter,
                                            std::int16_t sectionCount) {
    std::vector<SectionTrouble> troubles;
    for (std::int16_t k = 1; k <= sectionCount; ++k) {
        const Instability instability = instabilityOf(unstableBefore, unstableAfter, k);
        if (sweepTotals[k] > 0 || reference[k] > 0 || instability != Instability::None) {
            troubles.push_back({k, sweepTotals[k], reference[k], instability});
        }
    }
    return troubles;
}

void showAnalysisSummary(const std::vector<SectionTrouble>& troubles, std::int16_t aluBits) {
    if (troubles.empty()) {
        return;
    }
    // An impatient user presses Enter during the analysis or its tone: that key is not the
    // answer to a box not yet seen.
    discardTypedKeys();
    const std::string whatToChange = remedy(troubles, aluBits);
    const std::size_t pageCount = (troubles.size() + kTroublesPerPage - 1) / kTroublesPerPage;
    std::size_t page = 1;
    for (auto first = troubles.begin(); first != troubles.end(); ++page) {
        const auto last =
            first + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                        kTroublesPerPage, static_cast<std::size_t>(troubles.end() - first)));
        clearScreen(Black);
        showMessageBox(summaryPage(first, last, pageMark(page, pageCount), whatToChange));
        first = last;
    }
}

}  // namespace zel
