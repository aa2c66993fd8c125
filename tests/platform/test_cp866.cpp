/*
 * Checks the conversion between CP866 bytes, Unicode characters and UTF-8 strings in both
 * directions. The upper half of the table is compared with the system's iconv, and fixed examples
 * pin the letters and frame characters independently of it. The way back is then tested as the
 * exact inverse. The last tests cover input that has no CP866 byte: an unknown character or a
 * broken UTF-8 sequence becomes a question mark.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "platform/cp866.h"

namespace zel {
namespace {

// glibc's own IBM866 converter, an independent reference for the whole code page.
char32_t referenceUnicode(std::uint8_t byte) {
    // The target encoding comes first in iconv_open. Naming the byte order keeps iconv from
    // putting a byte order mark in front, which would fill the four bytes of out.
    const iconv_t cd = iconv_open("UTF-32LE", "CP866");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    // iconv moves these pointers and counts down the lengths as it converts, so it needs variables
    // it can change.
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 4;
    EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // Low byte first: for 0x80 iconv writes 10 04 00 00, which gives 0x10 | 0x04 << 8 = 0x0410.
    return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 |
           char32_t{out[3]} << 24;
}

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

TEST(Cp866Test, TheUpperHalfMatchesTheReferenceCodePage) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(cp866ToUnicode(byte), referenceUnicode(byte)) << std::hex << b;
    }
}

TEST(Cp866Test, CyrillicLettersLieWhereTheAlphabetPutsThem) {
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(cp866ToUnicode(static_cast<std::uint8_t>(0x80 + i)), char32_t(0x0410 + i));
    }
    // The small letters come in two runs of 16, since the codes 0xB0 to 0xDF between them belong
    // to other characters, the frames among them.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(cp866ToUnicode(static_cast<std::uint8_t>(0xA0 + i)), char32_t(0x0430 + i));
        EXPECT_EQ(cp866ToUnicode(static_cast<std::uint8_t>(0xE0 + i)), char32_t(0x0440 + i));
    }
    EXPECT_EQ(cp866ToUnicode(0xF0), U'Ё');
    EXPECT_EQ(cp866ToUnicode(0xF1), U'ё');
    EXPECT_EQ(toCp866("ТИП ФИЛЬТРА"), "\x92\x88\x8F \x94\x88\x8B\x9C\x92\x90\x80");
    EXPECT_EQ(toCp866("Ёжик ёлка"), "\xF0\xA6\xA8\xAA \xF1\xAB\xAA\xA0");
}

TEST(Cp866Test, FrameCharactersAreTheBoxDrawingOnes) {
    const struct {
        std::uint8_t byte;
        char32_t unicode;
    } frames[] = {{0xDA, U'┌'}, {0xC4, U'─'}, {0xBF, U'┐'}, {0xB3, U'│'}, {0xC0, U'└'},
                  {0xD9, U'┘'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'}, {0xBA, U'║'},
                  {0xC8, U'╚'}, {0xBC, U'╝'}, {0xB0, U'░'}, {0xDB, U'█'}, {0xDF, U'▀'}};
    for (const auto& f : frames) {
        EXPECT_EQ(cp866ToUnicode(f.byte), f.unicode) << std::hex << int{f.byte};
        EXPECT_EQ(unicodeToCp866(f.unicode), f.byte) << std::hex << int{f.byte};
    }
}

TEST(Cp866Test, EveryByteSurvivesTheRoundTripThroughUnicode) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // This also proves that no two bytes share a character, as the way back could return only
        // one of them.
        EXPECT_EQ(unicodeToCp866(cp866ToUnicode(byte)), byte) << std::hex << b;
    }
    EXPECT_EQ(toCp866(fromCp866(allBytes())), allBytes());
}

TEST(Cp866Test, BytesBecomeUtf8OfTheRightLength) {
    EXPECT_EQ(fromCp866("A"), "A");
    EXPECT_EQ(fromCp866("\x80"), "\xD0\x90");      // А, two bytes
    EXPECT_EQ(fromCp866("\xC4"), "\xE2\x94\x80");  // ─, three bytes
    EXPECT_EQ(fromCp866("\xFF"), "\xC2\xA0");      // no-break space
    std::string out;
    appendUtf8(out, U'\U0001F600');
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

TEST(Cp866Test, CharactersWithoutAPlaceBecomeAQuestionMark) {
    for (const char32_t ch : {U'€', U'ä', U'ґ', U'\U0001F600', char32_t{0xFFFD}}) {
        EXPECT_EQ(unicodeToCp866(ch), '?') << std::hex << static_cast<unsigned>(ch);
    }
    EXPECT_EQ(toCp866("a€b"), "a?b");
}

TEST(Cp866Test, MalformedUtf8BecomesOneQuestionMarkPerBrokenSequence) {
    // A sequence cut short ends before the first byte that does not continue it, so that byte is
    // decoded afresh. The literal before the A is split in two because A is a hex digit and would
    // be read as part of the escape.
    const struct {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"\xC0\x80", "?"},          // overlong NUL
        {"\xC1\x81", "?"},          // overlong 'A'
        {"\xE0\x80\x80", "?"},      // overlong, three bytes
        {"\xED\xA0\x80", "?"},      // surrogate
        {"\xF4\x90\x80\x80", "?"},  // beyond U+10FFFF
        {"\xF8\x88", "??"},         // no such lead byte, stray continuation
        {"\x80x", "?x"},            // lone continuation byte
        {"\xD0", "?"},              // cut off at the end
        {"\xD0"
         "A",
         "?A"},  // the next character is kept
        {"\xE2\x94"
         "\xD0\x90",
         "?\x80"},  // cut off before a good character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toCp866(c.utf8), c.expected) << c.utf8;
    }
}

}  // namespace
}  // namespace zel
