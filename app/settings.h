#pragma once
// The settings file daduv1.ini: one 72-byte record of eleven six-byte reals and three
// little-endian int16 word lengths, in the order of SettingsRecord.
#include <array>
#include <cstdint>
#include <string>

#include "model/design_state.h"

namespace zel {

inline constexpr const char* kSettingsFileName = "daduv1.ini";
inline constexpr std::size_t kSettingsRecordSize = 72;

using Real6 = std::array<std::uint8_t, 6>;

double decodeReal6(const Real6& bytes);
// Throws the floating-point overflow run-time error for |value| >= 2^127 (after rounding)
// and for infinity and not-a-number, which the format cannot hold.
Real6 encodeReal6(double value);

// Fills lastInput from the file in the current directory, or leaves it as it is when there
// is no file. A file that cannot be read is a run-time error.
void loadSettings(SettingsRecord& lastInput);
// Writes lastInput to the file in the current directory, as platform/whole_file.h replaces a
// file: a symbolic link of that name is followed and its target written, and the old file is
// replaced only once the new record is completely on disk. Anything but a plain file is
// refused. Where the directory takes no new file, or the disk or the quota is full, an
// existing file is rewritten in place (record first, then cut to 72 bytes). A working
// directory that has been deleted is a path-not-found error.
void saveSettings(const SettingsRecord& lastInput);

}  // namespace zel
