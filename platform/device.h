#pragma once
// The one interface between the models and the world. The terminal device presents the
// models on a real terminal; the scripted device stands in for it in tests.
#include <cstdint>

#include "platform/picture.h"
#include "platform/text_screen.h"

namespace zel {

// Key codes: an ordinary key is its code page 866 code (Enter 13, Esc 27,
// Backspace 8); an extended key has code 0 and its scan code.
struct Key {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;
    bool operator==(const Key&) const = default;
};

inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;

inline constexpr Key ordinaryKey(std::uint8_t code) {
    return Key{code, 0};
}
inline constexpr Key extendedKey(std::uint8_t scan) {
    return Key{0, scan};
}

class Device {
  public:
    virtual ~Device() = default;
    // Shows the text screen now.
    virtual void present(const TextScreen& screen) = 0;
    // Shows the text screen only when the last frame is old enough (long computations
    // update the model every sample; the device sends a frame every few tens of ms).
    virtual void presentThrottled(const TextScreen& screen) = 0;
    // Shows a picture full-window now. The device stays in picture mode (a wait for a key
    // repaints the picture, not the text screen) until present() shows the text screen again.
    virtual void presentPicture(const Picture& picture) = 0;
    // Whether this device can show a picture at all; entering graphics fails when it cannot.
    virtual bool canShowPictures() const = 0;
    // Blocks until a key arrives; the screen is passed so the device can repaint it
    // (after a resize, say) while it waits.
    virtual Key waitKey(const TextScreen& screen) = 0;
    // Whether a key is waiting. Called once per simulated sample: must be cheap.
    virtual bool keyWaiting() = 0;
    // Drops every key typed and not yet read, so that the next wait takes a key typed after
    // it (a box that must not be passed unseen). A device that keeps no keys typed ahead has
    // nothing to drop.
    virtual void discardTypedKeys() {}
    // Sleeps; the screen is passed so the device can show what has been drawn before it
    // sleeps, as a real screen would.
    virtual void pause(const TextScreen& screen, int milliseconds) = 0;
    // Sounds a tone and returns when it has ended; the screen is shown while it sounds.
    virtual void tone(const TextScreen& screen, int frequencyHz, int durationMs) = 0;
};

}  // namespace zel
