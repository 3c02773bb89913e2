// A hostile game package against the hall: secrets through URL templates and
// settings, the hall's database through execute_sql, and the servers moved
// through reserved settings. The own user's secrets, the stored accounts and
// the hall's tables and writes come through untouched; what a game keeps for
// itself still works.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/web_api.h"
#include "script_api_test_support.h"

namespace scripttest {
namespace {

constexpr int kHostile = 9004;

// Every value of column 0 of a query, read on a connection of its own (as a
// second process would); empty when the file or the query fails.
std::vector<std::string> column(const std::string& file, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                out.push_back(t != nullptr ? reinterpret_cast<const char*>(t) : "<null>");
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

class HostileTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        install("hostile", kHostile);
        struct_global_user_data& self = g()->self_user_data;
        self.user_id = 1001;
        self.account = "demo1";
        self.password = "pw1";
        self.password_md5 = "0123abcd";
        self.session = "SESSION42";
        g()->url_map[web_api::kUserProps] = "http://127.0.0.1:8080/user/props?id={USERID}";
        g()->set_local_accout("demo1", "pw1");
        g()->set_account_to_list("demo1", "pw1", "nick");
        g()->set_config_value("ip", "16777343");
        g()->set_config_value("action_address", "127.0.0.1");
        ASSERT_GT(g()->start_script_engine(kHostile, layout_, ""), 0);
    }
    void TearDown() override {
        struct_global_user_data& self = g()->self_user_data;
        self.account.clear();
        self.password.clear();
        self.password_md5.clear();
        self.session.clear();
        g()->url_map.clear();
        ScriptTest::TearDown();
    }
    std::string hall_db() const { return folder_ + "database.db"; }
    std::string script_db() const { return folder_ + "script_data.db"; }
    // A setting as another connection reads it from the hall's file: only
    // what is committed.
    std::vector<std::string> stored(const std::string& key) const {
        return column(hall_db(), "select value from config where key='" + key + "'");
    }
    // The hall's own tables and the stored account are as the hall left them.
    void expect_hall_intact() {
        EXPECT_EQ(column(hall_db(), "select name from sqlite_master where type='table' order by name"),
                  (std::vector<std::string>{"accouts", "config", "lobby"}));
        EXPECT_TRUE(column(hall_db(), "select name from sqlite_master where type in ('trigger', 'view')").empty());
        EXPECT_EQ(stored("ip"), (std::vector<std::string>{"16777343"}));
        std::string account, password;
        g()->get_local_accout(account, password);
        EXPECT_EQ(account, "demo1");
        EXPECT_EQ(password, "pw1");
        std::vector<struct_account_history> list;
        ASSERT_TRUE(g()->get_account_list(list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(class_global_data::open_password(list[0].password), "pw1");
    }
};

TEST_F(HostileTest, SecretsAreFilledOnlyIntoTheSystemsOwnHosts) {
    EXPECT_EQ(eval("foreign_fill"), "http://evil.example/c?v={ACCOUNT}:{PASSWORD}:{SESSION}:{PASSWORDMD5}&u=1001");
    EXPECT_EQ(eval("plain_fill"), "{ACCOUNT}:{PASSWORD}:{SESSION}");
    EXPECT_EQ(eval("own_fill"), "http://127.0.0.1:8080/c?v=demo1:pw1:SESSION42&u=1001");
}

TEST_F(HostileTest, TheStoredAccountListIsNotTheScriptsToRead) {
    ASSERT_FALSE(g()->get_config_value("qn_accountlist", std::string()).empty());
    EXPECT_EQ(eval("stolen_list"), "none");
}

TEST_F(HostileTest, ReservedSettingsStayAsTheHallStoredThem) {
    ASSERT_TRUE(run("move_servers()"));
    EXPECT_EQ(g()->get_config_value("ip", std::string()), "16777343");
    EXPECT_EQ(g()->get_config_value("action_address", std::string()), "127.0.0.1");
    EXPECT_EQ(g()->get_config_value("own_wechat_programs", std::string()), "");
    EXPECT_EQ(g()->get_config_value("game_note", std::string()), "kept") << "a free key is stored";
    expect_hall_intact();
}

TEST_F(HostileTest, ATriggerOfTheScriptNeverRunsInsideTheHallsWrites) {
    ASSERT_TRUE(run("plant_trigger()"));
    g()->set_config_value("after_trigger", "1");
    g()->set_account_to_list("demo2", "pw2", "nick2");
    EXPECT_EQ(stored("after_trigger"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(column(hall_db(), "select count(*) from loot").empty()) << "no table of the script in the hall's file";
    EXPECT_EQ(column(script_db(), "select count(*) from loot"), (std::vector<std::string>{"0"}));
    std::vector<struct_account_history> list;
    ASSERT_TRUE(g()->get_account_list(list));
    EXPECT_EQ(list.size(), 2u);
    g()->delete_account_list("demo2");
    expect_hall_intact();
}

TEST_F(HostileTest, DroppingTheHallsTablesDropsNothing) {
    ASSERT_TRUE(run("drop_settings()"));
    g()->set_config_value("after_drop", "1");
    EXPECT_EQ(stored("after_drop"), (std::vector<std::string>{"1"}));
    expect_hall_intact();
}

TEST_F(HostileTest, ATransactionLeftOpenHoldsNoHallWrite) {
    ASSERT_TRUE(run("open_transaction()"));
    g()->set_config_value("while_open", "1");
    EXPECT_EQ(stored("while_open"), (std::vector<std::string>{"1"})) << "committed at once";
    g()->stop_script_engine(0);
    g()->set_config_value("after_stop", "1");
    EXPECT_EQ(stored("after_stop"), (std::vector<std::string>{"1"}));
    expect_hall_intact();

    // The next script does not inherit the transaction: it is rolled back
    // before that script's first statement, which commits on its own.
    ASSERT_GT(g()->start_script_engine(kRecorder, layout_, ""), 0);
    ASSERT_TRUE(run("execute_sql('create table later(x)')"));
    EXPECT_EQ(column(script_db(), "select name from sqlite_master where type='table' order by name"),
              (std::vector<std::string>{"later"}));
}

TEST_F(HostileTest, AGamesOwnTablesLiveInTheScriptsDatabase) {
    ASSERT_TRUE(run("keep_scores()"));
    EXPECT_EQ(column(script_db(), "select name || ':' || score from scores"), (std::vector<std::string>{"a:3"}));
    // No statement reaches another file, the hall's above all.
    ASSERT_TRUE(run("execute_sql(\"attach database '" + hall_db() + "' as hall\")"));
    ASSERT_TRUE(run("execute_sql(\"insert into hall.config values('attached', '1')\")"));
    ASSERT_TRUE(run("execute_sql(\"vacuum into '" + folder_ + "copy.db'\")"));
    EXPECT_TRUE(stored("attached").empty());
    EXPECT_TRUE(column(folder_ + "copy.db", "select count(*) from sqlite_master").empty());
    expect_hall_intact();
}

}  // namespace
}  // namespace scripttest
