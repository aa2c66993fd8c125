#include "views/title_screen.h"

#include <string>

#include "platform/colours.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime_error.h"

namespace zel {
namespace {

constexpr Font kFontsChecked[] = {Font::Triplex, Font::Small, Font::SansSerif, Font::Gothic};
constexpr const char* kCurrentDirectory = "";

constexpr const char* kTitle = "ZELMORIN";
constexpr int kTitleSize = 7;
constexpr int kTitleX = 60;
constexpr int kTitleY = 80;
constexpr int kShadowX = 90;
constexpr int kShadowY = 100;

constexpr int kCreditLeft = kTitleX;
constexpr int kLargeCreditSize = 2;
constexpr int kLargeCreditTop = 200;
constexpr int kLargeCreditSpacing = 28;
constexpr const char* kLargeCredits[] = {
    "Синтез рекурсивных фильтров",
    "и моделирование их работы",
    "с фиксированной точкой",
};
constexpr int kSmallCreditSize = 4;
constexpr int kSmallCreditTop = 320;
constexpr int kSmallCreditSpacing = 16;
constexpr const char* kSmallCredits[] = {
    "ФНЧ, ФВЧ, ПФ и ЗФ по Баттерворту, Чебышеву и Золотареву;",
    "каскад звеньев второго порядка, квантование коэффициентов,",
    "моделирование каскада и его АЧХ в децибелах.",
};

constexpr const char* kPrompt = "Нажмите-<Enter>";
constexpr int kPromptSize = 4;
constexpr int kPromptFromRight = 130;
constexpr int kPromptFromBottom = 30;

void checkFontFiles() {
    for (const Font font : kFontsChecked) {
        checkFontFile(font, kCurrentDirectory);
    }
}

void drawTitle() {
    setTextStyle(Font::Triplex, TextDirection::Horizontal, kTitleSize);
    setColor(DarkGray);
    outTextXY(kShadowX, kShadowY, kTitle);
    setColor(Yellow);
    outTextXY(kTitleX, kTitleY, kTitle);
}

template <std::size_t N>
void drawLines(const char* const (&lines)[N], Font font, int size, int top, int spacing) {
    setTextStyle(font, TextDirection::Horizontal, size);
    for (std::size_t i = 0; i < N; ++i) {
        outTextXY(kCreditLeft, top + static_cast<int>(i) * spacing, lines[i]);
    }
}

void drawCredits() {
    setColor(Yellow);
    drawLines(kLargeCredits, Font::Triplex, kLargeCreditSize, kLargeCreditTop, kLargeCreditSpacing);
    drawLines(kSmallCredits, Font::Small, kSmallCreditSize, kSmallCreditTop, kSmallCreditSpacing);
}

void drawPrompt() {
    setColor(LightCyan);
    setTextStyle(Font::Small, TextDirection::Horizontal, kPromptSize);
    outTextXY(getMaxX() - kPromptFromRight, getMaxY() - kPromptFromBottom, kPrompt);
}

}  // namespace

void startGraphics() {
    const int result = installGraphicsDriver();
    if (result != kGraphicsOk) {
        const std::string message = "Ошибка графики : " + std::to_string(result);
        writeLn(message);
        device().present(screen());
        endProgram(1, message + "\n");
    }
    initGraph(kCurrentDirectory);
}

void showTitleScreen() {
    checkFontFiles();
    startGraphics();
    setBkColor(Blue);
    drawTitle();
    drawCredits();
    drawPrompt();
    setVisualPage(0);
    readLine();
    closeGraph();
}

}  // namespace zel
