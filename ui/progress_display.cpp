/*
 * Draws the progress frame, the running count and the overflow box, and puts off drawing that
 * later output would cover. At most one count and one box are pending, a newer one replacing the
 * older. They are drawn before the keyboard is polled for the samples gone by and at the end of a
 * run, so the screen is up to date whenever it may be shown. Esc travels back to the simulation as
 * a true result.
 */
#include "ui/progress_display.h"

#include <algorithm>
#include <chrono>
#include <utility>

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

void ProgressDisplay::frameRedraw(std::int32_t sampleCount, std::int16_t sweepPointCount) {
    // Drawn although the frame wipes it: the colours it leaves set belong to the state compared
    // below.
    drawPendingCount();
    if (pendingBox_ != 0) {
        // The frame clears the whole screen: of the box only the colours and the hidden
        // cursor it leaves set would show, in the frame's blanks.
        pendingBox_ = 0;
        setColors(kBoxForeground, kBoxBackground);
        setCursorVisible(false);
    }
    const std::uint8_t attrBefore = screen().textAttr();
    const CursorShape cursorBefore = screen().cursorShape();
    for (const DrawnFrame& frame : frames_) {
        if (frame.sampleCount == sampleCount && frame.sweepPointCount == sweepPointCount &&
            frame.attrBefore == attrBefore && frame.cursorBefore == cursorBefore) {
            screen() = frame.after;
            return;
        }
    }
    showIterationFrame(sampleCount, sweepPointCount);
    // One full screen copy is kept for each distinct combination of numbers, attribute and cursor
    // shape.
    frames_.push_back({sampleCount, sweepPointCount, attrBefore, cursorBefore, screen()});
}

void ProgressDisplay::progress(std::int32_t iterationCount) {
    pendingCount_ = 0;
    showIterationCount(iterationCount);
}

bool ProgressDisplay::progressRun(std::int32_t firstCount, std::int32_t count) {
    // The run's last count: 1024 samples from 1025 on end at 2048.
    pendingCount_ = firstCount + count - 1;
    keyPollsOwed_ += count;
    return keyPollsOwed_ >= kSamplesPerKeyPoll && pollOwedKeys();
}

// The polls of the samples since the last: each would have read one waiting key.
bool ProgressDisplay::pollOwedKeys() {
    drawPendingCount();
    const std::int32_t owed = std::exchange(keyPollsOwed_, 0);
    for (std::int32_t i = 0; i < owed; ++i) {
        if (escapePressed()) {
            return true;
        }
        // With no key waiting, the remaining owed polls would find nothing.
        if (!keyPressed()) {
            break;
        }
    }
    return false;
}

bool ProgressDisplay::escapePressed() {
    drawPendingBox();  // polling the keyboard may show the screen
    return escapeWaiting();
}

// Sections count from 1, as 0 means no pending box. A section's first box is drawn and presented
// at once, which makes the second draw below do nothing, and then pauses. A later box stays
// pending unless a pause is due.
void ProgressDisplay::overflow(std::int16_t section, std::int32_t) {
    pendingBox_ = section;
    const std::int64_t now = clock_();
    if (!boxShown_[section]) {
        boxShown_[section] = true;
        drawPendingBox();
        presentProgressScreen();
    } else if (!pauseDue(now)) {
        return;
    }
    drawPendingBox();
    delay(kOverflowPauseMs);
    // The time was read before the delay, so the interval runs from the start of the pause.
    lastPauseMs_ = now;
}

bool ProgressDisplay::runDone(std::int16_t, const SectionPeaks&) {
    drawPendingCount();
    if (keyPollsOwed_ > 0 && pollOwedKeys()) {
        // The box needs no drawing on this path, because escapePressed drew it before reading the
        // key.
        return true;
    }
    drawPendingBox();
    return false;
}

void ProgressDisplay::drawPendingCount() {
    if (pendingCount_ != 0) {
        showIterationCount(pendingCount_);
        pendingCount_ = 0;
    }
}

void ProgressDisplay::drawPendingBox() {
    if (pendingBox_ != 0) {
        showOverflowBox(pendingBox_);
        pendingBox_ = 0;
    }
}

// The first pause is always due; after one at 100 ms, 129 is too early and 130 is due.
bool ProgressDisplay::pauseDue(std::int64_t nowMs) const {
    return !lastPauseMs_ || nowMs - *lastPauseMs_ >= kPauseIntervalMs;
}

}  // namespace zel
