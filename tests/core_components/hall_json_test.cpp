// The one JSON module: refusals keep their reason, the writers' exact forms,
// and typed member reads where a member of the wrong type reads as absent.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "core/hall_json.h"
#include "kit/log_capture.h"

namespace {

TEST(hall_json, RefusedTextsGiveTheirReasonAndLeaveTheValue) {
    struct row {
        std::string text;
        std::string reason_part;
    };
    const row rows[] = {
        {"{\"a\":", "Line 1"},
        {std::string(300, '[') + std::string(300, ']'), "nested too deeply"},
        {"", "Line 1"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text.substr(0, 20));
        Json::Value out("kept");
        std::string reason;
        EXPECT_FALSE(hall_json::parse(r.text, out, &reason));
        EXPECT_NE(reason.find(r.reason_part), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos);
        EXPECT_EQ(out.asString(), "kept");
    }
    Json::Value out;
    EXPECT_TRUE(hall_json::parse("// a comment\n{\"a\": [1, 2]}", out));
    EXPECT_EQ(out["a"][1].asInt(), 2);
}

TEST(hall_json, ObjectDocumentsLogOneLineWhyTheyAreRefused) {
    testkit::log_capture log;
    Json::Value root("kept");
    const std::string array = "[1]";
    EXPECT_FALSE(hall_json::parse_object(array.data(), array.size(), root, "test document"));
    EXPECT_FALSE(hall_json::parse_object(nullptr, 0, root, "test document"));
    EXPECT_EQ(root.asString(), "kept");
    EXPECT_TRUE(log.contains("test document not read: its root is not an object")) << log.joined();
    EXPECT_TRUE(log.contains("test document not read: it is empty")) << log.joined();
}

TEST(hall_json, CompactAndStyledForms) {
    Json::Value v(Json::objectValue);
    v["b"] = Json::Value(Json::arrayValue);
    v["b"].append(1);
    v["n"] = "\xe9\x87\x91";  // 金
    EXPECT_EQ(hall_json::write_compact(v), "{\"b\":[1],\"n\":\"\\u91d1\"}");
    EXPECT_EQ(hall_json::write_compact(v, true), "{\"b\":[1],\"n\":\"\xe9\x87\x91\"}");
    EXPECT_EQ(hall_json::write_styled(v, "  "), "{\n  \"b\" : \n  [\n    1\n  ],\n  \"n\" : \"\\u91d1\"\n}");
}

TEST(hall_json, MembersOfTheWrongTypeReadAsAbsent) {
    Json::Value o;
    ASSERT_TRUE(hall_json::parse(
        "{\"i\": 7, \"r\": -2.9, \"t\": true, \"s\": \"x\", \"big\": 1e12, \"neg\": -1, \"a\": [1, \"2\", 3.5, false]}", o));
    EXPECT_EQ(hall_json::read_int(o, "i"), 7);
    EXPECT_EQ(hall_json::read_int(o, "r"), -2);  // truncated toward zero
    EXPECT_EQ(hall_json::read_int(o, "t"), 1);
    EXPECT_EQ(hall_json::read_int(o, "s"), 0);
    EXPECT_EQ(hall_json::read_int(o, "big"), 0);  // out of range
    EXPECT_EQ(hall_json::read_uint(o, "neg"), 0xffffffffu);
    EXPECT_EQ(hall_json::read_text(o, "i"), "7");
    EXPECT_EQ(hall_json::read_text(o, "a"), "");
    EXPECT_FALSE(hall_json::read_bool(o, "s"));
    EXPECT_EQ(hall_json::read_int_list(o, "a"), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(hall_json::read_int(Json::Value(5), "i"), 0);  // not an object
    int visits = 0;
    hall_json::for_each_object(o, "a", [&](const Json::Value&) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace
