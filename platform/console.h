#pragma once
// The console the screens draw on (windows, cursor, colours, line input): one text screen for
// the whole program, presented through the attached device. Texts are given in UTF-8 and
// stored as code page 866.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/colours.h"
#include "platform/device.h"
#include "platform/text_screen.h"

namespace zel {

TextScreen& screen();
Device& device();
// main() attaches the terminal, tests a scripted device. The device must outlive its use:
// detach it, or attach it through AttachedDevice, before it goes.
void attachDevice(Device& newDevice);
// Back to no device: nothing is shown and waiting for a key is an error.
void detachDevice();
// A fresh screen, no pending key, the default cursor shape and nothing remembered of a hidden
// cursor (tests start from here). The attached device stays.
void resetConsole();

// Attaches a device for its own lifetime and then gives the console back the device before.
class AttachedDevice {
  public:
    explicit AttachedDevice(Device& attached);
    ~AttachedDevice();
    AttachedDevice(const AttachedDevice&) = delete;
    AttachedDevice& operator=(const AttachedDevice&) = delete;

  private:
    Device* previous_;
};

void window(int x1, int y1, int x2, int y2);
void clrScr();
void gotoXY(int x, int y);
int whereX();
int whereY();
void textColor(Colour colour);
void textBackground(Colour colour);  // LightGray..White show as Black..LightGray
// What is written from now on, until the next colour change, is the selected item of a menu
// (kSelectedBit).
void markSelection();
void write(std::string_view utf8);
void writeCp866(std::string_view bytes);
void writeChar(std::uint8_t cp866);
void writeLn();
void writeLn(std::string_view utf8);
void writeInteger(std::int64_t value, int width = 0);
void writeFixed(double value, int width, int decimals);
void writeExponent(double value, int width);
CursorShape cursorShape();
void setCursorShape(CursorShape shape);
// The visible shape a hidden cursor comes back with; the default shape until one is kept.
CursorShape keptCursorShape();
void keepCursorShape(CursorShape shape);

// Keyboard. readKey waits without echo; an extended key reads as 0 and then its scan code.
std::uint8_t readKey();
// Whether a key waits; cheap, for hot loops. It also lets the device show the screen now and
// then, so the progress such a loop draws is seen while it runs.
bool keyPressed();
// Drops every key typed ahead: the next read waits for a key typed from now on.
void discardTypedKeys();
// A line with echo at the cursor: printable characters, Backspace, Esc clears the line,
// Enter ends it and moves to the start of the next row. Returns code page 866 bytes. At
// most kLongestLine characters are taken; other control keys and extended keys are ignored.
// Only the first `shownCharacters` are echoed: a field stays within its width, and the
// characters typed beyond it still count (and Backspace takes them back first).
inline constexpr std::size_t kLongestLine = 127;
std::string readLine(std::size_t shownCharacters = kLongestLine);

void delay(int milliseconds);
void tone(int frequencyHz, int durationMs);

}  // namespace zel
