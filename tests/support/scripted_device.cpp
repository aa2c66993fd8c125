/*
 * Hands out queued keys in order and records what the program shows, waits for and sounds. Text
 * frames and pictures share one flag, which decides whether waiting for a key presents the text
 * screen.
 */
#include "tests/support/scripted_device.h"

#include "platform/cp866.h"

namespace zel {

void ScriptedDevice::pressKey(std::uint8_t code) {
    keys_.push_back(ordinaryKey(code));
}

void ScriptedDevice::pressExtended(std::uint8_t scan) {
    keys_.push_back(extendedKey(scan));
}

void ScriptedDevice::typeText(std::string_view utf8) {
    for (const char ch : toCp866(utf8)) {
        pressKey(static_cast<std::uint8_t>(ch));
    }
}

void ScriptedDevice::typeLine(std::string_view utf8) {
    typeText(utf8);
    pressEnter();
}

void ScriptedDevice::present(const TextScreen& screen) {
    ++presentCount_;
    lastFrame_ = screen;
    pictureShown_ = false;
}

void ScriptedDevice::presentPicture(const Picture& picture) {
    pictures_.push_back(picture);
    pictureShown_ = true;
}

Key ScriptedDevice::waitKey(const TextScreen& screen) {
    // A picture stays shown during the wait. Otherwise the frame is presented before the queue is
    // checked, so lastFrame_ holds it even when the script runs out.
    if (!pictureShown_) {
        present(screen);
    }
    if (keys_.empty()) {
        throw ScriptExhausted();
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void ScriptedDevice::pause(const TextScreen&, int milliseconds) {
    pauses_.push_back(milliseconds);
    // A pause of 500 and a tone of 200 move the clock from 0 to 700.
    clockMs_ += milliseconds;
}

void ScriptedDevice::tone(const TextScreen&, int frequencyHz, int durationMs) {
    tones_.push_back({frequencyHz, durationMs});
    clockMs_ += durationMs;
}

}  // namespace zel
