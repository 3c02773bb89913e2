// The JSON records of the script API: the library's indented form, with the
// members in the order scripts read them (the JSON library alone would sort
// them by name).
#include <gtest/gtest.h>
#include <json/json.h>

#include <regex>
#include <string>
#include <vector>

#include "core/hall_json.h"
#include "game/bind_support.h"
#include "script_api_test_support.h"

namespace scripttest {
namespace {

// A failed parse is recorded with the text but does not stop the caller, which goes on with
// whatever the parser left in the value.
Json::Value json(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(hall_json::parse(text, v)) << text;
    return v;
}

// Without an order the writer is the library's styled writer, byte for byte.
TEST(RecordWriter, WithoutAnOrderItWritesAsTheLibrary) {
    // The documents cover bare scalars, escapes, empty containers, nesting and arrays of different
    // lengths. 9007199254740993 is 2^53 + 1, so it would lose its last digit if it passed through
    // a double. Eight nine-digit numbers and 25 short ones are long enough for the library to
    // break the array over several lines, while [1, 2, 3] stays on one.
    const char* documents[] = {
        "5",
        "\"text \\\" \\u00e9\"",
        "{}",
        "[]",
        R"({"b": 1, "a": -2.5, "c": true, "d": null, "e": 9007199254740993})",
        R"({"list": [1, 2, 3], "empty": [], "none": {}})",
        R"({"long": [100000001, 100000002, 100000003, 100000004, 100000005, 100000006, 100000007, 100000008]})",
        "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25]",
        R"([{"id": 2, "list": [3, 4]}, {"id": 5, "list": []}, {}])",
        R"({"inner": {"z": 1, "y": {"x": [true, false]}}, "arr": [[1], [], [{"k": "v"}]]})",
    };
    Json::StreamWriterBuilder builder;
    // Three spaces match the library's styled form; the builder's own default is a tab.
    builder["indentation"] = "   ";
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        const Json::Value value = json(document);
        // An empty order leaves the members as the library sorts them. writeString ends without a
        // line break and the styled form has one, hence the added "\n".
        EXPECT_EQ(hall_bind::styled(value, {}), Json::writeString(builder, value) + "\n");
    }
    // Raw texts keep their bytes as the library's UTF-8 form does.
    builder["emitUTF8"] = true;
    Json::Value gbk(Json::objectValue);
    // These bytes are not valid UTF-8, since 0xb6 cannot start a character. A writer that decoded
    // the text would change or escape them.
    gbk["name"] = std::string("\xb6\xb7\xb5\xd8\xd6\xf7");
    EXPECT_EQ(hall_bind::raw_styled(gbk, {}), Json::writeString(builder, gbk) + "\n");
}

// The library alone would write extra, id, value. With the order {"id", "value"} the listed
// members come first and the unlisted "extra" follows them. The second object has no "extra", and
// nothing is written in its place.
TEST(RecordWriter, MembersFollowTheOrderInEveryObject) {
    const Json::Value value = json(R"([{"value": 1, "id": 2, "extra": 0}, {"value": 3, "id": 4}])");
    EXPECT_EQ(hall_bind::styled(value, {"id", "value"}),
              "[\n   {\n      \"id\" : 2,\n      \"value\" : 1,\n      \"extra\" : 0\n   },\n"
              "   {\n      \"id\" : 4,\n      \"value\" : 3\n   }\n]\n");
}

// Checks member order on the text that Lua receives. Parsing that text would lose the order,
// because Json::Value keeps its members sorted by name.
class RecordOrderTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Comes after the base SetUp, which installs the recorder package and creates layout_.
        g()->start_script_engine(kRecorder, layout_, "");
    }
    // The member names of a record's first object, in the order written.
    static std::vector<std::string> names(const std::string& call) {
        const std::string text = eval(call);
        std::vector<std::string> out;
        // Matches a quoted name followed by " : ", the spacing of the indented form, so a text
        // value is not taken for a member.
        const std::regex member("\"([a-z_]+)\" : ");
        // A list repeats its members for every entry, so the text is cut at the first '}'. A
        // record holding a nested object would be cut too early. Without any '}', as in an error
        // message, the whole text is searched and normally yields no names.
        const size_t end = text.find('}');
        // Kept in a variable because the regex iterators point into it for the whole loop.
        const std::string first = text.substr(0, end);
        for (std::sregex_iterator it(first.begin(), first.end(), member), last; it != last; ++it) {
            out.push_back((*it)[1]);
        }
        return out;
    }
};

// Each list a call reads gets one entry, since an empty list has no first object to take names
// from. Only names are compared, so the values matter just as far as a lookup needs them, such as
// prop id 1020.
TEST_F(RecordOrderTest, RecordsKeepTheirMembersInOrder) {
    struct_prop_describe prop;
    prop.id = 1020;
    prop.name = "记牌器";
    g()->prop_describes[1020] = prop;
    struct_prop_info entry;
    entry.id = 1020;
    entry.value = 3;
    g()->prop_map[1020] = entry;
    struct_game_item item;
    item.id = 1;
    item.list = {101};
    g()->game_items = {item};
    struct_game_data game;
    game.id = 101;
    g()->game_list = {game};
    struct_product_data product;
    product.id = "p1";
    product.type = 1;
    g()->products = {product};

    using list = std::vector<std::string>;
    struct row {
        const char* call;
        list members;
    };
    const row rows[] = {
        {"get_room_data()",
         {"room_id", "room_name", "online_count", "address", "port", "game_id", "room_mode", "room_kind",
          "limit_mask", "min_score", "max_score", "min_gold", "max_gold", "min_charm", "max_charm", "rule",
          "game_genre", "table_count", "chair_count", "game_version"}},
        {"get_self_user_data()",
         {"face_id", "sex", "member", "user_id", "user_right", "master_right", "nickname", "gold", "exp", "pay",
          "praise", "charm", "vipexperience", "guidefailtimes"}},
        {"get_self_global_user_data()",
         {"user_id", "account", "nickname", "right", "gold", "ingot", "charm", "vipid", "logon_count", "pay_count",
          "exp", "face_id", "face_sex", "phone", "vipexperience"}},
        {"get_game_data()", {"game_id", "game_name"}},
        {"get_current_time()", {"year", "month", "day", "week", "hour", "minute", "second", "millisecond"}},
        {"get_level_data(100)", {"level", "level_name", "next_level_gold"}},
        {"get_prop_data_by_id(1020)", {"id", "type", "name", "caption", "can_sale", "can_use"}},
        {"get_user_prop_data()", {"id", "value", "starttime", "endtime"}},
        {"get_user_prop_data_by_id(1020)", {"propid", "value", "starttime", "endtime"}},
        {"get_game_list()", {"id", "list"}},
        {"get_game_list_data()", {"id", "name", "desc", "type"}},
        {"get_products()", {"id", "iid", "name", "desc", "price", "gain", "type"}},
    };
    // A mismatch does not end the loop, so every call is checked and the clearing below is still
    // reached.
    for (const row& r : rows) {
        SCOPED_TRACE(r.call);
        EXPECT_EQ(names(r.call), r.members);
    }
    // The entries sit in the hall's shared data and not in the fixture, so they are taken out by
    // hand. From the prop descriptions only the one added here goes.
    g()->prop_describes.erase(1020);
    g()->prop_map.clear();
    g()->game_items.clear();
    g()->game_list.clear();
    g()->products.clear();
}

}  // namespace
}  // namespace scripttest
