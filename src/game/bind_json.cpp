// Records of the script API in the JSON library's indented form with their
// members in a given order (see bind_support.h).
//
// The layout is the library's own (its styled stream writer with an
// indentation of three blanks): objects one member a line as
// "name" : value, arrays one element a line, the opening brace or bracket
// of an object or array that is a member's value on a line of its own,
// empty ones as {} and []. Scalars are written by the library itself, so numbers and escapes
// come out exactly as there.
#include "game/bind_support.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace hall_bind {
namespace {

constexpr const char kIndent[] = "   ";

class ordered_writer {
public:
    ordered_writer(const std::vector<const char*>& order, bool raw_utf8) : raw_utf8_(raw_utf8) {
        for (size_t i = 0; i < order.size(); ++i) rank_.emplace(order[i], static_cast<int>(i));
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        if (raw_utf8_) builder["emitUTF8"] = true;
        scalar_builder_ = builder;
    }

    std::string write(const Json::Value& value) {
        out_.clear();
        indent_.clear();
        indented_ = true;
        write_value(value);
        return out_;
    }

private:
    std::string scalar(const Json::Value& value) const { return Json::writeString(scalar_builder_, value); }

    void write_indent() { out_ += "\n" + indent_; }
    void write_with_indent(const std::string& text) {
        if (!indented_) write_indent();
        out_ += text;
        indented_ = false;
    }

    // The members in their rank; names without a rank after them, in the
    // library's own order.
    std::vector<std::string> ordered_names(const Json::Value& object) const {
        std::vector<std::string> names = object.getMemberNames();
        std::stable_sort(names.begin(), names.end(), [this](const std::string& a, const std::string& b) {
            return rank(a) < rank(b);
        });
        return names;
    }
    int rank(const std::string& name) const {
        const auto found = rank_.find(name);
        return found == rank_.end() ? static_cast<int>(rank_.size()) : found->second;
    }

    void write_value(const Json::Value& value) {
        if (value.isObject()) {
            write_object(value);
        } else if (value.isArray()) {
            write_array(value);
        } else {
            out_ += scalar(value);
        }
    }

    void write_object(const Json::Value& value) {
        const std::vector<std::string> names = ordered_names(value);
        if (names.empty()) {
            out_ += "{}";
            return;
        }
        write_with_indent("{");
        const std::string outer = indent_;
        indent_ += kIndent;
        for (size_t i = 0; i < names.size(); ++i) {
            write_with_indent(scalar(Json::Value(names[i])));
            out_ += " : ";
            write_value(value[names[i]]);
            if (i + 1 < names.size()) out_ += ",";
        }
        indent_ = outer;
        write_with_indent("}");
    }

    void write_array(const Json::Value& value) {
        const Json::ArrayIndex size = value.size();
        if (size == 0) {
            out_ += "[]";
            return;
        }
        write_with_indent("[");
        const std::string outer = indent_;
        indent_ += kIndent;
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            if (!indented_) write_indent();
            indented_ = true;
            write_value(value[i]);
            indented_ = false;
            if (i + 1 < size) out_ += ",";
        }
        indent_ = outer;
        write_with_indent("]");
    }

    bool raw_utf8_;
    std::map<std::string, int> rank_;
    Json::StreamWriterBuilder scalar_builder_;
    std::string out_;
    std::string indent_;
    bool indented_ = true;
};

}  // namespace

std::string styled(const Json::Value& value, const std::vector<const char*>& order) {
    return ordered_writer(order, false).write(value) + "\n";
}

std::string raw_styled(const Json::Value& value, const std::vector<const char*>& order) {
    return ordered_writer(order, true).write(value) + "\n";
}

}  // namespace hall_bind
