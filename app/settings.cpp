// Not built yet: filled by its own issue.
#include "app/settings.h"

namespace zel {

double decodeReal6(const Real6&) {
    return 0;
}
Real6 encodeReal6(double) {
    return {};
}
void loadSettings(SettingsRecord&) {}
void saveSettings(const SettingsRecord&) {}
}  // namespace zel
