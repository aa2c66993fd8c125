#pragma once
// Code page 866, the character set of the text screen. Texts live in the source as UTF-8 and
// are converted here; the presenter maps cells back to Unicode.
#include <cstdint>
#include <string>
#include <string_view>

namespace zel {

// The Unicode character shown for a code page 866 byte (ASCII below 0x80).
char32_t cp866ToUnicode(std::uint8_t byte);

// The code page 866 byte for a Unicode character; '?' when it has none.
std::uint8_t unicodeToCp866(char32_t ch);

// UTF-8 text to code page 866 bytes, one byte per character.
std::string toCp866(std::string_view utf8);

// Code page 866 bytes to UTF-8.
std::string fromCp866(std::string_view bytes);

// Decodes the UTF-8 sequence starting at text[i] and advances i past it; a malformed
// sequence gives U+FFFD and consumes only its own bytes.
char32_t decodeUtf8(std::string_view text, std::size_t& i);

// Appends one character to a UTF-8 string.
void appendUtf8(std::string& out, char32_t ch);

}  // namespace zel
