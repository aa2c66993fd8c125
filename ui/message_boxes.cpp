/*
 * Draws modal text boxes over the current screen and waits for the user to acknowledge them. The
 * builders only fill in a MessageBox value, and one routine draws it, writes its lines and blocks
 * on the keyboard. The root finder's boxes then end the program, while the two frequency boxes
 * return to their caller. The plain wait for Enter uses no box: it shows a hint near the bottom of
 * the screen and clears everything afterwards.
 */
#include "ui/message_boxes.h"

#include <utility>

#include "design/refusal_texts.h"
#include "platform/console.h"
#include "platform/number_format.h"
#include "platform/program_error.h"
#include "ui/keys.h"
#include "ui/primitives.h"

namespace zel {
namespace {

constexpr Colour kPromptColour = Red;

// The root finder's boxes: yellow on black over the whole screen, no fill. The frame's
// bottom row stands right below the prompt, so the three lines sit in a tight box and the
// characters typed on the row below the prompt start left of it.
constexpr int kRootFinderFrameBottom = 14;

MessageBox rootFinderBox(std::vector<BoxText> lines) {
    return MessageBox{.foreground = Yellow,
                      .background = Black,
                      .windowX1 = 1,
                      .windowY1 = 1,
                      .windowX2 = 80,
                      .windowY2 = 25,
                      .fillWidth = 0,
                      .fillRows = 0,
                      .doubleFrame = true,
                      .frameX1 = 27,
                      .frameY1 = 10,
                      .frameX2 = 51,
                      .frameY2 = kRootFinderFrameBottom,
                      .endLines = true,
                      .lines = std::move(lines),
                      .prompt = {31, 13, "Нажмите-<Enter>"}};
}

// The window must be opened before the fill and the frame, because both take coordinates relative
// to it, and the colours must be set first because both paint in the current ones.
void drawBox(const MessageBox& box) {
    setColors(box.foreground, box.background);
    window(box.windowX1, box.windowY1, box.windowX2, box.windowY2);
    if (box.fillWidth > 0) {
        fillBlanks(1, 1, box.fillWidth, box.fillRows);
    }
    if (box.doubleFrame) {
        drawDoubleFrame(box.frameX1, box.frameY1, box.frameX2, box.frameY2);
    } else {
        drawSingleFrame(box.frameX1, box.frameY1, box.frameX2, box.frameY2);
    }
}

void writeBoxText(const BoxText& line, bool endLine) {
    gotoXY(line.column, line.row);
    write(line.text);
    if (endLine) {
        writeLn();
    }
}

// Runs again after each key that is not Enter. Hiding an already hidden cursor keeps the
// remembered shape, so the repeats do no harm. The window has two rows, so the line end after the
// text moves to the second row without scrolling.
void showWaitHint() {
    setCursorVisible(false);
    setColors(LightBlue, White);
    window(50, 23, 80, 24);
    writeLn(" Выход - клавиша <Enter> ");
}

}  // namespace

// The window's width gives the fill width: columns 26 to 55 give 55 - 26 + 1 = 30 blanks a row.
// The result must fit in eight bits, so windowX2 may not lie left of windowX1.
MessageBox graphStyleBox(GraphStyleBox box) {
    return MessageBox{.foreground = Blue,
                      .background = LightGray,
                      .windowX1 = box.windowX1,
                      .windowY1 = box.windowY1,
                      .windowX2 = box.windowX2,
                      .windowY2 = box.windowY1 + 9,
                      .fillWidth = static_cast<std::uint8_t>(box.windowX2 - box.windowX1 + 1),
                      .fillRows = 8,
                      .doubleFrame = false,
                      .frameX1 = 2,
                      .frameY1 = 2,
                      .frameX2 = box.frameX2,
                      .frameY2 = 7,
                      .endLines = false,
                      .lines = std::move(box.lines),
                      .prompt = {box.promptColumn, 6, "Нажмите -<Enter>"}};
}

// On return the cursor is still hidden, the text colour is still the prompt's red and the box's
// window is still open; a caller that goes on drawing has to set its own.
void showMessageBox(const MessageBox& box) {
    setCursorVisible(false);
    drawBox(box);
    for (const BoxText& line : box.lines) {
        writeBoxText(line, box.endLines);
    }
    textColor(kPromptColour);
    writeBoxText(box.prompt, box.endLines);
    readLine();
}

void waitForEnter() {
    do {
        showWaitHint();
    } while (!readEnterKey());
    // Leaves white on blue over the whole screen for whatever is drawn next, and brings back the
    // cursor shape the hint had hidden.
    textColor(White);
    clearScreen(Blue);
    setCursorVisible(true);
}

namespace {

// The box's two lines start at these columns, each centred as the box was first laid out.
[[noreturn]] void showRootFinderBox(RootFinderFailure::Reason reason, std::uint8_t column1,
                                    std::uint8_t column2) {
    const RootFinderText text = rootFinderText(reason);
    showMessageBox(rootFinderBox({{column1, 11, text.boxLine1}, {column2, 12, text.boxLine2}}));
    endProgram(ErrorCategory::Failed);
}

}  // namespace

void showNoConvergence() {
    showRootFinderBox(RootFinderFailure::Reason::NoConvergence, 29, 32);
}

void showZeroLeadingCoefficient() {
    showRootFinderBox(RootFinderFailure::Reason::ZeroLeadingCoefficient, 28, 33);
}

// Needs no else, since the first call never returns; every reason other than a zero leading
// coefficient ends in the no-convergence box.
void showRootFinderFailure(const RootFinderFailure& failure) {
    if (failure.reason == RootFinderFailure::Reason::ZeroLeadingCoefficient) {
        showZeroLeadingCoefficient();
    }
    showNoConvergence();
}

// Only displays u, in exponent form within the condition; the comparison with the limit is left to
// the caller.
void showFrequencyScaleLimit(double u) {
    showMessageBox(graphStyleBox({.windowX1 = 26,
                                  .windowY1 = 9,
                                  .windowX2 = 55,
                                  .frameX2 = 28,
                                  .lines = {{4, 3, "Необходимо чтобы"},
                                            {4, 4, "выполнялось условие"},
                                            {3, 5, "(Fmax+Fmin/)" + formatExponent(u, 7) + "<101"}},
                                  .promptColumn = 8}));
}

void showFrequencyTooHigh() {
    showMessageBox(graphStyleBox({.windowX1 = 28,
                                  .windowY1 = 9,
                                  .windowX2 = 52,
                                  .frameX2 = 24,
                                  .lines = {{3, 3, "Необходимо уменьшить"},
                                            {3, 4, "значения вводимых"},
                                            {3, 5, "частот до единиц МГц"}},
                                  .promptColumn = 6}));
}

}  // namespace zel
