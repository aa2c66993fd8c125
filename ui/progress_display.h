#pragma once
// The screen of the fixed-point runs: the progress window with the count of simulated samples,
// the overflow box of a section, and Esc to leave the program.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "fixedpoint/analysis_sink.h"
#include "platform/text_screen.h"

namespace zel {

// Clears the screen and draws the progress frame with the expected total of samples,
// sampleCount x (sweepPointCount + 1) (a sweep ending below its start counts as no points).
void showIterationFrame(std::int32_t sampleCount, std::int16_t sweepPointCount);
// The count of samples simulated so far, in the progress window. Counts reach seven digits
// (6000 samples at 1001 frequencies); the window is widened to seven columns around the
// place of a five-digit count, and the total in the frame takes the same columns.
void showIterationCount(std::int32_t count);
// "Переполнение в блоке k" in a double frame, yellow on black, lower right.
void showOverflowBox(std::int16_t k);
// Reads a waiting key, if any: true when it is Esc. Any other key is read and ignored, both
// codes of an extended key included.
bool escapeWaiting();
// Sends the screen as it stands to the terminal (the last state of the progress screen is seen
// before the closing tone).
void presentProgressScreen();

// The driver's sink of the analysis runs. A pause of 1 ms after every overflow box would make
// a design that saturates on every sample sleep for hours. Here a box is
// followed by a pause only when it is the first box of its section (which is also sent to the
// terminal at once, so that no overflowing section goes unseen, however fast the run) or when
// a frame interval has passed since the last pause: the pauses cost a few percent at most.
//
// Drawing is spared where the screen would come out the same: every box covers the one before
// it, so only the last box drawn before the screen can next be shown is drawn (and none when
// a frame redraw wipes it first); the frame clears the whole screen, so what it leaves depends
// only on its numbers, the text colour and the cursor shape it starts from, and a redraw from
// the same ones puts back the screen kept from the first.
class ProgressDisplay final : public AnalysisSink {
  public:
    using Clock = std::function<std::int64_t()>;  // monotonic milliseconds
    static constexpr std::int64_t kPauseIntervalMs = 30;
    static constexpr int kOverflowPauseMs = 1;

    ProgressDisplay();
    explicit ProgressDisplay(Clock clock);

    // Samples in a row without frames or overflows: only the last count is drawn, before the
    // keyboard is polled (which is when the screen may be shown) and before anything else is
    // drawn. The keyboard is polled every kSamplesPerKeyPoll such samples and at the end of a
    // run, as often as the samples went by (so keys typed meanwhile are read, and Esc leaves).
    static constexpr std::int32_t kSamplesPerKeyPoll = 1024;

    void frameRedraw(std::int32_t sampleCount, std::int16_t sweepPointCount) override;
    void progress(std::int32_t iterationCount) override;
    bool escapePressed() override;
    bool progressRun(std::int32_t firstCount, std::int32_t count) override;
    void overflow(std::int16_t section, std::int32_t sample) override;
    bool runDone(std::int16_t index, const SectionPeaks& peaks) override;

  private:
    void drawPendingBox();
    void drawPendingCount();
    bool pollOwedKeys();
    bool pauseDue(std::int64_t nowMs) const;

    Clock clock_;
    CheckedArray<bool, 1, kMaxSections> boxShown_{};
    std::optional<std::int64_t> lastPauseMs_;  // none before the first pause
    std::int16_t pendingBox_ = 0;              // the section of a box not drawn yet, 0 for none
    std::int32_t pendingCount_ = 0;            // a count not drawn yet, 0 for none
    std::int32_t keyPollsOwed_ = 0;  // samples of progressRun since the keyboard was polled
    struct DrawnFrame {
        std::int32_t sampleCount;
        std::int16_t sweepPointCount;
        std::uint8_t attrBefore;
        CursorShape cursorBefore;
        TextScreen after;
    };
    std::vector<DrawnFrame> frames_;
};

}  // namespace zel
