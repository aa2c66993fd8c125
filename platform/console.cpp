#include "platform/console.h"

#include <stdexcept>

#include "platform/cp866.h"
#include "platform/number_format.h"

namespace zel {
namespace {

// Until main() or a test attaches a device, nothing is shown and no key can arrive.
class DetachedDevice final : public Device {
  public:
    void present(const TextScreen&) override {}
    void presentThrottled(const TextScreen&) override {}
    void presentPicture(const Picture&) override {}
    bool canShowPictures() const override { return false; }
    Key waitKey(const TextScreen&) override { throw std::logic_error("no device attached"); }
    bool keyWaiting() override { return false; }
    void pause(const TextScreen&, int) override {}
    void tone(const TextScreen&, int, int) override {}
};

DetachedDevice detached;

// Everything the console keeps between calls, in one place, so that one reset starts afresh.
struct ConsoleState {
    TextScreen screen;
    Device* device = &detached;
    bool scanPending = false;  // the second byte of an extended key is still to be read
    std::uint8_t pendingScan = 0;
    CursorShape keptCursorShape{};
};

ConsoleState& state() {
    static ConsoleState console;
    return console;
}

// Steps back over the last typed character and blanks it. A character that wrapped is
// found at the end of the row above; one that scrolled out of the window stays removed from
// the line only.
void eraseTypedCharacter() {
    TextScreen& s = screen();
    int x = s.whereX();
    int y = s.whereY();
    if (x > 1) {
        --x;
    } else if (y > 1) {
        x = s.windowRight() - s.windowLeft() + 1;
        --y;
    } else {
        return;
    }
    s.gotoXY(x, y);
    s.writeChar(' ');
    s.gotoXY(x, y);
}

// Removes the last character of the line; only one that was shown is erased on the screen.
void removeTypedCharacter(std::string& line, std::size_t shownCharacters) {
    if (line.size() <= shownCharacters) {
        eraseTypedCharacter();
    }
    line.pop_back();
}

}  // namespace

TextScreen& screen() {
    return state().screen;
}
Device& device() {
    return *state().device;
}
void attachDevice(Device& newDevice) {
    state().device = &newDevice;
}
void detachDevice() {
    state().device = &detached;
}

void resetConsole() {
    ConsoleState& console = state();
    Device* const attached = console.device;
    console = ConsoleState{};
    console.device = attached;
}

AttachedDevice::AttachedDevice(Device& attached) : previous_(&device()) {
    attachDevice(attached);
}
AttachedDevice::~AttachedDevice() {
    attachDevice(*previous_);
}

void window(int x1, int y1, int x2, int y2) {
    screen().window(x1, y1, x2, y2);
}
void clrScr() {
    screen().clear();
}
void gotoXY(int x, int y) {
    screen().gotoXY(x, y);
}
int whereX() {
    return screen().whereX();
}
int whereY() {
    return screen().whereY();
}
void textColor(Colour colour) {
    screen().textColor(colour);
}
void textBackground(Colour colour) {
    screen().textBackground(colour);
}
void markSelection() {
    screen().markSelection();
}
void write(std::string_view utf8) {
    screen().write(toCp866(utf8));
}
void writeCp866(std::string_view bytes) {
    screen().write(bytes);
}
void writeChar(std::uint8_t cp866) {
    screen().writeChar(cp866);
}
void writeLn() {
    screen().writeLn();
}
void writeLn(std::string_view utf8) {
    write(utf8);
    writeLn();
}
void writeInteger(std::int64_t value, int width) {
    screen().write(formatInteger(value, width));
}
void writeFixed(double value, int width, int decimals) {
    screen().write(formatFixed(value, width, decimals));
}
void writeExponent(double value, int width) {
    screen().write(formatExponent(value, width));
}
CursorShape cursorShape() {
    return screen().cursorShape();
}
void setCursorShape(CursorShape shape) {
    screen().setCursorShape(shape);
}
CursorShape keptCursorShape() {
    return state().keptCursorShape;
}
void keepCursorShape(CursorShape shape) {
    state().keptCursorShape = shape;
}

std::uint8_t readKey() {
    ConsoleState& console = state();
    if (console.scanPending) {
        console.scanPending = false;
        return console.pendingScan;
    }
    const Key key = console.device->waitKey(console.screen);
    if (key.code == 0) {
        console.scanPending = true;
        console.pendingScan = key.scan;
    }
    return key.code;
}

// A loop that polls the keyboard is a long computation drawing its progress: the device is
// offered the screen here, and sends it when the last frame is old enough.
bool keyPressed() {
    ConsoleState& console = state();
    console.device->presentThrottled(console.screen);
    return console.scanPending || console.device->keyWaiting();
}

void discardTypedKeys() {
    ConsoleState& console = state();
    console.scanPending = false;
    console.device->discardTypedKeys();
}

std::string readLine(std::size_t shownCharacters) {
    std::string line;
    for (;;) {
        const std::uint8_t code = readKey();
        if (code == 0) {
            readKey();  // extended keys do not edit the line
        } else if (code == kEnter) {
            writeLn();
            return line;
        } else if (code == kBackspace) {
            if (!line.empty()) {
                removeTypedCharacter(line, shownCharacters);
            }
        } else if (code == kEscape) {
            while (!line.empty()) {
                removeTypedCharacter(line, shownCharacters);
            }
        } else if (code >= 32 && code != 127 && line.size() < kLongestLine) {
            if (line.size() < shownCharacters) {
                screen().writeChar(code);
            }
            line.push_back(static_cast<char>(code));
        }
    }
}

void delay(int milliseconds) {
    ConsoleState& console = state();
    console.device->pause(console.screen, milliseconds);
}
void tone(int frequencyHz, int durationMs) {
    ConsoleState& console = state();
    console.device->tone(console.screen, frequencyHz, durationMs);
}

}  // namespace zel
