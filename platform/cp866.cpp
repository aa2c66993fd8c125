/*
 * Converts text between UTF-8 and code page 866, with Unicode code points as the middle step.
 * toCp866 decodes one sequence at a time and looks the character up in a reverse map, while
 * fromCp866 indexes the forward table and encodes the result. The reverse map is built from the
 * forward table on first use, so both directions follow the same data. Malformed input raises no
 * error: it decodes to U+FFFD, which has no byte in the table and so ends up as '?'.
 */
#include "platform/cp866.h"

#include <array>
#include <unordered_map>

namespace zel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80..0xFF: Cyrillic capitals, small letters, the pseudo-graphics and the extras.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

const std::unordered_map<char32_t, std::uint8_t>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char32_t, std::uint8_t> map;
        for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
            // The index counts from 0x80, so U+0410 at index 0 maps to byte 0x80 and U+0440 at
            // index 96 to 0xE0.
            map.emplace(kUpperHalf[i], static_cast<std::uint8_t>(0x80 + i));
        }
        return map;
    }();
    return table;
}

// The smallest code point each sequence length may carry: shorter forms are overlong.
constexpr char32_t kSmallestOfLength[] = {0, 0x80, 0x800, 0x10000};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// Decodes one UTF-8 sequence starting at text[i]; advances i past it. A malformed sequence
// (bad lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF) gives
// U+FFFD and consumes only the bytes that belonged to it.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    // The caller must ensure i < text.size(). The lead byte is consumed whatever it is, so a loop
    // over bad input still moves forward.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    // Counts the continuation bytes to follow. A stray continuation byte (0x80..0xBF) and 0xF8 or
    // above cannot start a sequence and give -1.
    const int extra = lead >= 0xF8   ? -1
                      : lead >= 0xF0 ? 3
                      : lead >= 0xE0 ? 2
                      : lead >= 0xC0 ? 1
                                     : -1;
    if (extra < 0) {
        return kReplacement;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3
    // further bytes.
    char32_t ch = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is left unread and starts the next one: D0 41 gives
        // U+FFFD and then 'A'.
        if (i >= text.size() || !isContinuation(static_cast<unsigned char>(text[i]))) {
            return kReplacement;
        }
        // For D0 90 the lead leaves 0x10, and (0x10 << 6) | 0x10 makes 0x410.
        ch = (ch << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    const bool overlong = ch < kSmallestOfLength[extra];
    const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    return overlong || surrogate || ch > 0x10FFFF ? kReplacement : ch;
}

char32_t cp866ToUnicode(std::uint8_t byte) {
    return byte < 0x80 ? char32_t{byte} : kUpperHalf[byte - 0x80u];
}

std::uint8_t unicodeToCp866(char32_t ch) {
    if (ch < 0x80) {
        return static_cast<std::uint8_t>(ch);
    }
    const auto& table = reverseTable();
    const auto found = table.find(ch);
    return found == table.end() ? std::uint8_t{'?'} : found->second;
}

std::string toCp866(std::string_view utf8) {
    std::string bytes;
    // A character takes at least one UTF-8 byte and yields exactly one here, so the input size is
    // enough.
    bytes.reserve(utf8.size());
    // No increment here, since decodeUtf8 advances i itself.
    for (std::size_t i = 0; i < utf8.size();) {
        bytes.push_back(static_cast<char>(unicodeToCp866(decodeUtf8(utf8, i))));
    }
    return bytes;
}

// Chooses the length by range alone, so ch must already be a valid code point. U+2591, for
// instance, becomes E2 96 91.
void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string fromCp866(std::string_view bytes) {
    std::string utf8;
    // Only an estimate: the pseudo-graphics take three bytes each, and the string grows when they
    // prevail.
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        appendUtf8(utf8, cp866ToUnicode(static_cast<std::uint8_t>(byte)));
    }
    return utf8;
}

}  // namespace zel
