// "config.xml" build parameters, the base-information records and the
// identity getters.
#include <gtest/gtest.h>

#include <fstream>

#include "core/class_global_data.h"
#include "core/tools_platform_calls.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/lua_engine.h"
#include "engine/script_engine.h"
#include "services_test_support.h"

namespace {

// Owns one reference to a new object and gives it back at the end of the scope, also when a failed
// ASSERT leaves the test early. An implicit copy would share the pointer and release it twice, so
// it has to be passed by reference.
struct state_object {
    class_global_data* g = new class_global_data();
    ~state_object() { g->release(); }
    class_global_data* operator->() const { return g; }
};

// One text with the results expected after loading it. The rows are filled by position, so the
// order of the fields matters. An expected 0 or empty keyword means that the object still reports
// its default.
struct xml_case {
    const char* name;
    std::string text;
    bool parses;
    int app_id;
    int version;
    std::string keyword;
};

TEST(BuildParameters, ConfigXmlFixtures) {
    // XML allows a declaration only at the very start of a text. The row that puts this mark and
    // blank lines before "<?xml" therefore parses only if the loader gets past them first.
    const std::string bom = "\xEF\xBB\xBF";
    // A bad value is not a parse failure: "12abc" reads as 12 and "abc" as 0, and the load still
    // returns true. Only the rows with the unclosed tag and with no element at all expect false.
    const xml_case cases[] = {
        {"plain", R"(<root><config name="gameid" value="107"/><config name="version" value="120"/></root>)", true,
         107, 120, ""},
        {"byte order mark and blank lines", bom + "\n\n  \t<?xml version=\"1.0\"?>\n<root>"
                                                  "<config name=\"gameid\" value=\"5\"/></root>",
         true, 5, 0, ""},
        {"attributes in either order", R"(<x><config value="9" name="gameid"/><config name="keyword" value="abc"/></x>)",
         true, 9, 0, "abc"},
        {"duplicate name: the later wins",
         R"(<x><config name="version" value="1"/><config name="version" value="2"/></x>)", true, 0, 2, ""},
        {"nested config ignored",
         R"(<x><group><config name="gameid" value="77"/></group><config name="version" value="3"/></x>)", true, 0,
         3, ""},
        {"other element names skipped", R"(<x><setting name="gameid" value="77"/><!-- c --></x>)", true, 0, 0, ""},
        {"number with trailing text and not a number",
         R"(<x><config name="gameid" value="12abc"/><config name="version" value="abc"/></x>)", true, 12, 0, ""},
        {"missing value attribute", R"(<x><config name="gameid"/></x>)", true, 0, 0, ""},
        {"unknown names ignored", R"(<x><config name="colour" value="red"/></x>)", true, 0, 0, ""},
        {"malformed", R"(<x><config name="gameid" value="1"></x>)", false, 0, 0, ""},
        {"no element at all", "just text", false, 0, 0, ""},
    };
    for (const xml_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so that a value read from one text cannot pass for the
        // default expected by the next.
        state_object s;
        EXPECT_EQ(s->load_build_parameters(c.text), c.parses);
        // The malformed row has gameid 1 before its error, yet app id 0 is expected: a text that
        // fails to parse must leave no value behind.
        EXPECT_EQ(s->get_app_id(), c.app_id);
        EXPECT_EQ(s->get_version(), c.version);
        EXPECT_EQ(s->get_keyword(), c.keyword);
        // None of the texts names an area, so the default area 1 is expected in each row.
        EXPECT_EQ(s->get_area_id(), 1);
    }
}

// Each SDK value is a different short string, so two fields swapped by the loader would show up as
// a wrong value and not pass by chance.
TEST(BuildParameters, SdkParametersLandInTheirOwnFields) {
    state_object s;
    ASSERT_TRUE(s->load_build_parameters(
        R"(<config>
             <config name="channel_app_key" value="cak"/>
             <config name="channel_pay_key" value="cpk"/>
             <config name="channel_app_id" value="cai"/>
             <config name="channel_pay_id" value="cpi"/>
             <config name="wechat_appid" value="wa"/><config name="wechat_mchid" value="wm"/>
             <config name="wechat_appkey" value="wk"/><config name="wechat_links" value="wl"/>
             <config name="umeng_appkey" value="ua"/><config name="umeng_channel" value="uc"/>
             <config name="umeng_message_secret" value="us"/>
             <config name="packagename" value="com.example.hall"/><config name="packageid" value="5"/>
             <config name="channelid" value="3"/>
           </config>)"));
    // The channel's app id here is the string from "channel_app_id". It is separate from the
    // number from "channelid", which get_channel_id() returns below.
    const struct_channel_data ch = s->get_channel_data();
    EXPECT_EQ(ch.app_id, "cai");
    EXPECT_EQ(ch.app_key, "cak");
    EXPECT_EQ(ch.pay_id, "cpi");
    EXPECT_EQ(ch.pay_key, "cpk");
    const struct_wechat_data wx = s->get_wechat_data();
    // Joining the fields checks all four at once: "wa", "wm", "wk" and "wl" must appear in this
    // order, so a lost or swapped one changes the result.
    EXPECT_EQ(wx.app_id + wx.mch_id + wx.app_key + wx.links, "wawmwkwl");
    const struct_umeng_data um = s->get_umeng_data();
    EXPECT_EQ(um.app_key + um.channel + um.message_secret, "uaucus");
    EXPECT_EQ(s->get_package_name(), "com.example.hall");
    EXPECT_EQ(s->get_package_id(), 5);
    EXPECT_EQ(s->get_channel_id(), 3);
}

// Points the file lookup at a res/ folder inside the test's own folder, so that init() meets the
// config.xml a test wrote there, or none. The FileUtils object is shared by the whole process,
// which is why its search paths are saved and put back.
class BuildParametersAtStart : public services_test::fresh_folder_test {
protected:
    // The base set-up has to be called by hand, since this override hides it, and it comes first
    // because the later steps use folder().
    void SetUp() override {
        services_test::fresh_folder_test::SetUp();
        files_ = engine::FileUtils::getInstance();
        saved_paths_ = files_->getSearchPaths();
        files_->setSearchPaths({folder() + "res/"});
        std::filesystem::create_directories(folder() + "res");
    }
    // Undoes the set-up in reverse: the shared search paths go back first, then the base class
    // takes its turn.
    void TearDown() override {
        files_->setSearchPaths(saved_paths_);
        services_test::fresh_folder_test::TearDown();
    }
    // The temporary stream is destroyed at the end of its statement, so the text is written and
    // closed before the cached lookups are dropped. Opening truncates the file, so a second call
    // in one test replaces the first text.
    void write_config(const std::string& text) {
        std::ofstream(folder() + "res/config.xml", std::ios::binary) << text;
        files_->purgeCachedEntries();
    }
    engine::FileUtils* files_ = nullptr;
    std::vector<std::string> saved_paths_;
};

// No config is written here, so res/ exists but is empty. A missing file must not make init()
// fail: it returns true, the database is open and the build values stay at their defaults.
TEST_F(BuildParametersAtStart, MissingFileKeepsTheDefaults) {
    state_object s;
    EXPECT_TRUE(s->init());
    EXPECT_TRUE(s->has_database());
    EXPECT_EQ(s->get_app_id(), 0);
    EXPECT_EQ(s->get_version(), 0);
    EXPECT_EQ(s->get_keyword(), "");
    EXPECT_EQ(s->get_channel_id(), 0);
    // The local words are set from area 1, channel 0, app 0.
    EXPECT_EQ(s->get_local_module_word(), 0x38F7BD27u);
    // The same word that feature_masks_test.cpp expects in area 1 for channels that do not log in
    // through an SDK; channel 0 is one of them.
    EXPECT_EQ(s->get_local_module_payment_word(), 0x0033020Au);
}

// Loads the secrets twice, first from a text with a mismatched closing tag and then from a
// well-formed one, so that both the error path and the normal path get a chance to write them to
// the log.
TEST_F(BuildParametersAtStart, SecretsAreReadButNeverLogged) {
    write_config(R"(<config>
        <config name="gameid" value="107"/>
        <config name="channel_app_key" value="SECRET-cak"/>
        <config name="channel_pay_key" value="SECRET-cpk"/>
        <config name="wechat_appkey" value="SECRET-wk"/>
        <config name="umeng_message_secret" value="SECRET-us"/>
        <config name="malformed" value="x"></bad>
      </config>)");
    // The sink below holds a reference to this vector, so the vector must outlive the sink. An
    // ASSERT between setting and clearing the sink would be able to return early and leave it
    // pointing at a dead object.
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        // The inner scope ends this object while the sink is still installed, so lines logged
        // during its release are collected too.
        state_object s;
        s->init();
    }
    write_config(R"(<config><config name="gameid" value="107"/>
        <config name="channel_app_key" value="SECRET-cak"/><config name="channel_pay_key" value="SECRET-cpk"/>
        <config name="wechat_appkey" value="SECRET-wk"/><config name="umeng_message_secret" value="SECRET-us"/>
        </config>)");
    state_object s;
    s->init();
    // The sink is removed before the checks, so nothing is added to the list while it is being
    // read.
    engine::setLogSink(nullptr);
    // These four checks show that the second file really was read. Without them the log could be
    // free of secrets merely because nothing had been loaded.
    EXPECT_EQ(s->get_app_id(), 107);
    EXPECT_EQ(s->get_channel_data().app_key, "SECRET-cak");
    EXPECT_EQ(s->get_wechat_data().app_key, "SECRET-wk");
    EXPECT_EQ(s->get_umeng_data().message_secret, "SECRET-us");
    // The four secret values share the prefix "SECRET", so one search per line covers them all,
    // including values that were cut short after it.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
}

TEST(BaseInformation, RecordsFollowTheBuildAndTheTesterVersion) {
    state_object s;
    ASSERT_TRUE(s->load_build_parameters(
        R"(<c><config name="gameid" value="107"/><config name="channelid" value="3"/>)"
        R"(<config name="packageid" value="5"/><config name="version" value="120"/>)"
        R"(<config name="keyword" value="abc"/></c>)"));
    // Five 32-bit numbers, lowest byte first: 2, 1, the channel id 3, the app id 0x6B = 107 and
    // the version 0x78 = 120. Together they fill bytes 0 to 19.
    const unsigned char head[] = {2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0x6B, 0, 0, 0, 0x78, 0, 0, 0};
    // Starts as all zeros, so comparing the whole record also demands that the bytes after the
    // package id and after the keyword are zero. The package id 5 stands at byte 20 and the
    // keyword starts at byte 24.
    struct_base_info2 expected{};
    std::copy(std::begin(head), std::end(head), expected.begin());
    expected[20] = 5;
    expected[24] = 'a';
    expected[25] = 'b';
    expected[26] = 'c';
    EXPECT_EQ(s->get_base_info2(), expected);
    // The short form carries the same first 20 bytes and neither package id nor keyword. std::copy
    // checks no bounds, so the record must have room for all 20.
    struct_base_info short_form{};
    std::copy(std::begin(head), std::end(head), short_form.begin());
    EXPECT_EQ(s->get_base_info(), short_form);

    // A tester version other than 0 takes the place of the build's version, in the getter as well
    // as in both records; setting it back to 0 brings 120 back. Byte 16 is the lowest byte of the
    // version, and 121 fits into it.
    s->beta_version = 121;
    EXPECT_EQ(s->get_version(), 121);
    EXPECT_EQ(s->get_base_info()[16], 121);
    EXPECT_EQ(s->get_base_info2()[16], 121);
    s->beta_version = 0;
    EXPECT_EQ(s->get_version(), 120);
}

// The keyword field runs from byte 24 to byte 55, which is 32 bytes. Of the 40 characters the
// first 31 are kept, and byte 24 + 31 = 55 stays zero as the terminator.
TEST(BaseInformation, LongKeywordIsCutToKeepItsTerminator) {
    state_object s;
    const std::string keyword(40, 'k');
    ASSERT_TRUE(s->load_build_parameters("<c><config name=\"keyword\" value=\"" + keyword + "\"/></c>"));
    const struct_base_info2 r = s->get_base_info2();
    // The string is read up to the first zero byte, so this comparison covers the length as well
    // as the letters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[24])), std::string(31, 'k'));
    EXPECT_EQ(r[55], 0);
}

TEST(Identity, AppNameAndSearchPaths) {
    state_object s;
    EXPECT_EQ(s->get_app_name(), "");
    // Loading succeeds with an app id that the name table does not list; the lookup then gives an
    // empty name and not an error.
    ASSERT_TRUE(s->load_build_parameters(R"(<c><config name="gameid" value="123456"/></c>)"));
    EXPECT_EQ(s->get_app_name(), "") << "an app id outside the table has no name";
    EXPECT_EQ(s->get_permissions(), "");

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths belong to the shared FileUtils object, so they are kept here and put back
    // at the end for the tests that follow.
    const std::vector<std::string> saved = files->getSearchPaths();
    // The literal holds a single backslash. The backup turns it into a forward slash, so
    // "/tmp/a\b/" is saved, and later restored, as "/tmp/a/b/".
    files->setSearchPaths({"/tmp/a\\b/", "/tmp/c/"});
    s->backup_search_path();
    for (const std::string& p : s->get_saved_search_paths()) {
        EXPECT_EQ(p.find('\\'), std::string::npos) << p;
    }
    ASSERT_EQ(s->get_saved_search_paths().size(), 2u);
    EXPECT_EQ(s->get_saved_search_paths()[1], "/tmp/c/");
    // A different path is set between backup and restore. Its absence afterwards shows that
    // restoring replaces the current list and does not add to it.
    files->setSearchPaths({"/tmp/other/"});
    s->restore_search_path();
    const std::vector<std::string> restored = files->getSearchPaths();
    // The paths are searched for and not compared by position, so the test does not depend on
    // their order or on further entries in the list.
    EXPECT_NE(std::find(restored.begin(), restored.end(), "/tmp/a/b/"), restored.end());
    EXPECT_NE(std::find(restored.begin(), restored.end(), "/tmp/c/"), restored.end());
    EXPECT_EQ(std::find(restored.begin(), restored.end(), "/tmp/other/"), restored.end());
    files->setSearchPaths(saved);
}

}  // namespace

namespace {

// Reads the config.xml of the source tree, found through the HALL_SOURCE_DIR macro, so changing
// the app id, version or package name there means changing this test too.
TEST(BuildParameters, PackagedSampleReads) {
    std::ifstream in(std::string(HALL_SOURCE_DIR) + "/assets/resources/config.xml", std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The stream buffer iterators copy the bytes as they are, white space included.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    state_object s;
    ASSERT_TRUE(s->load_build_parameters(text));
    EXPECT_EQ(s->get_app_id(), 107);
    EXPECT_EQ(s->get_version(), 120);
    EXPECT_EQ(s->get_package_name(), "com.example.gamehall");
}

}  // namespace

namespace {

TEST(Lifetime, DestroyedStateObjectDetachesTheScriptEngine) {
    engine::ScriptEngineManager* manager = engine::ScriptEngineManager::getInstance();
    manager->setScriptEngine(engine::LuaEngine::getInstance());
    // Makes sure an engine is attached first; otherwise the null expected after the inner scope
    // would prove nothing.
    ASSERT_NE(manager->getScriptEngine(), nullptr);
    { state_object s; }
    EXPECT_EQ(manager->getScriptEngine(), nullptr);
}

}  // namespace

namespace {

// The host's device id is asked for until it gives one, then kept; the
// room-init data is exactly {"userid":<own id>} and other kinds send nothing.
TEST(PlatformBridgeCalls, DeviceIdIsAskedAgainUntilTheHostHasOne) {
    // The record is shared by the process, and this is a reference to it. Assigning a fresh
    // bridge_calls clears it in place, so the reference stays valid. The clearing comes after the
    // object is constructed, so that calls made during construction are not counted.
    hall_platform::bridge_calls& calls = hall_platform::calls();
    class_global_data* g = new class_global_data();
    calls = hall_platform::bridge_calls();
    EXPECT_EQ(g->get_mac(), "");
    EXPECT_EQ(g->get_mac(), "");
    EXPECT_EQ(calls.get_mac_calls, 2) << "an empty answer is asked for again";
    calls.device_id = "dev-42";
    EXPECT_EQ(g->get_mac(), "dev-42");
    calls.device_id = "changed";
    EXPECT_EQ(g->get_mac(), "dev-42") << "a device id once given is kept";
    // Four requests but three calls: two empty answers, then "dev-42", and the fourth request was
    // served from the kept id without asking the host.
    EXPECT_EQ(calls.get_mac_calls, 3);
    g->release();
    calls = hall_platform::bridge_calls();
}

TEST(PlatformBridgeCalls, RoomInitSendsExactlyTheUserId) {
    hall_platform::bridge_calls& calls = hall_platform::calls();
    class_global_data* g = new class_global_data();
    calls = hall_platform::bridge_calls();
    g->self_user_data.user_id = 12345;
    // The caller's data is dropped for this kind. The text sent is built from the user id alone,
    // so 12345 gives {"userid":12345}.
    g->send_data_to_android("room_init", "ignored data");
    EXPECT_EQ(calls.send_calls, 1);
    EXPECT_EQ(calls.last_kind, "room_init");
    EXPECT_EQ(calls.last_data, "{\"userid\":12345}");
    // An unknown kind and an empty one are both tried; the call count must stay at the 1 left by
    // the room-init message.
    g->send_data_to_android("room_exit", "x");
    g->send_data_to_android("", "");
    EXPECT_EQ(calls.send_calls, 1) << "other kinds send nothing";
    g->release();
    calls = hall_platform::bridge_calls();
}

}  // namespace
