#pragma once
// The graphics screen the title and the graph are shown on: one canvas for the whole program,
// like the console, entered and left as a mode of the attached device, which presents what is
// shown. Pictures are drawn on a canvas (platform/canvas.h); only showing them needs the
// device.
#include <string>

#include "platform/canvas.h"
#include "platform/picture.h"

namespace zel {

// Error codes of the graphics start; a failed start reports its number.
inline constexpr int kGraphicsOk = 0;
inline constexpr int kGraphicsNotDetected = -2;

// The program's fonts, which the screen's canvas draws with.
FontBook& screenFonts();

// Makes the built-in driver available: kGraphicsOk, or kGraphicsNotDetected when the device
// can show no picture at all.
int installGraphicsDriver();
// Enters the 640×480 mode with a fresh canvas (Canvas's start), shown. Fonts are read from
// `fontDirectory` (empty: the current directory; then the program's own) the first time a
// text style needs them, unless they were loaded from there already.
void initGraph(const std::string& fontDirectory);
// Leaves graphics for the text screen (cleared, as a mode change leaves it) and comes back
// to a cleared graphics screen with the same settings.
void restoreCrtMode();
void setGraphMode();
// Leaves graphics for good: the text screen returns cleared.
void closeGraph();
bool graphicsActive();

// The screen's canvas: what is drawn on it is seen once shown.
Canvas& graphicsPage();
// Shows the screen's canvas now, with the background colour in place of colour 0.
void showGraphicsPage();
// Shows a picture drawn on another canvas in the screen's place.
void showPicture(const Picture& picture);

}  // namespace zel
