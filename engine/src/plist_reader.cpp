/*
 * Turns the text of an XML property list into a tree of Value objects. parse() lets rapidxml build
 * nodes over a copy of the text, finds the first element inside <plist> and hands it to
 * readValue(), which calls itself for the members of a dict or array. The tree holds its own
 * strings, so nothing in it points into that copy. A failure travels up the recursion as false
 * with one message in error, and root may then hold the part read so far.
 */
#include "plist_reader.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace plist {
namespace {

// Property lists nest a few levels; this bounds a hostile file's recursion.
constexpr int kMaxDepth = 64;

std::string nodeText(const rapidxml::xml_node<>* node) {
    return std::string(node->value(), node->value_size());
}

bool named(const rapidxml::xml_node<>* node, const char* name) {
    // The lengths are compared first, so memcmp() stays inside both names and "dictionary" does
    // not pass for "dict".
    return node->name_size() == std::strlen(name) &&
           std::memcmp(node->name(), name, node->name_size()) == 0;
}

bool readValue(const rapidxml::xml_node<>* node, Value& out, std::string& error, int depth) {
    // The top value is read at depth 0, so 65 levels pass and the next one is refused before its
    // children are looked at.
    if (depth > kMaxDepth) {
        error = "property list nested too deeply";
        return false;
    }
    if (named(node, "dict")) {
        out.type = Value::Type::DICT;
        for (auto* child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element) continue;
            if (!named(child, "key")) {
                error = "dict holds <" + std::string(child->name(), child->name_size()) +
                        "> where a <key> belongs";
                return false;
            }
            std::string key = nodeText(child);
            auto* valueNode = child->next_sibling();
            // Text or other non-element nodes between a key and its value are passed over.
            while (valueNode && valueNode->type() != rapidxml::node_element) {
                valueNode = valueNode->next_sibling();
            }
            if (!valueNode) {
                error = "key \"" + key + "\" has no value";
                return false;
            }
            Value value;
            if (!readValue(valueNode, value, error, depth + 1)) return false;
            // A key met twice keeps the later value.
            out.dict[key] = std::move(value);
            // Continues from the value, so that the loop's own step lands on the next key.
            child = valueNode;
        }
        return true;
    }
    if (named(node, "array")) {
        out.type = Value::Type::ARRAY;
        for (auto* child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element) continue;
            Value value;
            if (!readValue(child, value, error, depth + 1)) return false;
            out.array.push_back(std::move(value));
        }
        return true;
    }
    if (named(node, "string") || named(node, "date") || named(node, "data")) {
        out.type = Value::Type::STRING;
        out.text = nodeText(node);
        return true;
    }
    if (named(node, "integer") || named(node, "real")) {
        out.type = named(node, "integer") ? Value::Type::INTEGER : Value::Type::REAL;
        out.text = nodeText(node);
        char* end = nullptr;
        // strtod() stops at the first character that does not fit: "12px" reads as 12, while an
        // empty text moves nothing and fails below.
        out.number = std::strtod(out.text.c_str(), &end);
        if (end == out.text.c_str()) {
            error = "not a number: \"" + out.text + "\"";
            return false;
        }
        return true;
    }
    if (named(node, "true") || named(node, "false")) {
        out.type = Value::Type::BOOLEAN;
        out.number = named(node, "true") ? 1 : 0;
        return true;
    }
    error = "unknown element <" + std::string(node->name(), node->name_size()) + ">";
    return false;
}

}  // namespace

const Value* Value::find(const std::string& key) const {
    auto it = dict.find(key);
    // The pointer leads into this Value's own map. A value that is no dict has an empty map after
    // readValue(), so it gives null too.
    return it == dict.end() ? nullptr : &it->second;
}

std::string Value::asString(const std::string& fallback) const {
    // A boolean is read without a text, so it gives the fallback here.
    if (type == Type::STRING || type == Type::INTEGER || type == Type::REAL) return text;
    return fallback;
}

double Value::asNumber(double fallback) const {
    if (type == Type::INTEGER || type == Type::REAL || type == Type::BOOLEAN) return number;
    if (type == Type::STRING) {
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (end != text.c_str()) return v;
    }
    return fallback;
}

bool Value::asBool(bool fallback) const {
    if (type == Type::BOOLEAN || type == Type::INTEGER || type == Type::REAL) return number != 0;
    // A string other than these three gives false, not the fallback: "yes" and "2" are both false.
    if (type == Type::STRING) return text == "true" || text == "YES" || text == "1";
    return fallback;
}

bool parse(const std::string& xml, Value& root, std::string& error) {
    root = Value();
    // rapidxml writes into the text it parses and needs a closing null, hence a private copy.
    // Declared before doc, it outlives the nodes that point into it.
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> doc;
    try {
        doc.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        error = std::string("bad XML: ") + e.what();
        return false;
    }
    const rapidxml::xml_node<>* top = doc.first_node("plist");
    if (top == nullptr) {
        error = "no <plist> element";
        return false;
    }
    const rapidxml::xml_node<>* first = top->first_node();
    while (first && first->type() != rapidxml::node_element) first = first->next_sibling();
    if (first == nullptr) {
        error = "empty property list";
        return false;
    }
    return readValue(first, root, error, 0);
}

}  // namespace plist
}  // namespace engine
