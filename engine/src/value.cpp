/*
 * Implements a text object and Value, a tagged holder for nothing, an integer, a double, a
 * boolean, a string, a vector or a map. type_ says which field counts, and the accessors switch on
 * it to convert, giving zero, false or empty where no conversion exists. Vectors and maps sit on
 * the heap with one owning Value: a copy clones them through copyFrom(), a move takes over the
 * pointers, and reset() frees them.
 */
#include "engine/value.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace engine {

namespace {
constexpr size_t kMaxFormattedLength = 64 * 1024;
}

String* String::create(const std::string& text) {
    auto* s = new String();
    s->text_ = text;
    s->autorelease();
    return s;
}

// Formats in up to two passes. vsnprintf returns the length the whole text needs, so a result of
// 300 fails the 256 test and is formatted again into 301 bytes, while 255 still fits beside its
// terminator. A null format gives an empty string.
String* String::createWithFormat(const char* format, ...) {
    if (!format) {
        return create(std::string());
    }
    std::vector<char> buffer(256);
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so the second pass needs a copy taken beforehand.
    va_copy(copy, args);
    int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) >= buffer.size()) {
        // The cap cuts longer text to 65536 characters; the extra byte holds the terminator.
        buffer.resize(std::min(static_cast<size_t>(n) + 1, kMaxFormattedLength + 1));
        std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    }
    va_end(copy);
    return create(n < 0 ? std::string() : std::string(buffer.data()));
}

int String::intValue() const { return static_cast<int>(std::strtol(text_.c_str(), nullptr, 10)); }
double String::doubleValue() const { return std::strtod(text_.c_str(), nullptr); }
bool String::boolValue() const {
    // The comparison is exact, so "False" is true. Here "no" is false, whereas Value::asBool()
    // takes it as true.
    return !text_.empty() && text_ != "0" && text_ != "false" && text_ != "no";
}

const Value Value::Null;

Value::Value(int v) : type_(Type::INTEGER), int_(v) {}
Value::Value(double v) : type_(Type::DOUBLE), double_(v) {}
Value::Value(float v) : type_(Type::DOUBLE), double_(v) {}
Value::Value(bool v) : type_(Type::BOOLEAN), bool_(v) {}
// A null pointer becomes an empty string. Without this overload a literal would choose the bool
// constructor, because pointer to bool ranks above a conversion to std::string.
Value::Value(const char* v) : type_(Type::STRING), string_(v ? v : "") {}
Value::Value(const std::string& v) : type_(Type::STRING), string_(v) {}
Value::Value(const ValueVector& v) : type_(Type::VECTOR), vector_(new ValueVector(v)) {}
Value::Value(const ValueMap& v) : type_(Type::MAP), map_(new ValueMap(v)) {}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept
    : type_(other.type_), int_(other.int_), double_(other.double_), bool_(other.bool_),
      string_(std::move(other.string_)), vector_(other.vector_), map_(other.map_) {
    other.vector_ = nullptr;
    other.map_ = nullptr;
    other.type_ = Type::NONE;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        reset();
        copyFrom(other);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        reset();
        type_ = other.type_;
        int_ = other.int_;
        double_ = other.double_;
        bool_ = other.bool_;
        string_ = std::move(other.string_);
        vector_ = other.vector_;
        map_ = other.map_;
        other.vector_ = nullptr;
        other.map_ = nullptr;
        other.type_ = Type::NONE;
    }
    return *this;
}

Value::~Value() { reset(); }

void Value::reset() {
    delete vector_;
    delete map_;
    vector_ = nullptr;
    map_ = nullptr;
    string_.clear();
    type_ = Type::NONE;
}

// Overwrites the pointers without freeing them, so the target must be new or just reset. Cloning a
// container copies its Values in turn, so nested containers are cloned too.
void Value::copyFrom(const Value& other) {
    type_ = other.type_;
    int_ = other.int_;
    double_ = other.double_;
    bool_ = other.bool_;
    string_ = other.string_;
    vector_ = other.vector_ ? new ValueVector(*other.vector_) : nullptr;
    map_ = other.map_ ? new ValueMap(*other.map_) : nullptr;
}

int Value::asInt() const {
    switch (type_) {
        case Type::INTEGER: return int_;
        case Type::DOUBLE: return static_cast<int>(double_);
        case Type::BOOLEAN: return bool_ ? 1 : 0;
        case Type::STRING: return static_cast<int>(std::strtol(string_.c_str(), nullptr, 10));
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::INTEGER: return int_;
        case Type::DOUBLE: return double_;
        case Type::BOOLEAN: return bool_ ? 1.0 : 0.0;
        case Type::STRING: return std::strtod(string_.c_str(), nullptr);
        default: return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (type_) {
        case Type::INTEGER: return int_ != 0;
        case Type::DOUBLE: return double_ != 0.0;
        case Type::BOOLEAN: return bool_;
        case Type::STRING: return !string_.empty() && string_ != "0" && string_ != "false";
        default: return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::INTEGER: return std::to_string(int_);
        case Type::DOUBLE: {
            std::ostringstream out;
            // The stream's default precision keeps six significant digits: 3.14159265 gives
            // 3.14159.
            out << double_;
            return out.str();
        }
        case Type::BOOLEAN: return bool_ ? "true" : "false";
        case Type::STRING: return string_;
        default: return std::string();
    }
}

// Other types share one empty vector; otherwise the reference points into this Value and ends with
// its next assignment or destruction.
const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    return vector_ ? *vector_ : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return map_ ? *map_ : empty;
}

// No conversion takes place: an integer 1 and a double 1.0 differ. Containers compare through this
// operator element by element.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) {
        return false;
    }
    switch (type_) {
        case Type::NONE: return true;
        case Type::INTEGER: return int_ == other.int_;
        case Type::DOUBLE: return double_ == other.double_;
        case Type::BOOLEAN: return bool_ == other.bool_;
        case Type::STRING: return string_ == other.string_;
        case Type::VECTOR: return asValueVector() == other.asValueVector();
        case Type::MAP: return asValueMap() == other.asValueMap();
    }
    return false;
}

}  // namespace engine
