// The sample accounts agree with the web server's sample documents of their
// users: an account with a delivery address on file holds the
// delivery-contact right (else every goods redemption asks for an address
// the player already gave), and an account's task list holds the newbie
// tasks exactly when the account holds the newbie period (else the newbie
// page is empty, or newbie tasks show without the period's countdown).
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "features/exchange/UIPropExchange.h"
#include "features/welfare/UINewbieLayout.h"
#include "login_server.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(HALL_SOURCE_DIR) / "devserver/data";

std::vector<devserver::LoginAccount> sample_accounts() {
    std::vector<devserver::LoginAccount> accounts;
    std::string error;
    EXPECT_TRUE(devserver::LoginServer::load_accounts((kData / "accounts.json").string(), accounts, error)) << error;
    return accounts;
}

// The user's own sample document of a kind, else the shared one, as the web
// server picks it.
fs::path user_document(const std::string& kind, uint32_t user) {
    const fs::path own = kData / "web" / (kind + "_" + std::to_string(user) + ".json");
    return fs::exists(own) ? own : kData / "web" / (kind + ".json");
}

Json::Value read_document(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Json::CharReaderBuilder reader;
    Json::Value root;
    std::string error;
    EXPECT_TRUE(in && Json::parseFromStream(reader, in, &root, &error)) << path << ": " << error;
    return root;
}

bool holds(const devserver::LoginAccount& account, uint32_t prop) {
    for (const devserver::LoginProp& p : account.props) {
        if (p.id == prop && p.value > 0) return true;
    }
    return false;
}

TEST(SampleAccountsData, AnAccountWithAnAddressHoldsTheDeliveryContactRight) {
    size_t with_address = 0;
    for (const devserver::LoginAccount& account : sample_accounts()) {
        SCOPED_TRACE(account.account);
        const fs::path own = kData / "web" / ("address_" + std::to_string(account.user_id) + ".json");
        const bool address = fs::exists(own) && !read_document(own)["resdata"]["address"].asString().empty();
        if (address) ++with_address;
        EXPECT_EQ((account.rights & UIPropExchange::kContactRight) != 0, address);
    }
    EXPECT_GE(with_address, 1u);
}

TEST(SampleAccountsData, TheNewbieTasksAreTheNewbiePeriodsAccounts) {
    size_t newbies = 0;
    for (const devserver::LoginAccount& account : sample_accounts()) {
        SCOPED_TRACE(account.account);
        const Json::Value document = read_document(user_document("task", account.user_id));
        size_t newbie_tasks = 0;
        for (const Json::Value& task : document["resdata"]) {
            if ((task["style"]["label"].asUInt() & UINewbieLayout::kNewbieLabel) != 0) ++newbie_tasks;
        }
        const bool period = holds(account, UINewbieLayout::kNewbiePeriodProp);
        if (period) ++newbies;
        EXPECT_EQ(newbie_tasks != 0, period) << newbie_tasks << " newbie tasks";
    }
    EXPECT_GE(newbies, 1u);
}

}  // namespace
