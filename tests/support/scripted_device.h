#pragma once
// The device of the tests: keys and typed lines queued by the test, a virtual clock (pauses
// and tones take no real time but are recorded), and the frames the program presented.
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/device.h"

namespace zel {

// Thrown when the program waits for a key the script does not have: a test never hangs.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the script has no more keys") {}
};

struct RecordedTone {
    int frequencyHz;
    int durationMs;
    bool operator==(const RecordedTone&) const = default;
};

class ScriptedDevice final : public Device {
  public:
    void pressKey(std::uint8_t code);
    void pressExtended(std::uint8_t scan);
    void pressEnter() { pressKey(kEnter); }
    // Types the characters of a UTF-8 text (as code page 866 codes), then Enter.
    void typeLine(std::string_view utf8);
    void typeText(std::string_view utf8);
    // The keys pressed before this are typed ahead: the program's next discard of typed keys
    // drops them (and nothing after this). Without a mark a discard drops every key left.
    void markKeysTypedLater();
    std::size_t keysLeft() const;

    void present(const TextScreen& screen) override;
    // Hot loops call this per sample; tests read the model itself, so nothing is copied,
    // only counted.
    void presentThrottled(const TextScreen&) override { ++frameOffers_; }
    void presentPicture(const Picture& picture) override;
    bool canShowPictures() const override { return canShowPictures_; }
    void setCanShowPictures(bool can) { canShowPictures_ = can; }
    Key waitKey(const TextScreen& screen) override;
    bool keyWaiting() override;
    void discardTypedKeys() override;
    // A user who waits for the program: keys reach only a wait for a key, never a poll, so
    // keys meant for the screens after a long computation are not read during it.
    void setKeysOnlyWhenAsked(bool onlyWhenAsked) { keysOnlyWhenAsked_ = onlyWhenAsked; }
    void pause(const TextScreen& screen, int milliseconds) override;
    void tone(const TextScreen& screen, int frequencyHz, int durationMs) override;

    const std::vector<int>& pauses() const { return pauses_; }
    const std::vector<RecordedTone>& tones() const { return tones_; }
    std::int64_t clockMs() const { return clockMs_; }
    int presentCount() const { return presentCount_; }
    std::int64_t frameOffers() const { return frameOffers_; }
    const TextScreen& lastFrame() const { return lastFrame_; }
    // Every picture presented, in order; pictureShown() while no text frame came after it.
    const std::vector<Picture>& pictures() const { return pictures_; }
    bool pictureShown() const { return pictureShown_; }

  private:
    void dropMarksAhead();

    std::deque<std::optional<Key>> keys_;  // nothing: a mark of markKeysTypedLater
    std::vector<int> pauses_;
    std::vector<RecordedTone> tones_;
    std::int64_t clockMs_ = 0;
    int presentCount_ = 0;
    std::int64_t frameOffers_ = 0;
    TextScreen lastFrame_;
    std::vector<Picture> pictures_;
    bool pictureShown_ = false;
    bool canShowPictures_ = true;
    bool keysOnlyWhenAsked_ = false;
};

}  // namespace zel
