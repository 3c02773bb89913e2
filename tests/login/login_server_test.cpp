// The bundled login server's own data: accounts with password digests, and
// configuration zips built from a folder.
#include <json/json.h>

#include "engine/file_utils.h"
#include "login_test_support.h"

using devserver::LoginAccount;
using devserver::LoginServer;

TEST(LoginServerData, SampleAccountsHoldDigestsOnly) {
    const std::string path = std::string(HALL_SOURCE_DIR) + "/devserver/data/accounts.json";
    std::vector<LoginAccount> accounts;
    std::string error;
    ASSERT_TRUE(LoginServer::load_accounts(path, accounts, error)) << error;
    ASSERT_GE(accounts.size(), 2u);
    const std::string text = logintest::read_file(path);
    const char* passwords[] = {"hall-demo-1", "hall-demo-2"};
    // The first two accounts must stand in the file in the order of the passwords above. Each is
    // tried with its own password and, through 1 - i, with the other's: account 0 must accept
    // hall-demo-1 and reject hall-demo-2.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(LoginServer::check_password(accounts[i], passwords[i])) << accounts[i].account;
        EXPECT_FALSE(LoginServer::check_password(accounts[i], passwords[1 - i])) << accounts[i].account;
        // Searches the raw file text rather than the loaded fields, so a plain password left
        // anywhere in the file fails the test.
        EXPECT_EQ(text.find(passwords[i]), std::string::npos);
    }
    const LoginAccount made = LoginServer::make_account("x", "pw", 1, "n");
    EXPECT_TRUE(LoginServer::check_password(made, "pw"));
    EXPECT_FALSE(LoginServer::check_password(made, "pw "));
    // Equal arguments must still give different salts, so a salt cannot be derived from the
    // account data alone.
    EXPECT_NE(made.salt, LoginServer::make_account("x", "pw", 1, "n").salt);
}

TEST(LoginServerData, AccountFilesOfTheWrongShapeAreRefused) {
    // Left without its closing brace on purpose: each ending below adds one bad field and closes
    // the object, so that field is the only reason for the refusal. A grade of 300, for example,
    // does not fit the single byte the login record has for it.
    const std::string good = "{\"account\":\"a\",\"salt\":\"00\",\"hash\":\"11\",\"iterations\":1";
    const char* endings[] = {
        ",\"user_id\":\"7\"}", ",\"user_id\":-1}", ",\"grade\":300}", ",\"props\":{}}", ",\"props\":[{\"id\":1,\"value\":\"x\"}]}",
        ",\"nickname\":5}",
    };
    const std::string file =
        (std::filesystem::temp_directory_path() / ("hall-accounts-" + std::to_string(getpid()) + ".json")).string();
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before load_accounts reads it.
        std::ofstream(file, std::ios::trunc) << "{\"accounts\":[" << good << ending << "]}";
        // Starts with one entry so that a failed load that cleared the list or added to it would
        // show in the size.
        std::vector<LoginAccount> out = {LoginAccount{}};
        std::string error;
        EXPECT_FALSE(LoginServer::load_accounts(file, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.size(), 1u);  // untouched
    }
    // Here the outer shape is wrong: the root, the accounts value, the syntax, or an entry that is
    // no object.
    for (const char* text : {"[]", "{\"accounts\":{}}", "not json", "{\"accounts\":[1]}"}) {
        std::ofstream(file, std::ios::trunc) << text;
        std::vector<LoginAccount> out;
        std::string error;
        EXPECT_FALSE(LoginServer::load_accounts(file, out, error)) << text;
    }
    std::filesystem::remove(file);
}

TEST(LoginServerData, ZipsAreBuiltFromTheConfigFolder) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("hall-login-config-" + std::to_string(getpid()));
    // The folder name is the zip's index. No folder 1 is made and no bytes are given for it, so
    // zip(1) has to come out empty.
    std::filesystem::create_directories(root / "0");
    std::filesystem::create_directories(root / "2");
    std::ofstream(root / "0" / "1.json") << "{\"common\":1}";
    std::ofstream(root / "2" / "gamelist.json") << "{\"game\":[]}";

    devserver::LoginServerOptions options;
    options.config_folder = root.string();
    options.zips[2] = logintest::make_zip("given.json", "{}");  // given bytes win over the folder
    LoginServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_TRUE(server.zip(1).empty());

    // The zip reader takes a path, so the built bytes go to disk first, inside root, where the
    // final remove_all clears them too.
    const std::string zip0 = (root / "built0.zip").string();
    engine::FileUtils::getInstance()->writeDataToFile(server.zip(0), zip0);
    const auto entry = engine::FileUtils::getInstance()->getFileDataFromZip(zip0, "1.json");
    Json::Value common;
    ASSERT_TRUE(Json::Reader().parse(logintest::text_of(entry), common)) << logintest::text_of(entry);
    EXPECT_EQ(common["common"].asInt(), 1);
    const std::string zip2 = (root / "built2.zip").string();
    engine::FileUtils::getInstance()->writeDataToFile(server.zip(2), zip2);
    // Folder 2 holds only gamelist.json, so finding given.json here shows which source was used.
    EXPECT_EQ(logintest::text_of(engine::FileUtils::getInstance()->getFileDataFromZip(zip2, "given.json")), "{}");
    server.stop();
    std::filesystem::remove_all(root);
}
