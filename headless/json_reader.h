#pragma once
// A small JSON reader for the files the headless commands take: the whole text into a tree of
// values. Numbers are read as the nearest double, so that the writer's 17 digits read back
// as the very value written.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct JsonMember;

struct JsonValue {
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> items;     // an array's elements
    std::vector<JsonMember> members;  // an object's, in file order

    // The member of that name of an object, or nullptr.
    const JsonValue* member(std::string_view name) const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// The reason a text is not JSON, with the line it was found on.
struct JsonError {
    std::string message;
};

// Throws JsonError. Nesting deeper than a few dozen levels is refused rather than followed, and
// so is a text of more values than one for every eight bytes (and a thousand more), or more
// than 131 072: the tree's memory stays within a few times the size of a large text.
JsonValue parseJson(std::string_view text);

// The same, but when the document is an array its items are handed to `takeItem` one by one as
// each is read, and not kept (the array returned is empty): the caller stops the reading at a
// bad item by throwing.
JsonValue parseJson(std::string_view text, const std::function<void(JsonValue&&)>& takeItem);

}  // namespace zel
