/*
 * Builds JSON by appending to one string as the calls arrive. A stack with one flag per open
 * container tells whether that container is still empty, which decides the comma before an entry
 * and the line break before a closing bracket; the depth of the stack sets the indentation. Keys
 * and values share the same separator step, and a key suppresses it once so that its value stays
 * on the same line. Each end call must match an open begin call.
 */
#include "headless/json_writer.h"

#include <cstdio>

#include "headless/report_numbers.h"

namespace zel {
namespace {

void newLine(JsonWriter& w) {
    w.text += '\n';
    w.text.append(2 * w.emptyContainers.size(), ' ');
}

// Separates a value (or a key) from the one before it in its container.
void startValue(JsonWriter& w) {
    if (w.afterKey) {
        w.afterKey = false;
        return;
    }
    if (!w.emptyContainers.empty()) {
        if (!w.emptyContainers.back()) {
            w.text += ',';
        }
        w.emptyContainers.back() = false;
        newLine(w);
    }
}

void open(JsonWriter& w, char bracket) {
    startValue(w);
    w.text += bracket;
    w.emptyContainers.push_back(true);
}

void close(JsonWriter& w, char bracket) {
    // The flag is popped before the line break so that the bracket lines up with the line that
    // opened the container. An empty container closes at once, as {} or [].
    const bool empty = w.emptyContainers.back();
    w.emptyContainers.pop_back();
    if (!empty) {
        newLine(w);
    }
    w.text += bracket;
    if (w.emptyContainers.empty()) {
        w.text += '\n';
    }
}

}  // namespace

std::string jsonString(std::string_view value) {
    std::string quoted = "\"";
    for (const char ch : value) {
        // As a signed char, a UTF-8 byte of 0x80 or more would be negative and fall below 0x20. As
        // unsigned it passes through unchanged.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            quoted += '\\';
            quoted += ch;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += ch;
        }
    }
    quoted += '"';
    return quoted;
}

void JsonWriter::beginObject() {
    open(*this, '{');
}

void JsonWriter::endObject() {
    close(*this, '}');
}

void JsonWriter::beginArray() {
    open(*this, '[');
}

void JsonWriter::endArray() {
    close(*this, ']');
}

void JsonWriter::key(std::string_view name) {
    startValue(*this);
    text += jsonString(name);
    text += ": ";
    afterKey = true;
}

void JsonWriter::number(double value) {
    startValue(*this);
    text += exactNumber(value);
}

void JsonWriter::integer(std::int64_t value) {
    startValue(*this);
    text += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
    startValue(*this);
    text += value ? "true" : "false";
}

void JsonWriter::string(std::string_view value) {
    startValue(*this);
    text += jsonString(value);
}

void JsonWriter::null() {
    startValue(*this);
    text += "null";
}

}  // namespace zel
