#include "core/hall_json.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

#include "core/class_tools.h"
#include "engine/log.h"

namespace hall_json {

namespace {

bool fits_int32(double value) {
    return value >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
           value <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

bool parse(const char* data, size_t size, Json::Value& out, std::string* reason) {
    if (data == nullptr) data = "";
    try {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        builder["collectComments"] = false;
        builder["stackLimit"] = kMaxNesting;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value parsed;
        std::string errors;
        if (!reader->parse(data, data + size, &parsed, &errors)) {
            if (reason != nullptr) *reason = one_line(errors);
            return false;
        }
        out.swap(parsed);
        return true;
    } catch (const std::exception&) {
        // jsoncpp reports a document nested beyond its stack limit by throwing.
        if (reason != nullptr) *reason = "nested too deeply";
        return false;
    }
}

bool parse(const std::string& text, Json::Value& out, std::string* reason) {
    return parse(text.data(), text.size(), out, reason);
}

bool parse_object(const char* data, size_t size, Json::Value& root, const char* what) {
    if (data == nullptr || size == 0) {
        engine::logWithPrefix("%s not read: it is empty", what);
        return false;
    }
    Json::Value parsed;
    std::string reason;
    if (!parse(data, size, parsed, &reason)) {
        engine::logWithPrefix("%s not read: %s", what, reason.c_str());
        return false;
    }
    if (!parsed.isObject()) {
        engine::logWithPrefix("%s not read: its root is not an object", what);
        return false;
    }
    root.swap(parsed);
    return true;
}

std::string write_compact(const Json::Value& value, bool raw_utf8) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    if (raw_utf8) builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

std::string write_styled(const Json::Value& value, const char* indentation) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = indentation;
    return Json::writeString(builder, value);
}

const Json::Value* member(const Json::Value& value, const char* key) {
    if (!value.isObject()) return nullptr;
    return value.find(key, key + std::strlen(key));
}

bool has_member(const Json::Value& value, const char* key) { return member(value, key) != nullptr; }

bool to_int(const Json::Value& value, int32_t& out) {
    if (value.isBool()) {
        out = value.asBool() ? 1 : 0;
        return true;
    }
    if (value.isInt()) {
        out = value.asInt();
        return true;
    }
    if (value.isDouble() && !value.isIntegral()) {
        const double truncated = std::trunc(value.asDouble());
        if (!fits_int32(truncated)) return false;
        out = static_cast<int32_t>(truncated);
        return true;
    }
    return false;
}

int32_t read_int(const Json::Value& object, const char* key) {
    const Json::Value* v = member(object, key);
    int32_t out = 0;
    if (v == nullptr || !to_int(*v, out)) return 0;
    return out;
}

uint32_t read_uint(const Json::Value& object, const char* key) {
    const Json::Value* v = member(object, key);
    if (v == nullptr) return 0;
    if (v->isUInt()) return v->asUInt();
    int32_t signed_value = 0;
    if (to_int(*v, signed_value)) return static_cast<uint32_t>(signed_value);
    if (v->isDouble() && !v->isIntegral()) {
        const double truncated = std::trunc(v->asDouble());
        if (truncated >= 0 && truncated <= static_cast<double>(std::numeric_limits<uint32_t>::max())) {
            return static_cast<uint32_t>(truncated);
        }
    }
    return 0;
}

bool read_bool(const Json::Value& object, const char* key) {
    const Json::Value* v = member(object, key);
    if (v == nullptr) return false;
    if (v->isBool()) return v->asBool();
    if (v->isDouble()) return v->asDouble() != 0.0;
    return false;
}

std::string read_text(const Json::Value& object, const char* key) {
    const Json::Value* v = member(object, key);
    if (v == nullptr) return std::string();
    if (v->isString()) {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (v->getString(&begin, &end) && begin != nullptr) return std::string(begin, end);
        return std::string();
    }
    if (v->isInt64()) return std::to_string(v->asInt64());
    if (v->isUInt64()) return std::to_string(v->asUInt64());
    return std::string();
}

std::string read_gbk_text(const Json::Value& object, const char* key) {
    return class_tools::gbk2utf(read_text(object, key), true);
}

void for_each_object(const Json::Value& object, const char* key,
                     const std::function<void(const Json::Value&)>& visit) {
    const Json::Value* list = member(object, key);
    if (list == nullptr || !list->isArray()) return;
    for (const Json::Value& element : *list) {
        if (element.isObject()) visit(element);
    }
}

std::vector<int32_t> read_int_list(const Json::Value& object, const char* key) {
    std::vector<int32_t> out;
    const Json::Value* list = member(object, key);
    if (list == nullptr || !list->isArray()) return out;
    for (const Json::Value& element : *list) {
        int32_t value = 0;
        if (!element.isBool() && to_int(element, value)) out.push_back(value);
    }
    return out;
}

bool to_int64(const Json::Value& v, int64_t& out) {
    if (v.isInt64()) {
        out = v.asInt64();
        return true;
    }
    if (v.isUInt64()) {
        out = static_cast<int64_t>(v.asUInt64());
        return true;
    }
    if (v.isDouble()) {
        const double d = v.asDouble();
        if (d >= -9.2e18 && d <= 9.2e18) {
            out = static_cast<int64_t>(d);
            return true;
        }
    }
    return false;
}

}  // namespace hall_json

bool parse_json_text(const std::string& text, Json::Value& out) { return hall_json::parse(text, out); }
