#pragma once
// The graphics title screen, with the check of the four font files, and the way both the
// title and the response graph bring up graphics.
namespace zel {

// Makes the graphics driver available and enters graphics with the fonts of the current
// directory. A device that can show no picture ends the program with exit code 1 after
// "Ошибка графики : " and the error code.
void startGraphics();

void showTitleScreen();

}  // namespace zel
