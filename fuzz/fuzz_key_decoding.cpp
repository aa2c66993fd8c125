// The terminal's key decoding on arbitrary bytes and function keys: every character decoded is
// a Unicode scalar value, no ASCII byte is ever lost (an invalid byte costs only itself), valid
// UTF-8 decodes to exactly its characters, and every key has a code of the program.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/key_decoding.h"

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string decode(const std::string& bytes) {
    zel::Utf8Decoder decoder;
    std::u32string characters;
    for (const char byte : bytes) {
        if (const auto c = decoder.feed(static_cast<std::uint8_t>(byte))) {
            characters += *c;
        }
    }
    return characters;
}

void checkKey(char32_t c) {
    if (const auto key = zel::keyForCharacter(c)) {
        ZEL_FUZZ_CHECK(key->code != 0);  // a code of 0 would read as an extended key
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u32string characters = decode(bytes);
    std::u32string ascii;
    for (const char32_t c : characters) {
        ZEL_FUZZ_CHECK(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
        checkKey(c);
        if (c < 0x80) {
            ascii += c;
        }
    }
    std::u32string expectedAscii;
    for (const char byte : bytes) {
        if (static_cast<std::uint8_t>(byte) < 0x80) {
            expectedAscii += static_cast<char32_t>(byte);
        }
    }
    ZEL_FUZZ_CHECK(ascii == expectedAscii);

    // The same bytes read as scalar values, encoded and decoded again.
    std::u32string scalars;
    std::string encoded;
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        const char32_t c = (static_cast<char32_t>(data[i]) << 16 |
                            static_cast<char32_t>(data[i + 1]) << 8 | data[i + 2]) %
                           0x110000;
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        scalars += c;
        appendUtf8(encoded, c);
    }
    ZEL_FUZZ_CHECK(decode(encoded) == scalars);

    if (size >= 2) {
        const int curses = data[0] | data[1] << 8;
        if (const auto key = zel::keyForFunctionKey(curses)) {
            ZEL_FUZZ_CHECK((key->code == 0 && key->scan != 0) || key->code == zel::kBackspace ||
                           key->code == zel::kEnter);
        }
    }
    return 0;
}
