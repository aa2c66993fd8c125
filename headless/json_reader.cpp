/*
 * Reads JSON text into a tree of JsonValue by recursive descent, in one pass with a single read
 * position. The kind of a value is told by its first character; objects and arrays come back to
 * the same choice for what they hold, one level deeper. With a callback, the items of an outermost
 * array go to it one at a time and the array comes back empty. Limits on depth and on the number
 * of values bound stack and memory, and malformed text ends the pass by throwing JsonError with a
 * line number.
 */
#include "headless/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace zel {
namespace {

// A level of nesting takes two stack frames, parseValue and parseObject or parseArray, so without
// a limit a long run of opening brackets would exhaust the stack. The outermost value has depth 0.
constexpr int kMaxDepth = 64;
// The tree costs a hundred bytes and more a value, and more again while an array grows. A
// design report of 1000 points holds about 30 000 values in 550 kB, one per 19 bytes: a text
// may have one value per eight bytes, and no more than four times that report.
constexpr std::size_t kBytesPerValue = 8;
// Short texts can be denser than one value per eight bytes: [1,2,3] holds 4 values in 7 bytes, and
// gets 7 / 8 = 0 and 1024 spare.
constexpr std::size_t kSpareValues = 1024;
constexpr std::size_t kMostValues = std::size_t{1} << 17;

std::size_t valueBudget(std::string_view text) {
    return std::min(text.size() / kBytesPerValue + kSpareValues, kMostValues);
}

using ItemTaker = std::function<void(JsonValue&&)>;

// Holds a view of the text and a pointer to the callback, so both must outlive it. at_ is the next
// unread character and never passes the text's end; position and budget are not reset, so one
// object reads one text.
class JsonParser {
  public:
    JsonParser(std::string_view text, const ItemTaker* takeItem)
        : text_(text), takeItem_(takeItem), valuesLeft_(valueBudget(text)) {}

    JsonValue document() {
        JsonValue value =
            peek() == '[' && takeItem_ != nullptr ? parseHandedArray() : parseValue(0);
        skipBlanks();
        if (at_ < text_.size()) {
            fail("лишний текст после значения");
        }
        return value;
    }

  private:
    // Lines are counted here, up to at_, so that reading a good text costs no bookkeeping.
    [[noreturn]] void fail(const std::string& what) const {
        int line = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
            line += text_[i] == '\n' ? 1 : 0;
        }
        throw JsonError{"JSON, строка " + std::to_string(line) + ": " + what};
    }

    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // Moves past blanks but leaves the character itself unread. Inside a string it must not be
    // used, since blanks count there.
    char peek() {
        skipBlanks();
        if (at_ >= text_.size()) {
            fail("текст оборвался");
        }
        return text_[at_];
    }

    void expect(char wanted) {
        if (peek() != wanted) {
            fail(std::string("ожидался знак ") + wanted);
        }
        ++at_;
    }

    bool takeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    JsonValue parseValue(int depth) {
        if (depth > kMaxDepth) {
            fail("слишком глубокая вложенность");
        }
        // Checked before the value is built, for handed items too: they draw on the same budget
        // although they are not kept.
        if (valuesLeft_ == 0) {
            fail("значений больше, чем может быть в файле такой длины");
        }
        --valuesLeft_;
        JsonValue value;
        const char first = peek();
        if (first == '{') {
            parseObject(value, depth);
        } else if (first == '[') {
            parseArray(value, depth);
        } else if (first == '"') {
            value.type = JsonValue::Type::String;
            value.string = parseString();
        } else if (takeWord("null")) {
            value.type = JsonValue::Type::Null;
        } else if (takeWord("true")) {
            value.type = JsonValue::Type::Boolean;
            value.boolean = true;
        } else if (takeWord("false")) {
            value.type = JsonValue::Type::Boolean;
        } else {
            // Whatever fits no other case ends here, so a stray character, or the bracket after a
            // trailing comma as in [1,], is refused by parseNumber.
            value.type = JsonValue::Type::Number;
            value.number = parseNumber();
        }
        return value;
    }

    void parseObject(JsonValue& value, int depth) {
        value.type = JsonValue::Type::Object;
        expect('{');
        if (peek() == '}') {
            ++at_;
            return;
        }
        do {
            if (peek() != '"') {
                fail("ожидалось имя в кавычках");
            }
            std::string name = parseString();
            expect(':');
            // Names are not compared: a repeated name is stored twice, and member() then finds the
            // first.
            value.members.push_back({std::move(name), parseValue(depth + 1)});
        } while (takeSeparator('}'));
    }

    void parseArray(JsonValue& value, int depth) {
        value.type = JsonValue::Type::Array;
        expect('[');
        if (peek() == ']') {
            ++at_;
            return;
        }
        do {
            value.items.push_back(parseValue(depth + 1));
        } while (takeSeparator(']'));
    }

    // The document's array, every item given away as soon as it is read.
    JsonValue parseHandedArray() {
        JsonValue value;
        value.type = JsonValue::Type::Array;
        expect('[');
        if (peek() == ']') {
            ++at_;
            return value;
        }
        do {
            (*takeItem_)(parseValue(1));
        } while (takeSeparator(']'));
        return value;
    }

    // After an element: true for a comma (another follows), false for the closing bracket.
    bool takeSeparator(char closing) {
        const char next = peek();
        ++at_;
        if (next == ',') {
            return true;
        }
        if (next != closing) {
            fail(std::string("ожидался знак , или ") + closing);
        }
        return false;
    }

    double parseNumber() {
        const char* begin = text_.data() + at_;
        const char* end = text_.data() + text_.size();
        double number = 0;
        // Independent of the locale. A number beyond double's range, such as 1e999, comes back as
        // an error and is refused.
        const auto [stop, error] = std::from_chars(begin, end, number);
        if (error != std::errc() || stop == begin) {
            fail("ожидалось значение");
        }
        at_ += static_cast<std::size_t>(stop - begin);
        return number;
    }

    std::string parseString() {
        ++at_;  // the opening quote
        std::string out;
        while (true) {
            if (at_ >= text_.size()) {
                fail("строка не закрыта");
            }
            const char ch = text_[at_++];
            if (ch == '"') {
                return out;
            }
            if (ch != '\\') {
                out += ch;
                continue;
            }
            if (at_ >= text_.size()) {
                fail("строка не закрыта");
            }
            appendEscape(out, text_[at_++]);
        }
    }

    void appendEscape(std::string& out, char code) {
        switch (code) {
            case 'n':
                out += '\n';
                return;
            case 't':
                out += '\t';
                return;
            case 'r':
                out += '\r';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'u':
                appendCodePoint(out, hexQuad());
                return;
            default:
                out += code;  // \" \\ \/
        }
    }

    std::uint32_t hexQuad() {
        if (at_ + 4 > text_.size()) {
            fail("неполная escape-последовательность");
        }
        std::uint32_t code = 0;
        // from_chars stops quietly at the first character that is no digit, 12 out of 12zz, so the
        // end is compared as well.
        const auto [stop, error] =
            std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        if (error != std::errc() || stop != text_.data() + at_ + 4) {
            fail("неверная escape-последовательность");
        }
        at_ += 4;
        return code;
    }

    // UTF-8 of a code point; the names this reader looks at are ASCII, so a surrogate half is
    // kept as it is rather than paired.
    static void appendCodePoint(std::string& out, std::uint32_t code) {
        // Four hex digits reach 0xFFFF at most, so three bytes suffice. 0xE9 gives 0xC0 | 3 = 0xC3
        // and 0x80 | 0x29 = 0xA9.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string_view text_;
    const ItemTaker* takeItem_;
    std::size_t valuesLeft_;
    std::size_t at_ = 0;
};

}  // namespace

// The pointer leads into this value's own members and lasts as long as they are unchanged. For a
// parsed value that is no object the list is empty and the answer nullptr.
const JsonValue* JsonValue::member(std::string_view name) const {
    for (const JsonMember& entry : members) {
        if (entry.name == name) {
            return &entry.value;
        }
    }
    return nullptr;
}

JsonValue parseJson(std::string_view text) {
    return JsonParser(text, nullptr).document();
}

JsonValue parseJson(std::string_view text, const ItemTaker& takeItem) {
    return JsonParser(text, &takeItem).document();
}

}  // namespace zel
