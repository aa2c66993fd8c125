#include "ui/design_refusal.h"

#include <string>
#include <vector>

#include "ui/message_boxes.h"
#include "ui/primitives.h"

namespace zel {
namespace {

using Reason = DesignRefusal::Reason;

std::vector<std::string> edgeOrderLines(std::uint8_t filterKind) {
    switch (filterKind) {
        case LowPass:
            return {"пропускания < задержки"};
        case HighPass:
            return {"задержки < пропускания"};
        case BandPass:
            return {"задержки 1 < пропускания 1 <", "< пропускания 2 < задержки 2"};
        default:
            return {"пропускания 1 < задержки 1 <", "< задержки 2 < пропускания 2"};
    }
}

// Two or three lines of at most 45 characters saying what is wrong.
std::vector<std::string> explanation(const DesignRefusal& refusal) {
    switch (refusal.reason) {
        case Reason::BadSampleRate:
            return {"Частота дискретизации", "должна быть больше 0"};
        case Reason::EdgeOutOfRange:
            return {"Граничные частоты должны быть больше 0",
                    "и меньше половины частоты дискретизации"};
        case Reason::EdgesOutOfOrder: {
            std::vector<std::string> lines{"Граничные частоты не по порядку. Нужно:"};
            for (auto& line : edgeOrderLines(refusal.filterKind)) {
                lines.push_back(std::move(line));
            }
            return lines;
        }
        case Reason::BadLevels:
            return {"Нужно: затухание гарант. >", "> неравномерность зат. > 0"};
        case Reason::OrderTooSmall:
            return {"Порядок фильтра " + std::to_string(refusal.order) + " меньше 1:",
                    "проверьте требования к фильтру"};
        case Reason::OrderTooLarge:
            return {"Порядок фильтра " + std::to_string(refusal.order) + " больше",
                    "допустимого " + std::to_string(refusal.limit) + ".",
                    "Ослабьте требования к фильтру"};
        case Reason::NotFinite:
            break;
    }
    return {"Расчет фильтра дал недопустимые", "числа. Измените требования"};
}

}  // namespace

// Drawn over the specification dialog, inside its area, so that asking the specification
// again covers it completely; in the colours and form of the graph's message boxes.
void showDesignRefusal(const DesignRefusal& refusal) {
    std::vector<BoxText> lines;
    std::uint8_t row = 3;
    for (auto& line : explanation(refusal)) {
        lines.push_back(BoxText{3, row++, std::move(line)});
    }
    showMessageBox(graphStyleBox({.windowX1 = 12,
                                  .windowY1 = 12,
                                  .windowX2 = 61,
                                  .frameX2 = 49,
                                  .lines = std::move(lines),
                                  .promptColumn = 18}));
    // The box hid the cursor; the dialog asked again shows it where the first pass did.
    setCursorVisible(true);
}

}  // namespace zel
