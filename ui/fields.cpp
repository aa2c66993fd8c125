#include "ui/fields.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace zel {
namespace {

constexpr std::size_t kBlankedColumns = 4;

template <typename T>
bool acceptable(const std::function<bool(T)>& accepts, T number) {
    return !accepts || accepts(number);
}

// Blanks the field and every cell the entry before it showed (a longer refused entry would
// otherwise show its tail behind the next one); nothing beyond the field's width, where the
// dialog's frame stands.
void blankField(int x, int y, std::size_t previousEntryLength) {
    gotoXY(x, y);
    write(std::string(std::max(kBlankedColumns, std::min(previousEntryLength, kEntryLength)), ' '));
    gotoXY(x, y);
}

// The entry as a number, or nothing when it is refused. An entry longer than the field is
// refused like a malformed one: cutting it would accept a number the user did not type. Its
// characters beyond the field were not shown, but they were typed.
template <typename T>
std::optional<T> convertEntry(const std::string& entry,
                              std::optional<T> (*convert)(std::string_view)) {
    if (entry.size() > kEntryLength) {
        return std::nullopt;
    }
    return convert(entry);
}

// One field for both types. An accepted number goes to value and then to remembered. A
// refused entry leaves 0 in value, as a failed conversion does, but never touches
// remembered: only accepted numbers become the default, and the default stays whole
// should the field be left unfinished.
template <typename T>
void readField(T& value, T& remembered, std::optional<T> (*convert)(std::string_view),
               const std::function<bool(T)>& accepts) {
    const int x = whereX();
    const int y = whereY();
    bool refused = false;
    std::string entry;
    do {
        blankField(x, y, entry.size());
        entry = readLine(kEntryLength);
        if (!entry.empty()) {
            const std::optional<T> number = convertEntry(entry, convert);
            refused = !number || !acceptable(accepts, *number);
            value = refused ? T{0} : *number;
            if (!refused) {
                remembered = value;
            }
        } else {
            value = remembered;
            // A default the rule refuses (an old settings file) is refused like an entry.
            refused = refused || !acceptable(accepts, remembered);
        }
    } while (refused);
}

}  // namespace

void readRealField(double& value, double& remembered, const RealRule& accepts) {
    readField<double>(value, remembered, convertReal, accepts);
}

void readIntegerField(std::int16_t& value, std::int16_t& remembered, const IntegerRule& accepts) {
    readField<std::int16_t>(value, remembered, convertInteger, accepts);
}

}  // namespace zel
