#include "ui/progress_display.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/colours.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/primitives.h"

namespace zel {
namespace {

// The frame's window and the columns of the count and the total: seven columns centred on
// columns 38 to 42, where five digits of a 16-bit count stand.
constexpr int kFrameLeft = 28;
constexpr int kCountLeft = 37;
constexpr int kCountRight = 43;
// Used by the box and by frameRedraw, which sets the same colours when it skips a box; the two
// must agree.
constexpr Colour kBoxForeground = Yellow;
constexpr Colour kBoxBackground = Black;

// A steady clock never runs backwards, so the time since the last pause cannot come out negative.
std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void showIterationFrame(std::int32_t sampleCount, std::int16_t sweepPointCount) {
    setCursorVisible(false);
    // Only the background is set here, so the cleared cells keep the incoming text colour; that is
    // why frameRedraw compares the attribute before reusing a screen.
    textBackground(Black);
    window(1, 1, 80, 25);
    clrScr();
    setColors(Blue, LightGray);
    window(kFrameLeft, 7, 52, 18);
    fillBlanks(1, 1, 25, 10);
    drawSingleFrame(2, 2, 24, 9);
    gotoXY(3, 3);
    write("Колличество итераций");
    gotoXY(6, 7);
    write("Всего итераций");
    // Window column 37 - 28 + 1 = 10 is screen column 37, so the total lines up with the running
    // count above it.
    gotoXY(kCountLeft - kFrameLeft + 1, 8);
    const std::int32_t points = std::max<std::int32_t>(0, sweepPointCount);
    // Widened before multiplying so the product cannot overflow: 6000 samples and 1000 points give
    // 6000 x 1001 = 6006000.
    writeInteger(static_cast<std::int64_t>(sampleCount) * (points + 1));
}

void showIterationCount(std::int32_t count) {
    setColors(Blue, LightGray);
    // Seven digits fill the first row; the second gives the cursor room to wrap without scrolling
    // the number away.
    window(kCountLeft, 11, kCountRight, 12);
    clrScr();
    writeInteger(count);
}

void showOverflowBox(std::int16_t k) {
    setColors(kBoxForeground, kBoxBackground);
    window(46, 15, 72, 21);
    fillBlanks(1, 1, 26, 4);
    drawDoubleFrame(1, 1, 26, 4);
    setCursorVisible(false);
    gotoXY(3, 2);
    write("Переполнение в блоке ");
    writeInteger(k);
    writeLn();
}

bool escapeWaiting() {
    return keyPressed() && readKeyIs(kEscape);
}

void presentProgressScreen() {
    device().present(screen());
}

ProgressDisplay::ProgressDisplay() : ProgressDisplay(steadyMilliseconds) {}

ProgressDisplay::ProgressDisplay(Clock clock) : clock_(std::move(clock)) {}

SweepProgress ProgressDisplay::progress() {
    return {[this](const RunReport& run) { runDone(run); }, &cancel_};
}

void ProgressDisplay::runDone(const RunReport& run) {
    if (run.samples <= 0) {
        return;
    }
    if (frameDue_) {
        drawFrame(run);
    }
    showFirstBoxes(run);
    showRunEnd(run);
    readTypedKeys();
}

void ProgressDisplay::drawFrame(const RunReport& run) {
    showIterationFrame(run.sampleCount, run.sweepPointCount);
    boxOnScreen_ = 0;
}

// The first box of each section that has none shown yet, in the order of their samples (and of
// the sections within a sample), each with the count of its sample.
void ProgressDisplay::showFirstBoxes(const RunReport& run) {
    std::vector<std::pair<std::int32_t, std::int16_t>> firsts;
    for (std::int16_t k = 1; k <= run.sectionCount; ++k) {
        if (run.overflows[k].count > 0 && !boxShown_[k]) {
            firsts.emplace_back(run.overflows[k].firstSample, k);
        }
    }
    std::sort(firsts.begin(), firsts.end());
    for (const auto& [sample, k] : firsts) {
        boxShown_[k] = true;
        showIterationCount(run.firstCount + sample - 1);
        showOverflowBox(k);
        boxOnScreen_ = k;
        presentProgressScreen();
        delay(kOverflowPauseMs);
        lastPauseMs_ = clock_();
    }
}

// The screen as the run's last sample leaves it: the last box drawn since the last frame, if
// any, and the count.
void ProgressDisplay::showRunEnd(const RunReport& run) {
    std::int32_t lastSample = 0;
    std::int16_t lastBox = 0;
    for (std::int16_t k = 1; k <= run.sectionCount; ++k) {
        if (run.overflows[k].count > 0 && run.overflows[k].lastSample >= lastSample) {
            lastSample = run.overflows[k].lastSample;
            lastBox = k;
        }
    }
    // The last section's box is wiped by the frame before the sample after it.
    const bool wiped = lastBox == run.sectionCount && lastSample < run.samples;
    const std::int16_t visibleBox = lastBox == 0 ? boxOnScreen_ : (wiped ? 0 : lastBox);
    frameDue_ = lastBox == run.sectionCount && lastSample == run.samples;
    if (visibleBox == 0 && boxOnScreen_ != 0) {
        drawFrame(run);
    }
    showIterationCount(run.firstCount + run.samples - 1);
    if (visibleBox != 0) {
        showOverflowBox(visibleBox);
        boxOnScreen_ = visibleBox;
    }
    const std::int64_t now = clock_();
    if (lastBox != 0 && pauseDue(now)) {
        delay(kOverflowPauseMs);
        lastPauseMs_ = now;
    }
}

void ProgressDisplay::readTypedKeys() {
    while (keyPressed()) {
        if (escapeWaiting()) {
            cancel_.request();
            return;
        }
    }
}

// The first pause is always due; after one at 100 ms, 129 is too early and 130 is due.
bool ProgressDisplay::pauseDue(std::int64_t nowMs) const {
    return !lastPauseMs_ || nowMs - *lastPauseMs_ >= kPauseIntervalMs;
}

}  // namespace zel
