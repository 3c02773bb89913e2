/*
 * Turns configuration bytes into a jsoncpp tree and reads typed values out of it. parse_object
 * comes first and gives a root that is certain to be an object; the readers then look up their key
 * through member and fall back to 0, false, an empty text or an empty list when it is absent or of
 * an unsuitable type. The integer readers share to_int and its rules for range and truncation.
 * Nothing is kept between calls.
 */
#include "net/lobby_config_json.h"

#include <json/reader.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

#include "core/class_tools.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace lobby_config {
namespace doc {

namespace {

// Nesting deeper than this is not configuration; jsoncpp's own limit would
// throw, this one makes the reader fail cleanly first.
constexpr int kMaxNesting = 256;

// Converting a double outside the int32 range is undefined behaviour, so callers test here before
// they cast. Both limits are exact as doubles, and NaN fails the comparisons.
bool fits_int32(double value) {
    return value >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
           value <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

}  // namespace

bool parse_object(const char* data, size_t size, Json::Value& root) {
    if (data == nullptr || size == 0) {
        engine::logWithPrefix("configuration document not read: it is empty");
        return false;
    }
    try {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        builder["collectComments"] = false;
        builder["stackLimit"] = kMaxNesting;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value parsed;
        std::string errors;
        if (!reader->parse(data, data + size, &parsed, &errors)) {
            // One line: the reader's positions and reasons.
            for (char& c : errors) {
                if (c == '\n') c = ' ';
            }
            engine::logWithPrefix("configuration document not read: %s", errors.c_str());
            return false;
        }
        if (!parsed.isObject()) {
            engine::logWithPrefix("configuration document not read: its root is not an object");
            return false;
        }
        // root changes only here, after every check has passed, so a failed parse leaves the
        // caller's value as it was.
        root.swap(parsed);
        return true;
    } catch (const std::exception&) {
        // jsoncpp reports a document nested beyond its stack limit by throwing.
        engine::logWithPrefix("configuration document not read: nested too deeply");
        return false;
    }
}

bool read_zip_entry(const std::string& archive, const std::string& entry, std::string& out) {
    size_t size = 0;
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getFileDataFromZip(archive, entry, &size);
    if (bytes.empty()) {
        engine::logWithPrefix("configuration %s: no entry %s (or the archive is missing)", archive.c_str(),
                              entry.c_str());
        return false;
    }
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

const Json::Value* member(const Json::Value& value, const char* key) {
    if (!value.isObject()) return nullptr;
    // find accepts only an object or null, hence the test above. The pointer leads into value's
    // own tree and lasts only as long as that tree is unchanged.
    return value.find(key, key + std::strlen(key));
}

// A member written as an explicit null counts as present.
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
    // isInt has already taken whole doubles such as 5.0. What remains is cut toward zero: 2.9
    // gives 2 and -2.9 gives -2, while a whole 3000000000 is refused.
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
    // A stored 0 and an unreadable member look the same to the caller; has_member tells whether
    // the key exists.
    if (v == nullptr || !to_int(*v, out)) return 0;
    return out;
}

uint32_t read_uint(const Json::Value& object, const char* key) {
    const Json::Value* v = member(object, key);
    if (v == nullptr) return 0;
    if (v->isUInt()) return v->asUInt();
    int32_t signed_value = 0;
    // Negative numbers wrap: -1 becomes 4294967295. The branch below serves fractions above the
    // int32 range, so 3000000000.5 gives 3000000000.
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
    // isDouble holds for integers too, so any nonzero number is true; a text such as "true" gives
    // false.
    if (v->isDouble()) return v->asDouble() != 0.0;
    return false;
}

std::string read_text(const Json::Value& object, const char* key) {
    const Json::Value* v = member(object, key);
    if (v == nullptr) return std::string();
    if (v->isString()) {
        const char* begin = nullptr;
        const char* end = nullptr;
        // Built from both ends, so a zero byte inside the text does not cut it short.
        if (v->getString(&begin, &end) && begin != nullptr) return std::string(begin, end);
        return std::string();
    }
    if (v->isInt64()) return std::to_string(v->asInt64());
    // Reached only by whole numbers above the int64 maximum; fractions and booleans end as an
    // empty text.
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
        // Booleans are refused here although to_int would take them. Skipped elements leave no
        // gap: [3, true, "4", 5.9] gives 3 and 5, so positions may differ from the document's.
        if (!element.isBool() && to_int(element, value)) out.push_back(value);
    }
    return out;
}

}  // namespace doc
}  // namespace lobby_config
