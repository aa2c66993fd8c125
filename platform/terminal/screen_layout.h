#pragma once
// Where the 80x25 screen goes on a terminal of any size, what a too-small terminal shows
// instead, and the character a cell's code page 866 byte is shown as.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

// Terminal position (0-based) of the screen's top-left cell.
struct Origin {
    int column = 0;
    int row = 0;
    bool operator==(const Origin&) const = default;
};

// Where something `inner` long starts when centred in `outer`: 0 when it does not fit.
int centredStart(int outer, int inner);

// The largest window taken: beyond any real screen (even of the smallest font on 8K), and
// what curses can hold without exhausting memory. A larger one is unusable like a small one.
inline constexpr int kMostColumns = 2000;
inline constexpr int kMostRows = 1000;
bool windowTooLarge(int columns, int rows);

// Centred in a larger terminal; nothing when the terminal is smaller than 80x25 or larger
// than any real screen.
std::optional<Origin> placeScreen(int columns, int rows);

// The cursor move to a cell (0-based), as the terminal takes it.
std::string cursorTo(Origin origin);

// The xterm window-size request: many terminals take it and resize their window to
// columns x rows (in character cells); the others ignore it.
std::string windowSizeRequest(int columns, int rows);

// The notice for a terminal of columns x rows that cannot hold the screen (or is larger than
// any real screen), as UTF-8 lines, each no wider than the terminal.
std::vector<std::string> smallTerminalNotice(int columns, int rows);

// The Unicode character for a cell: code page 866, with the glyphs code page 866 shows for the
// control codes (a terminal would act on them instead of showing them).
char32_t glyphFor(std::uint8_t cp866);

}  // namespace zel
