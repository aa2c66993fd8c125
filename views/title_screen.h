#pragma once
// The graphics title screen, with the check of the four font files, and the way both the
// title and the response graph bring up graphics.
#include "platform/canvas.h"

namespace zel {

// Reads the four font files ("trip.chr", "litt.chr", "sans.chr", "goth.chr", in this order)
// from the current directory, or beside the program, and keeps them for the pictures: one
// that is missing or is no complete font stops the program with the run-time error naming it.
void loadFontFiles(FontBook& fonts);

// Makes the graphics driver available and enters graphics with the fonts of the current
// directory (or of the program's own). A device that can show no picture ends the program
// with exit code 1 after "Ошибка графики : " and the error code.
void startGraphics();

void showTitleScreen();

}  // namespace zel
