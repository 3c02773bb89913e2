// The sample accounts the runner's --player and the screen check log in
// with: each account of devserver/data/accounts.json logs in with the
// password sample_password gives it, a name that is no sample account has
// none, and every account a popup row is looked at for is a sample account.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "login_server.h"
#include "popup_table.h"

namespace {

const std::string kAccounts = std::string(HALL_SOURCE_DIR) + "/devserver/data/accounts.json";

TEST(SampleAccounts, EachLogsInWithItsSamplePasswordAndNoOtherNameHasOne) {
    std::vector<devserver::LoginAccount> accounts;
    std::string error;
    ASSERT_TRUE(devserver::LoginServer::load_accounts(kAccounts, accounts, error)) << error;
    ASSERT_GE(accounts.size(), 4u);
    for (const devserver::LoginAccount& account : accounts) {
        SCOPED_TRACE(account.account);
        const std::string password = sample_password(account.account);
        ASSERT_FALSE(password.empty());
        EXPECT_TRUE(devserver::LoginServer::check_password(account, password));
    }
    for (const char* name : {"demo9", "demo", "demo1 ", "", "Demo1"}) {
        EXPECT_TRUE(sample_password(name).empty()) << '"' << name << '"';
    }
}

TEST(SampleAccounts, EveryRowIsLookedAtForSampleAccounts) {
    std::vector<devserver::LoginAccount> accounts;
    std::string error;
    ASSERT_TRUE(devserver::LoginServer::load_accounts(kAccounts, accounts, error)) << error;
    std::set<std::string> names;
    for (const devserver::LoginAccount& account : accounts) names.insert(account.account);
    for (const popup_row& row : popup_table()) {
        const std::vector<std::string> shown_by = popup_accounts(row.name);
        EXPECT_FALSE(shown_by.empty()) << row.name;
        for (const std::string& account : shown_by) {
            EXPECT_EQ(names.count(account), 1u) << row.name << " names " << account;
        }
    }
}

}  // namespace
