#include "ui/signal_dialogs.h"

#include <string>
#include <string_view>

#include "fixedpoint/signal_rules.h"
#include "platform/console.h"
#include "ui/fields.h"
#include "ui/primitives.h"
#include "ui/spec_dialogs.h"

namespace zel {
namespace {

constexpr Colour kInputColour = Yellow;

// The word length typed in the field at the cursor, or its default.
std::int16_t readWordLength(std::int16_t& remembered, const WordLengthRule& rule) {
    std::int16_t bits = 0;
    readIntegerField(bits, remembered, [rule](std::int16_t typed) { return rule.accepts(typed); });
    return bits;
}

// "(", the default, "):" at (column, row); a stored default of 0 is replaced first, so that
// an empty entry accepts the replacement and it reaches the settings file.
void showWordLengthDefault(int column, int row, std::int16_t& remembered,
                           std::int16_t replacement) {
    gotoXY(column, row);
    if (remembered == 0) {
        remembered = replacement;
    }
    write("(");
    writeInteger(remembered);
    write("):");
}

// The notice's place to the right of the signal dialog, painted cyan.
void paintNoticeArea() {
    openFilledBox({.foreground = Blue,
                   .background = LightCyan,
                   .window = {57, 6, 79, 14},
                   .fillWidth = 23,
                   .fillRows = 7});
}

// White on red. The fill is more than the window holds, so the window scrolls and all of it
// turns red; the frame's right side stands one column inside the painted area.
void drawSignalBox() {
    drawShadow(10, 10, 55, 15);
    openFilledBox({.foreground = White,
                   .background = Red,
                   .window = {8, 8, 53, 14},
                   .fillWidth = 44,
                   .fillRows = 8});
    drawSingleFrame(1, 1, 45, 7);
    gotoXY(2, 2);
    write("Введите параметры входного сигнала ");
    textColor(kInputColour);
}

void askAmplitude(Realisation& real, SettingsRecord& lastInput) {
    if (lastInput.signalAmplitude == 0) {
        lastInput.signalAmplitude = largestAmplitude(real.adcBits);
    }
    askRealRow({2, 3, " амплитуда колебаний   =  (", 7, 1, "):"}, real.signalAmplitude,
               lastInput.signalAmplitude, [adcBits = real.adcBits](double amplitude) {
                   return acceptsAmplitude(amplitude, adcBits);
               });
}

// The sweep runs over whole hertz from a fractional start on; the typed start stays the
// default for next time. A start above half the sampling rate is refused in its field, as no
// end could follow it.
void askSweepStart(double sampleRateHz, Realisation& real, SettingsRecord& lastInput) {
    askRealRow({2, 4, " интервал частот    мин. =(", 7, 1, "):"}, real.sweepStartHz,
               lastInput.sweepStartHz, [sampleRateHz](double start) {
                   const double from = sweepStartFrom(start);
                   return acceptsSweepRange(from, from, sampleRateHz);
               });
    real.sweepStartHz = sweepStartFrom(real.sweepStartHz);
}

// An end below the start, or above half the sampling rate, is refused in its field.
void askSweepEnd(double sampleRateHz, Realisation& real, SettingsRecord& lastInput) {
    askRealRow({2, 5, "                    макс.=(", 7, 1, "):"}, real.sweepEndHz,
               lastInput.sweepEndHz, [sampleRateHz, startHz = real.sweepStartHz](double end) {
                   return acceptsSweepRange(startHz, end, sampleRateHz);
               });
}

// Only a step that is no step at all is refused in its field; one that measures too many
// frequencies is the sweep's fault as a whole (see askSweep).
void askSweepStep(Realisation& real, SettingsRecord& lastInput) {
    askRealRow({2, 6, " шаг =(", 7, 1, "):"}, real.sweepStepHz, lastInput.sweepStepHz,
               [](double step) { return step > 0; });
}

// The sweep rows inside the frame, blanked so that nothing of the entries before stays.
constexpr int kFirstSweepRow = 4;
constexpr int kLastSweepRow = 6;
constexpr int kInsideFrameWidth = 43;

void blankSweepRows() {
    for (int row = kFirstSweepRow; row <= kLastSweepRow; ++row) {
        gotoXY(2, row);
        write(std::string(kInsideFrameWidth, ' '));
    }
}

void askSweepRows(double sampleRateHz, Realisation& real, SettingsRecord& lastInput) {
    askSweepStart(sampleRateHz, real, lastInput);
    askSweepEnd(sampleRateHz, real, lastInput);
    askSweepStep(real, lastInput);
}

// A step that measures too many frequencies may be no slip of the step at all: with a huge
// start or end every step is refused. So the whole sweep is asked again from its start, the
// values just typed as the defaults. So is a sweep too high for the sampling rate.
void askSweep(double sampleRateHz, Realisation& real, SettingsRecord& lastInput) {
    askSweepRows(sampleRateHz, real, lastInput);
    while (!acceptsSweepStep(real.sweepStartHz, real.sweepEndHz, real.sweepStepHz) ||
           !acceptsSweepAtSampleRate(real.sweepStartHz, real.sweepEndHz, sampleRateHz)) {
        blankSweepRows();
        askSweepRows(sampleRateHz, real, lastInput);
    }
}

// A word-length box: its shadow, the box of `width` by four painted rows in a single frame,
// and the title on its second row.
struct WordLengthBox {
    Corners shadow, window;  // screen coordinates
    Colour foreground, background;
    std::uint8_t width;
    std::string_view title;  // UTF-8
};

void drawWordLengthBox(const WordLengthBox& box) {
    constexpr std::uint8_t kRows = 4;
    drawShadow(box.shadow.x1, box.shadow.y1, box.shadow.x2, box.shadow.y2);
    openFilledBox({.foreground = box.foreground,
                   .background = box.background,
                   .window = box.window,
                   .fillWidth = box.width,
                   .fillRows = kRows});
    drawSingleFrame(1, 1, box.width, kRows);
    gotoXY(2, 2);
    write(box.title);
}

// Light grey on blue, below and left of the signal box.
std::int16_t askAluBits(SettingsRecord& lastInput) {
    drawWordLengthBox({.shadow = {15, 15, 38, 18},
                       .window = {12, 12, 37, 17},
                       .foreground = LightGray,
                       .background = Blue,
                       .width = 26,
                       .title = "Введите разрядность АЛУ "});
    textColor(kInputColour);
    showWordLengthDefault(8, 3, lastInput.aluBits, kAluBitsRule.fallback);
    return readWordLength(lastInput.aluBits, kAluBitsRule);
}

}  // namespace

std::int16_t enterAdcBits(SettingsRecord& lastInput) {
    setCursorVisible(false);
    clearScreen(Cyan);
    drawWordLengthBox({.shadow = {6, 6, 37, 11},
                       .window = {5, 5, 35, 10},
                       .foreground = White,
                       .background = Magenta,
                       .width = 31,
                       .title = "   Введите разрядность АЦП"});
    showWordLengthDefault(12, 3, lastInput.adcBits, kAdcBitsRule.fallback);
    textColor(kInputColour);
    const std::int16_t bits = readWordLength(lastInput.adcBits, kAdcBitsRule);
    setCursorVisible(true);
    return bits;
}

void showMaxAmplitude(std::int16_t bits) {
    paintNoticeArea();
    drawSingleFrame(1, 1, 23, 7);
    gotoXY(4, 2);
    write("Максимальное");
    gotoXY(3, 3);
    write("значение ампл.");
    gotoXY(3, 4);
    write("не должно превышать");
    gotoXY(4, 5);
    writeInteger(largestAmplitude(bits));
}

void enterSignalAndAluBits(double sampleRateHz, Realisation& real, SettingsRecord& lastInput) {
    setCursorVisible(false);
    drawSignalBox();
    askAmplitude(real, lastInput);
    askSweep(sampleRateHz, real, lastInput);
    paintNoticeArea();
    real.aluBits = askAluBits(lastInput);
    setCursorVisible(true);
}

std::int16_t enterCoeffBits(SettingsRecord& lastInput) {
    setCursorVisible(false);
    drawWordLengthBox({.shadow = {16, 16, 50, 21},
                       .window = {15, 15, 49, 20},
                       .foreground = Blue,
                       .background = LightGray,
                       .width = 35,
                       .title = "Введите разрядность коэффициентов"});
    showWordLengthDefault(13, 3, lastInput.coeffBits, kCoeffBitsRule.fallback);
    const std::int16_t bits = readWordLength(lastInput.coeffBits, kCoeffBitsRule);
    setCursorVisible(true);
    return bits;
}

}  // namespace zel
