// Not built yet: filled by its own issue.
#include "views/title_screen.h"

namespace zel {

void showTitleScreen() {}

}  // namespace zel
