#include "ui/design_refusal.h"

#include <string>
#include <vector>

#include "design/refusal_texts.h"
#include "ui/message_boxes.h"
#include "ui/primitives.h"

namespace zel {

// Drawn over the specification dialog, inside its area, so that asking the specification
// again covers it completely; in the colours and form of the graph's message boxes.
void showDesignRefusal(const DesignRefusal& refusal) {
    std::vector<BoxText> lines;
    std::uint8_t row = 3;
    for (auto& line : refusalText(refusal).boxLines) {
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
