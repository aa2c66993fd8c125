/*
 * Plays the user and the display for a program under test. Queued keys come out in order through
 * waits, while polls and discards also heed the marks that separate keys typed ahead from later
 * ones. Frames, pictures, pauses and tones are recorded, and the last two advance a virtual clock.
 */
#include "tests/support/scripted_device.h"

#include <algorithm>

#include "platform/cp866.h"

namespace zel {

void ScriptedDevice::pressKey(std::uint8_t code) {
    keys_.push_back(ordinaryKey(code));
}

void ScriptedDevice::pressExtended(std::uint8_t scan) {
    keys_.push_back(extendedKey(scan));
}

void ScriptedDevice::typeText(std::string_view utf8) {
    // Converted before queueing, so a letter of several UTF-8 bytes becomes one key press.
    for (const char ch : toCp866(utf8)) {
        pressKey(static_cast<std::uint8_t>(ch));
    }
}

void ScriptedDevice::typeLine(std::string_view utf8) {
    typeText(utf8);
    pressEnter();
}

void ScriptedDevice::markKeysTypedLater() {
    keys_.emplace_back(std::nullopt);
}

std::size_t ScriptedDevice::keysLeft() const {
    return static_cast<std::size_t>(
        std::count_if(keys_.begin(), keys_.end(), [](const auto& key) { return key.has_value(); }));
}

// A wait that comes to a mark no discard reached passes over it.
void ScriptedDevice::dropMarksAhead() {
    while (!keys_.empty() && !keys_.front()) {
        keys_.pop_front();
    }
}

// The keys after a mark are typed later: a poll does not see them yet.
bool ScriptedDevice::keyWaiting() {
    return !keysOnlyWhenAsked_ && !keys_.empty() && keys_.front().has_value();
}

// With A, B, a mark and C queued, the first discard leaves C and a second one drops it.
void ScriptedDevice::discardTypedKeys() {
    while (!keys_.empty()) {
        const bool mark = !keys_.front();
        keys_.pop_front();
        if (mark) {
            return;
        }
    }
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
    // A picture on show stays there during the wait, and no text frame is counted.
    if (!pictureShown_) {
        present(screen);
    }
    // Comes before the empty check, so a queue of marks alone counts as exhausted and the front
    // below holds a key.
    dropMarksAhead();
    if (keys_.empty()) {
        throw ScriptExhausted();
    }
    const Key key = *keys_.front();
    keys_.pop_front();
    return key;
}

void ScriptedDevice::pause(const TextScreen&, int milliseconds) {
    pauses_.push_back(milliseconds);
    // A pause of 500 and a tone of 200 move the clock by 700.
    clockMs_ += milliseconds;
}

void ScriptedDevice::tone(const TextScreen&, int frequencyHz, int durationMs) {
    tones_.push_back({frequencyHz, durationMs});
    clockMs_ += durationMs;
}

}  // namespace zel
