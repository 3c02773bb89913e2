// The settings store component on its own: what each operation reports, so
// that its callers can pass failures on.
#include <gtest/gtest.h>

#include <optional>

#include "core/settings_store.h"
#include "kit/log_capture.h"
#include "services_test_support.h"

using services_test::exec_sql;

namespace {

// Takes one settings_store through a failed open, a real database and a close, and checks return
// values against what is cached or stored; the steps build on each other, so their order matters.
class SettingsComponent : public services_test::fresh_folder_test {};

TEST_F(SettingsComponent, ReportsWhatHappened) {
    settings_store store;
    // SQLite creates a missing file but not missing folders, so this open fails and the next calls
    // run without a database.
    EXPECT_FALSE(store.open(folder() + "no/such/folder/database.db"));
    EXPECT_FALSE(store.set("k", "v")) << "cached only, not stored";
    EXPECT_EQ(store.get("k", "default"), "v");

    ASSERT_TRUE(store.open(db_path()));
    EXPECT_EQ(store.get("k", "default"), "default") << "the cache went with the other database";
    EXPECT_TRUE(store.set("k", "v"));
    // An empty key is refused even with a database open.
    EXPECT_FALSE(store.set("", "v"));

    std::optional<std::string> first, second;
    EXPECT_FALSE(store.read_pair("select username, password from accouts;", first, second)) << "no row";
    std::string error;
    ASSERT_TRUE(store.replace_rows("delete from accouts;", "insert into accouts values(?, ?);", "alice", "", error));
    // replace_rows bound an empty text, which is not null. Setting the column to null from outside
    // lets read_pair return true for the row and still leave the second value unset.
    ASSERT_TRUE(exec_sql(db_path(), "update accouts set password = null;"));
    ASSERT_TRUE(store.read_pair("select username, password from accouts;", first, second));
    EXPECT_EQ(first, std::optional<std::string>("alice"));
    EXPECT_FALSE(second.has_value()) << "a null column stays empty";

    testkit::log_capture log;
    EXPECT_TRUE(store.execute("create table t(a);"));
    EXPECT_FALSE(store.execute("insert into missing values(1);"));
    EXPECT_TRUE(log.contains("no such table: missing")) << log.joined();
    EXPECT_FALSE(store.replace_rows("delete from missing;", "insert into missing values(?, ?);", "a", "b", error));
    EXPECT_NE(error.find("no such table"), std::string::npos) << error;
    store.close();
    EXPECT_FALSE(store.has_database());
}

}  // namespace
