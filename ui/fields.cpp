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

// How many characters of an entry the field at column x shows: ten, and never into the last
// two columns of the window, where the dialogs' frames stand (on the last column, or one
// column inside it in the signal dialog), so that an entry never runs across a frame or wraps
// onto the next row.
std::size_t shownColumns(int x) {
    const int windowWidth = screen().windowRight() - screen().windowLeft() + 1;
    return static_cast<std::size_t>(
        std::clamp<int>(windowWidth - 1 - x, 1, static_cast<int>(kEntryLength)));
}

// Blanks the field and every cell the entry before it showed (a longer refused entry would
// otherwise show its tail behind the next one); nothing beyond what the field shows.
void blankField(int x, int y, std::size_t previousEntryLength, std::size_t shown) {
    gotoXY(x, y);
    write(std::string(std::max(kBlankedColumns, std::min(previousEntryLength, shown)), ' '));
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
    const std::size_t shown = shownColumns(x);
    bool refused = false;
    std::string entry;
    do {
        blankField(x, y, entry.size(), shown);
        entry = readLine(shown);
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
