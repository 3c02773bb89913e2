// The base values of the rule scripts: identity, user values and words,
// calendar values of the server time, the prop members by id range, and a
// rule that tests them as plain globals.
#include <json/reader.h>
#include <json/value.h>

#include <memory>

#include "config_test_support.h"
#include "engine/clock.h"
#include "engine/script_engine.h"

using config_test::config_fixture;

namespace {

// EXPECT_TRUE records a parse error without stopping the test, so the caller still gets a value.
// Callers keep the result const: indexing then adds no member, and an absent name reads as null,
// which converts to 0.
Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

// Writes into the process-wide state under the given id, so a second call with the same id
// replaces the first. The base fixture's clear_records empties prop_map before and after each
// test.
void add_prop(uint32_t id, int64_t value, int64_t end_time) {
    struct_prop_info p;
    p.id = id;
    p.value = value;
    p.end_time = end_time;
    get_share_global_data()->prop_map[id] = p;
}

// Adds what clear_records does not reset: the user data, the version override, the server time and
// the script engine.
class base_values_fixture : public config_fixture {
protected:
    void SetUp() override {
        config_fixture::SetUp();
        g()->self_user_data = struct_global_user_data();
        // The server clock equal to the device clock.
        g()->set_server_time(static_cast<int32_t>(engine::Clock::instance().epochSeconds()));
    }
    // Undoes this fixture's own state first and leaves the records and the folder to the base
    // class last. beta_version is put back to 0 here and not in SetUp, so a test that sets it
    // relies on this step.
    void TearDown() override {
        g()->beta_version = 0;
        g()->self_user_data = struct_global_user_data();
        g()->set_server_time(static_cast<int32_t>(engine::Clock::instance().epochSeconds()));
        engine::ScriptEngineManager::getInstance()->removeScriptEngine();
        config_fixture::TearDown();
    }
};

}  // namespace

TEST_F(base_values_fixture, BeforeLoginOnlyIdentityAndTime) {
    const std::string text = g()->get_base_lua_data();
    EXPECT_NE(text.find("\n"), std::string::npos);  // one member per line
    const Json::Value v = parse(text);
    // The values come from the build parameters the base SetUp loads: gameid 107 serves both
    // kindid and appid, channelid is 1 and version is 120.
    EXPECT_EQ(v["kindid"].asInt(), 107);
    EXPECT_EQ(v["appid"].asInt(), 107);
    EXPECT_EQ(v["areaid"].asInt(), 1);
    EXPECT_EQ(v["channel"].asInt(), 1);
    EXPECT_EQ(v["version"].asInt(), 120);
    EXPECT_EQ(v["userid"].asUInt(), 0u);
    EXPECT_EQ(v["gold"].asInt64(), 0);
    EXPECT_EQ(v["currtime"].asUInt(), static_cast<uint32_t>(g()->get_server_time()));
    // rfind with position 0 gives 0 only when the name starts with "prop_". With an empty prop_map
    // there must be no such member.
    for (const std::string& name : v.getMemberNames()) EXPECT_NE(name.rfind("prop_", 0), 0u) << name;
}

TEST_F(base_values_fixture, UserValuesWordsAndPropMembers) {
    g()->self_user_data.user_id = 10001;
    // The top bit is set, so this value must pass through as unsigned; as a signed 32-bit number
    // it would be negative.
    g()->self_user_data.user_right = 0x80000001u;
    g()->self_user_data.master_right = 4;
    g()->self_user_data.member = 3;
    g()->set_server_words(0xFFFFFFFFu, 0x20u, 0x200u, 0x8u);
    add_prop(1, 500, 0);
    add_prop(2, 60, 0);
    add_prop(8, 1000000, 0);
    add_prop(11, 3, 0);
    add_prop(13, 77, 0);
    add_prop(1007, 2, 0);
    // The ids sit at the edges of the ranges, and most value and end time pairs differ to show
    // which one is used. For example 101007 becomes prop_status_1007 (101007 - 100000) and carries
    // its end time 9000, not its value 1.
    add_prop(100000, 9, 9);
    add_prop(101007, 1, 9000);
    add_prop(200001, 4, 8000);
    add_prop(210001, 6, 5);
    add_prop(230000, 1, 1);

    const Json::Value v = parse(g()->get_base_lua_data());
    EXPECT_EQ(v["userid"].asUInt(), 10001u);
    EXPECT_EQ(v["right"].asUInt(), 0x80000001u);
    EXPECT_EQ(v["master_right"].asUInt(), 4u);
    EXPECT_EQ(v["viplevel"].asUInt(), 3u);
    EXPECT_EQ(v["gold"].asInt64(), 500);
    EXPECT_EQ(v["ingot"].asInt64(), 60);
    EXPECT_EQ(v["bank"].asInt64(), 1000000);
    EXPECT_EQ(v["paycount"].asInt64(), 3);
    EXPECT_EQ(v["experience"].asInt64(), 77);
    // The server word has all bits set, so masking it with the local word leaves the local word.
    // The two module words are expected just as the server sent them.
    EXPECT_EQ(v["auth_mask"].asUInt(), g()->get_local_module_auth_word());
    EXPECT_EQ(v["module_mask"].asUInt(), 0x20u);
    EXPECT_EQ(v["module2_mask"].asUInt(), 0x200u);
    EXPECT_EQ(v["payment_mask"].asUInt(), 0x8u & g()->get_local_module_payment_word());

    EXPECT_EQ(v["prop_1"].asInt64(), 500);
    EXPECT_EQ(v["prop_1007"].asInt64(), 2);
    EXPECT_EQ(v["prop_status_1007"].asInt64(), 9000);
    EXPECT_EQ(v["prop_200001"].asInt64(), 4);  // a group value, not its end time
    EXPECT_EQ(v["prop_status_210001"].asInt64(), 5);
    EXPECT_FALSE(v.isMember("prop_100000"));
    EXPECT_FALSE(v.isMember("prop_status_0"));
    EXPECT_FALSE(v.isMember("prop_230000"));
    EXPECT_FALSE(v.isMember("prop_status_230000"));

    // A rule tests them as plain globals.
    EXPECT_TRUE(class_tools::get_rule_value_bool(
        "result = gold >= 500 and prop_status_1007 == 9000 and kindid == 107", "result", g()->get_base_lua_data()));
}

TEST_F(base_values_fixture, CalendarOfTheServerTime) {
    // Sunday 2026-01-04 12:00 UTC: a Sunday in every time zone within 11 hours of UTC.
    g()->set_server_time(1767528000);
    const Json::Value v = parse(g()->get_base_lua_data());
    // Sunday counts as 7, not as the 0 of the C library's tm_wday; the month starts at 1 and the
    // year is written in full.
    EXPECT_EQ(v["week"].asInt(), 7);
    EXPECT_EQ(v["year"].asInt(), 2026);
    EXPECT_EQ(v["month"].asInt(), 1);
    EXPECT_EQ(v["day"].asInt(), 4);
    EXPECT_EQ(v["currtime"].asUInt(), 1767528000u);
}

TEST_F(base_values_fixture, VersionIsTheTestersOverrideWhenSet) {
    struct version_case {
        int32_t override_version;
        int expected;
    };
    // 0 means no override and leaves the build's 120. Other values replace it, -1 included, so the
    // test for an override is "not zero" rather than "greater than zero".
    const version_case cases[] = {{0, 120}, {135, 135}, {-1, -1}};
    for (const version_case& c : cases) {
        SCOPED_TRACE(c.override_version);
        g()->beta_version = c.override_version;
        EXPECT_EQ(parse(g()->get_base_lua_data())["version"].asInt(), c.expected);
    }
}
