// Not built yet: filled by its own issue.
#include "platform/terminal/alsa_tone.h"

namespace zel {

bool playSine(int, int) { return false; }

}  // namespace zel
