#pragma once
// The wait for Enter and the message boxes.
#include <cstdint>
#include <string>
#include <vector>

#include "design/root_finder.h"
#include "platform/colours.h"

namespace zel {

struct BoxText {
    std::uint8_t column;
    std::uint8_t row;
    std::string text;  // UTF-8
};

// The common form of a message box: hide the cursor; colours, window, blank fill (none when
// fillWidth is 0) and frame; the lines in the box colours; the prompt in red; then one line
// is read from the keyboard and discarded.
struct MessageBox {
    Colour foreground, background;
    int windowX1, windowY1, windowX2, windowY2;  // screen coordinates
    std::uint8_t fillWidth, fillRows;
    bool doubleFrame;
    std::uint8_t frameX1, frameY1, frameX2, frameY2;  // window coordinates
    bool endLines;                                    // every text line is followed by a line end
    std::vector<BoxText> lines;
    BoxText prompt;
};

void showMessageBox(const MessageBox& box);

// The form of the response graph's boxes: blue on light grey, a window of ten rows from
// windowY1 whose first eight are painted, a single frame from (2, 2) to (frameX2, 7) and the
// red prompt "Нажмите -<Enter>" on row 6.
struct GraphStyleBox {
    int windowX1, windowY1, windowX2;  // screen coordinates
    std::uint8_t frameX2;              // window coordinates
    std::vector<BoxText> lines;
    std::uint8_t promptColumn;
};
MessageBox graphStyleBox(GraphStyleBox box);

void waitForEnter();
[[noreturn]] void showNoConvergence();
[[noreturn]] void showZeroLeadingCoefficient();
// The box of the root finder's failure; the program ends with exit code 1.
[[noreturn]] void showRootFinderFailure(const RootFinderFailure& failure);
void showFrequencyScaleLimit(double u);
void showFrequencyTooHigh();

}  // namespace zel
