#pragma once
// The screen of the fixed-point runs: the progress window with the count of simulated samples,
// the overflow box of a section, and Esc to leave the program.
#include <cstdint>
#include <functional>
#include <optional>

#include "fixedpoint/sweep.h"
#include "model/design_state.h"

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

// The driver's display of the sweep, which replays what each run that has ended reports: the
// screen is the frame, the count of the run's last sample and the overflow box that would stand
// there had every sample been shown (every box covers the one before it, and the frame is
// drawn afresh, wiping the box, before a sample when the last section overflowed on the one
// before). The first box of every section is shown as it came, with the count of its sample,
// in the order the samples came; later boxes are seen when a run ends. A pause of 1 ms follows
// each first box, and a run with overflows once a frame interval has passed since the last
// pause. Keys typed meanwhile are read when a run ends; Esc asks the sweep to stop.
class ProgressDisplay {
  public:
    using Clock = std::function<std::int64_t()>;  // monotonic milliseconds
    static constexpr std::int64_t kPauseIntervalMs = 30;
    static constexpr int kOverflowPauseMs = 1;

    ProgressDisplay();
    explicit ProgressDisplay(Clock clock);

    // What the sweep is given: this display's replay of every run and the token Esc sets.
    SweepProgress progress();
    void runDone(const RunReport& run);

  private:
    void showFirstBoxes(const RunReport& run);
    void showRunEnd(const RunReport& run);
    void drawFrame(const RunReport& run);
    void readTypedKeys();
    bool pauseDue(std::int64_t nowMs) const;

    Clock clock_;
    CancelToken cancel_;
    CheckedArray<bool, 1, kMaxSections> boxShown_{};
    std::optional<std::int64_t> lastPauseMs_;  // none before the first pause
    bool frameDue_ = true;                     // before the next run's first sample
    std::int16_t boxOnScreen_ = 0;             // the section of the box on the screen, 0 none
};

}  // namespace zel
