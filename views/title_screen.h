#pragma once
// The graphics title screen, with the check of the four font files.
namespace zel {

void showTitleScreen();

}  // namespace zel
