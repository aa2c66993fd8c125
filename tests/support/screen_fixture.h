#pragma once
// A test of a screen: a fresh console on a scripted device, read back cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/scripted_device.h"
#include "ui/primitives.h"

namespace zel {

inline std::string repeated(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

class ScreenTest : public ::testing::Test {
  protected:
    // The scripted device is attached for the test only: the console never keeps a device
    // that is gone.
    void SetUp() override {
        resetConsole();
        attachDevice(keys);
    }
    void TearDown() override { detachDevice(); }

    // Screen coordinates, 1-based.
    std::string text(int row, int from = 1, int to = TextScreen::kColumns) const {
        return screen().text(row, from, to);
    }
    int fg(int column, int row) const { return foregroundOf(screen().cell(column, row).attr); }
    int bg(int column, int row) const { return backgroundOf(screen().cell(column, row).attr); }
    std::uint8_t ch(int column, int row) const { return screen().cell(column, row).ch; }

    // What the previous screen left: black text on a background the screen under test does
    // not use, so the cells it must not touch can be told apart.
    void paintScreen(Colour background) {
        window(1, 1, 80, 25);
        setColors(Black, background);
        clrScr();
    }
    void paintScreenMagentaOnGrey() { paintScreen(LightGray); }

    void expectColours(int row, int from, int to, int foreground, int background) {
        for (int column = from; column <= to; ++column) {
            EXPECT_EQ(fg(column, row), foreground) << "column " << column << " row " << row;
            EXPECT_EQ(bg(column, row), background) << "column " << column << " row " << row;
        }
    }
    void expectBackground(int row, int from, int to, int background) {
        for (int column = from; column <= to; ++column) {
            EXPECT_EQ(bg(column, row), background) << "column " << column << " row " << row;
        }
    }
    void typeLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            keys.typeLine(line);
        }
    }

    ScriptedDevice keys;
};

}  // namespace zel
