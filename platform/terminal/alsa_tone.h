#pragma once
// A sine tone on ALSA's default output.

namespace zel {

// Plays a sine of frequencyHz for durationMs and returns when it has been played; false when
// there is no sound device (the caller then rings the terminal bell).
bool playSine(int frequencyHz, int durationMs);

}  // namespace zel
