/*
 * Switches the attached device between the text screen and one program-wide canvas. Drawing
 * changes only the canvas; the device sees it when showGraphicsPage passes on a copy with the
 * background filled in. initGraph replaces the canvas, then enters the mode through setGraphMode,
 * which also serves to return after restoreCrtMode.
 */
#include "platform/graphics.h"

#include "platform/colours.h"
#include "platform/console.h"

namespace zel {
namespace {

struct GraphicsState {
    FontBook fonts;
    // Declared after the fonts because it keeps a pointer to them.
    Canvas canvas{fonts};
    bool active = false;
};

GraphicsState& state() {
    static GraphicsState graphics;
    return graphics;
}

// A mode change leaves the text screen blank in light grey on black; the window, colours
// and cursor shape the screens set stay as they were.
void clearTextScreen() {
    TextScreen& text = screen();
    const std::uint8_t attr = text.textAttr();
    const int left = text.windowLeft();
    const int top = text.windowTop();
    const int right = text.windowRight();
    const int bottom = text.windowBottom();
    text.window(1, 1, TextScreen::kColumns, TextScreen::kRows);
    text.setTextAttr(0x07);
    text.clear();
    text.setTextAttr(attr);
    text.window(left, top, right, bottom);
    // Ends the device's picture mode; without it a wait for a key would repaint the picture.
    device().present(text);
}

}  // namespace

FontBook& screenFonts() {
    return state().fonts;
}

int installGraphicsDriver() {
    return device().canShowPictures() ? kGraphicsOk : kGraphicsNotDetected;
}

void initGraph(const std::string& fontDirectory) {
    GraphicsState& g = state();
    g.fonts.useDirectory(fontDirectory);
    g.canvas = Canvas(g.fonts);
    setGraphMode();
}

void setGraphMode() {
    GraphicsState& g = state();
    // Colours and styles survive this, so a return from text mode keeps them.
    g.canvas.clear();
    g.active = true;
    showGraphicsPage();
}

void restoreCrtMode() {
    state().active = false;
    clearTextScreen();
}

void closeGraph() {
    restoreCrtMode();
    state().canvas.clear();
}

bool graphicsActive() {
    return state().active;
}

Canvas& graphicsPage() {
    return state().canvas;
}

void showGraphicsPage() {
    showPicture(state().canvas.shown());
}

void showPicture(const Picture& picture) {
    device().presentPicture(picture);
}

}  // namespace zel
