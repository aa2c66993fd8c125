#pragma once
// A small JSON writer: objects and arrays indented by two blanks, numbers with 17 significant
// digits, strings escaped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct JsonWriter {
    std::string text;
    std::vector<bool> emptyContainers;  // one per open object or array
    bool afterKey = false;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void number(double value);
    void integer(std::int64_t value);
    void boolean(bool value);
    void string(std::string_view value);
    void null();
};

// The value escaped and quoted.
std::string jsonString(std::string_view value);

}  // namespace zel
