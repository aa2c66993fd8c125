/*
 * Turns terminal input into keys along two paths. Bytes pass one at a time through the UTF-8
 * decoder, which holds a half-read character between calls, and each completed character is then
 * fit for keyForCharacter. Key codes that curses has already recognised go to keyForFunctionKey,
 * which needs no decoder state. Both paths can yield nothing, so a caller must accept an empty
 * result for input that completes or means no key.
 */
#include "platform/terminal/key_decoding.h"

#include <curses.h>

#include <array>
#include <utility>

#include "platform/cp866.h"

namespace zel {
namespace {

constexpr char32_t kDelete = 127;

// Scan codes of the keys a user may reach for; F11 and F12 came later (133, 134).
constexpr std::array<std::pair<int, std::uint8_t>, 12> kEditingKeys = {{
    {KEY_UP, kScanUp},
    {KEY_DOWN, kScanDown},
    {KEY_LEFT, kScanLeft},
    {KEY_RIGHT, kScanRight},
    {KEY_HOME, 71},
    {KEY_END, 79},
    {KEY_PPAGE, 73},
    {KEY_NPAGE, 81},
    {KEY_IC, 82},
    {KEY_DC, 83},
    {KEY_B2, 76},
    {KEY_BTAB, 15},
}};

constexpr int kScanF1 = 59;
constexpr int kScanF11 = 133;

constexpr std::uint8_t kContinuationMask = 0xC0;
constexpr std::uint8_t kContinuationTag = 0x80;
constexpr char32_t kLastScalar = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// Lead bytes: the range, the payload bits they carry, how many continuation bytes follow and
// the lowest value a sequence of that length may hold. 0xC0, 0xC1 and 0xF5..0xFF never lead.
struct LeadByte {
    std::uint8_t first;
    std::uint8_t last;
    std::uint8_t payloadMask;
    int continuations;
    char32_t smallest;
};
constexpr std::array<LeadByte, 3> kLeadBytes = {{
    {0xC2, 0xDF, 0x1F, 1, 0x80},
    {0xE0, 0xEF, 0x0F, 2, 0x800},
    {0xF0, 0xF4, 0x07, 3, 0x10000},
}};

}  // namespace

std::optional<char32_t> Utf8Decoder::feed(std::uint8_t byte) {
    if (pending_ > 0 && (byte & kContinuationMask) == kContinuationTag) {
        // Each continuation byte adds six low bits: 0xD0 0x81 starts as 0x10 and becomes 0x10 << 6
        // | 0x01 = 0x401, the letter Ё.
        value_ = value_ << 6 | (byte & static_cast<std::uint8_t>(~kContinuationMask));
        --pending_;
        return pending_ == 0 ? finish() : std::nullopt;
    }
    // Also reached by a continuation byte with nothing pending; no lead range holds it, so begin
    // drops it.
    pending_ = 0;
    return begin(byte);
}

std::optional<char32_t> Utf8Decoder::begin(std::uint8_t byte) {
    if (byte < kContinuationTag) {
        return byte;
    }
    for (const LeadByte& lead : kLeadBytes) {
        if (byte >= lead.first && byte <= lead.last) {
            value_ = byte & lead.payloadMask;
            smallest_ = lead.smallest;
            pending_ = lead.continuations;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<char32_t> Utf8Decoder::finish() const {
    // This needs the whole value, since the lead byte alone cannot tell: 0xE0 0x80 0x80 decodes to
    // 0, below 0x800, and 0xF4 0x90 0x80 0x80 to 0x110000. pending_ is already 0 here, so a
    // refusal leaves the decoder ready for the next character.
    if (value_ < smallest_ || value_ > kLastScalar ||
        (value_ >= kFirstSurrogate && value_ <= kLastSurrogate)) {
        return std::nullopt;
    }
    return value_;
}

std::optional<Key> keyForCharacter(char32_t ch) {
    if (ch == '\r' || ch == '\n') {
        return ordinaryKey(kEnter);
    }
    // Terminals differ in which of the two codes Backspace sends, so Ctrl-H acts as Backspace too.
    if (ch == kDelete || ch == '\b') {
        return ordinaryKey(kBackspace);
    }
    if (ch == 0) {
        return std::nullopt;  // Ctrl-Space: a code of 0 would read as an extended key
    }
    if (ch < 0x20) {
        return ordinaryKey(static_cast<std::uint8_t>(ch));
    }
    const std::uint8_t code = unicodeToCp866(ch);
    // A '?' that was not typed as one marks a character without a code page 866 equivalent.
    if (code == '?' && ch != U'?') {
        return std::nullopt;
    }
    return ordinaryKey(code);
}

std::optional<Key> keyForFunctionKey(int curseKey) {
    if (curseKey == KEY_BACKSPACE) {
        return ordinaryKey(kBackspace);
    }
    if (curseKey == KEY_ENTER) {
        return ordinaryKey(kEnter);
    }
    for (const auto& [curses, scan] : kEditingKeys) {
        if (curses == curseKey) {
            return extendedKey(scan);
        }
    }
    // F1 to F10 run from 59 to 68 without a gap; F11 does not follow on at 69, hence its own
    // branch.
    if (curseKey >= KEY_F(1) && curseKey <= KEY_F(10)) {
        return extendedKey(static_cast<std::uint8_t>(kScanF1 + (curseKey - KEY_F(1))));
    }
    if (curseKey == KEY_F(11) || curseKey == KEY_F(12)) {
        return extendedKey(static_cast<std::uint8_t>(kScanF11 + (curseKey - KEY_F(11))));
    }
    return std::nullopt;
}

}  // namespace zel
