#pragma once
// A test of a screen: a fresh console on a scripted device, read back cell by cell.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/scripted_device.h"
#include "ui/primitives.h"

namespace zel {

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetConsole();
        forgetRememberedCursorShape();
        attachDevice(keys);
    }

    // Screen coordinates, 1-based.
    std::string text(int row, int from = 1, int to = TextScreen::kColumns) const {
        return screen().text(row, from, to);
    }
    int fg(int column, int row) const { return foregroundOf(screen().cell(column, row).attr); }
    int bg(int column, int row) const { return backgroundOf(screen().cell(column, row).attr); }
    std::uint8_t ch(int column, int row) const { return screen().cell(column, row).ch; }

    ScriptedDevice keys;
};

}  // namespace zel
