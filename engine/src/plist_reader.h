// Internal to the engine: a reader for XML property lists (the atlas
// descriptions of sprite sheets).
//
// Supports dict, array, string, integer, real, true, false; date and data
// are kept as their text. Bad XML or an unexpected element gives an error
// text, never an exception.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace plist {

struct Value {
    enum class Type { NONE, STRING, INTEGER, REAL, BOOLEAN, DICT, ARRAY };
    Type type = Type::NONE;
    std::string text;   // string, date, data; the literal of numbers
    double number = 0;  // integer, real, boolean (0 or 1)
    std::map<std::string, Value> dict;
    std::vector<Value> array;

    bool isDict() const { return type == Type::DICT; }
    // Member of a dict, or null.
    const Value* find(const std::string& key) const;
    // Text of a string (or a number's literal); `fallback` otherwise.
    std::string asString(const std::string& fallback = "") const;
    double asNumber(double fallback = 0) const;
    bool asBool(bool fallback = false) const;
};

// Parses a whole property list; false with `error` set on failure.
bool parse(const std::string& xml, Value& root, std::string& error);

}  // namespace plist
}  // namespace engine
