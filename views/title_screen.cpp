/*
 * Draws the opening picture in graphics mode and holds it until Enter is pressed. The fonts are
 * loaded first, then the driver is installed and graphics entered, and after that the title,
 * credits and prompt are drawn on one page and shown together. The drawing helpers share the
 * canvas's current colour and text style, so each sets what it needs before writing. Font loading
 * and graphics start-up are also open to other callers.
 */
#include "views/title_screen.h"

#include <array>
#include <string>

#include "platform/colours.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_error.h"

namespace zel {
namespace {

// This screen writes with Triplex and Small; the other two are loaded as well, so a bad file stops
// the program here. The order decides which bad file is reported first.
constexpr Font kFontsChecked[] = {Font::Triplex, Font::Small, Font::SansSerif, Font::Gothic};
constexpr const char* kCurrentDirectory = "";

constexpr const char* kTitle = "ZELMORIN";
constexpr int kTitleSize = 7;
constexpr int kTitleX = 60;
constexpr int kTitleY = 80;
constexpr int kShadowX = 90;
constexpr int kShadowY = 100;

constexpr int kCreditLeft = kTitleX;

// Lines of one font and size, `spacing` pixels apart from `top` down.
struct CreditBlock {
    Font font;
    int size;
    int top;
    int spacing;
    std::array<const char*, 3> lines;
};

constexpr CreditBlock kLargeCredits{
    .font = Font::Triplex,
    .size = 2,
    .top = 200,
    .spacing = 28,
    .lines = {"Синтез рекурсивных фильтров", "и моделирование их работы", "с фиксированной точкой"},
};
constexpr CreditBlock kSmallCredits{
    .font = Font::Small,
    .size = 4,
    .top = 320,
    .spacing = 16,
    .lines = {"ФНЧ, ФВЧ, ПФ и ЗФ по Баттерворту, Чебышеву и Золотареву;",
              "каскад звеньев второго порядка, квантование коэффициентов,",
              "моделирование каскада и его АЧХ в децибелах."},
};

constexpr const char* kPrompt = "Нажмите-<Enter>";
constexpr int kPromptSize = 4;
constexpr int kPromptFromRight = 130;
constexpr int kPromptFromBottom = 30;

// The grey copy, 30 pixels right and 20 down, goes first so that the yellow title covers it where
// they overlap.
void drawTitle(Canvas& canvas) {
    canvas.setTextStyle(Font::Triplex, TextDirection::Horizontal, kTitleSize);
    canvas.setColor(DarkGray);
    canvas.outTextXY(kShadowX, kShadowY, kTitle);
    canvas.setColor(Yellow);
    canvas.outTextXY(kTitleX, kTitleY, kTitle);
}

// Uses the colour already set by the caller. For the large block the lines start at y = 200, 228
// and 256.
void drawLines(Canvas& canvas, const CreditBlock& block) {
    canvas.setTextStyle(block.font, TextDirection::Horizontal, block.size);
    int y = block.top;
    for (const char* text : block.lines) {
        canvas.outTextXY(kCreditLeft, y, text);
        y += block.spacing;
    }
}

void drawCredits(Canvas& canvas) {
    canvas.setColor(Yellow);
    drawLines(canvas, kLargeCredits);
    drawLines(canvas, kSmallCredits);
}

void drawPrompt(Canvas& canvas) {
    canvas.setColor(LightCyan);
    canvas.setTextStyle(Font::Small, TextDirection::Horizontal, kPromptSize);
    // Measured from the far edges: a 640 by 480 mode puts the text at (509, 449).
    canvas.outTextXY(getMaxX() - kPromptFromRight, getMaxY() - kPromptFromBottom, kPrompt);
}

}  // namespace

void loadFontFiles(FontBook& fonts) {
    fonts.useDirectory(kCurrentDirectory);
    for (const Font font : kFontsChecked) {
        fonts.load(font);
    }
}

void startGraphics() {
    const int result = installGraphicsDriver();
    if (result != kGraphicsOk) {
        const std::string message = "Ошибка графики : " + std::to_string(result);
        writeLn(message);
        // Presents the text screen before the program ends, so the message just written can be
        // seen.
        device().present(screen());
        endProgram(ErrorCategory::Failed, message);
    }
    initGraph(kCurrentDirectory);
}

void showTitleScreen() {
    loadFontFiles(screenFonts());
    startGraphics();
    Canvas& page = graphicsPage();
    page.setBkColor(Blue);
    drawTitle(page);
    drawCredits(page);
    drawPrompt(page);
    showGraphicsPage();
    readLine();
    closeGraph();
}

}  // namespace zel
