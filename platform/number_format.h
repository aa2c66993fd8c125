#pragma once
// Number output of the text screen: fixed w:d, exponent notation and integers.
//
// Reals are rounded once, from their exact binary value, with exact halves going away from
// zero: 0.25 and 2.5 with one decimal and no decimals show "0.3" and "3" (printf would show
// "0.2" and "2"), while 0.15, whose binary value lies a little below the half, shows "0.1".
// A negative value keeps its minus sign even when it rounds to zero ("-0.0"); minus zero
// shows as zero.
#include <cstdint>
#include <string>

namespace zel {

// Fixed notation: `decimals` decimals, right-aligned in `width` characters, wider when the
// value needs more ("12.5" with width 6 and 1 decimal gives "  12.5").
std::string formatFixed(double value, int width, int decimals);

// Exponent notation in `width` characters: a blank or '-', one digit, '.', further digits,
// 'E', the exponent sign and four exponent digits; width - 8 significant digits, at least 2
// and at most 18 (width 23: " 1.00000000000000E+0000"; width 7: " 1.0E+0005"). Widths above
// 26 add blanks on the left.
std::string formatExponent(double value, int width);

// An integer in as many characters as it needs, or right-aligned in `width`.
std::string formatInteger(std::int64_t value, int width = 0);

}  // namespace zel
