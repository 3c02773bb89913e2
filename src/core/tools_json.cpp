// JSON texts read without letting jsoncpp throw.
#include "core/tools_json.h"

#include <json/reader.h>

#include <exception>
#include <memory>

bool parse_json_text(const std::string& text, Json::Value& out) {
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const std::exception&) {
        // jsoncpp throws for a document nested beyond its stack limit.
        return false;
    }
}
