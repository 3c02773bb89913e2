// Small payload objects: a reference-counted text (String) for messages on
// the notification centre and the bus, and a plain variant (Value) with lists
// and maps of itself.
//
// Thread safety: String like every Ref (main thread); Value is a plain value.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"

namespace engine {

class String : public Ref {
public:
    static String* create(const std::string& text);
    // Formats like printf; a text longer than the limit is cut.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    void setString(const std::string& text) { text_ = text; }
    size_t length() const { return text_.size(); }
    bool isEqual(const String* other) const { return other && other->text_ == text_; }

    // Leading number of the text; 0 when there is none.
    int intValue() const;
    double doubleValue() const;
    bool boolValue() const;

private:
    String() = default;
    std::string text_;
};

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, INTEGER, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(int v);
    explicit Value(double v);
    explicit Value(float v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(const ValueMap& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    // Conversions between the scalar kinds; lists and maps give 0 / "".
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // Empty when the value is not of that kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value Null;

private:
    void reset();
    void copyFrom(const Value& other);

    Type type_ = Type::NONE;
    int int_ = 0;
    double double_ = 0.0;
    bool bool_ = false;
    std::string string_;
    ValueVector* vector_ = nullptr;
    ValueMap* map_ = nullptr;
};

}  // namespace engine
