// Kind 101 against the bundled login server: the configuration zips, the
// version check and the login-method word.
#include <sys/stat.h>

#include "core/web_api.h"
#include "login_test_support.h"

using logintest::LoginTest;
using logintest::Recorder;

namespace {

class ConfigFetchTest : public LoginTest {
protected:
    devserver::LoginServerOptions options() {
        devserver::LoginServerOptions o;
        // The second zip spans several 9101 pieces.
        std::string big;
        for (int i = 0; big.size() < 9000; ++i) big += std::to_string(i * 7919 % 100003) + ",";
        o.zips[0] = logintest::make_zip("1.json", "{\"http_address\":[{\"id\":40,\"address\":\"https://up.example\"}]}");
        o.zips[1] = logintest::make_zip("107.json", "{\"list\":[" + big + "0]}");
        o.zips[2] = logintest::make_zip("gamelist.json", "{\"game\":[]}");
        o.min_version = 100;
        o.newest_version = 130;
        o.review_version = 125;
        o.auth_word = 0x1234;
        return o;
    }
    std::string zip_file(int i) const { return folder_ + std::to_string(i) + ".zip"; }
    static ino_t inode(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

}  // namespace

TEST_F(ConfigFetchTest, StoresTheZipsAndFetchesOnlyWhatChanged) {
    devserver::LoginServer& server = start_server(options());
    Recorder r;
    lobby()->action(101, "", "", "", &r);
    ASSERT_TRUE(wait_result(r));
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0].kind, 101);
    EXPECT_EQ(r.results[0].code, 0);
    EXPECT_EQ(r.results[0].text, "");
    EXPECT_EQ(r.percents(), (std::vector<int>{0, 10, 20, 30, 40}));
    const char* texts[] = {"正在连接服务器...", "正在获取配置信息...", "正在获取版本信息...", "正在登陆信息...",
                           "获取信息成功..."};
    for (size_t i = 0; i < r.progress.size(); ++i) EXPECT_EQ(r.progress[i].text, texts[i]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(logintest::read_file(zip_file(i)), logintest::text_of(server.zip(i))) << i;
    EXPECT_EQ(server.zips_sent(), 3u);
    EXPECT_EQ(g()->get_min_version(), 100u);
    EXPECT_EQ(g()->get_newest_version(), 130u);
    EXPECT_EQ(g()->get_review_version(), 125);
    EXPECT_EQ(g()->get_server_module_auth_word(), 0x1234u);
    EXPECT_EQ(lobby()->get_kind(), 0);

    EXPECT_EQ(g()->get_url_data(web_api::kUpload), "https://up.example");

    // Unchanged zips: the request carries their MD5s and nothing is sent;
    // the parsers still read the files that are there.
    const ino_t before[] = {inode(zip_file(0)), inode(zip_file(1)), inode(zip_file(2))};
    g()->url_map.clear();
    Recorder again;
    lobby()->action(101, "", "", "", &again);
    ASSERT_TRUE(wait_result(again));
    EXPECT_EQ(again.results[0].code, 0);
    EXPECT_EQ(server.zips_sent(), 3u);
    EXPECT_EQ(g()->get_url_data(web_api::kUpload), "https://up.example");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(inode(zip_file(i)), before[i]) << i;
    const auto packets = server.peer().packets();
    ASSERT_FALSE(packets.empty());
    const auto& request = packets[packets.size() - 3];  // 9001, 9002, 9003
    ASSERT_EQ(request.sub, 9001);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.body.data()) + 89),
              class_tools::file_md5(zip_file(1)));

    // A damaged local zip is fetched again, alone.
    std::ofstream(zip_file(2), std::ios::binary | std::ios::trunc) << "half";
    Recorder third;
    lobby()->action(101, "", "", "", &third);
    ASSERT_TRUE(wait_result(third));
    EXPECT_EQ(third.results[0].code, 0);
    EXPECT_EQ(server.zips_sent(), 4u);
    EXPECT_EQ(logintest::read_file(zip_file(2)), logintest::text_of(server.zip(2)));
}

// The minimum version is compared with the app's: equal passes, above ends
// with result 2; the three versions are stored either way.
TEST_F(ConfigFetchTest, MinimumVersionDecides) {
    struct Case {
        uint32_t minimum;
        int code;
        const char* text;
    };
    const Case cases[] = {{120, 0, ""}, {121, 2, "当前的应用版本过低"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        devserver::LoginServerOptions o = options();
        o.min_version = c.minimum;
        if (server_) server_->stop();
        start_server(o);
        Recorder r;
        lobby()->action(101, "", "", "", &r);
        ASSERT_TRUE(wait_result(r));
        testkit::ticks_for(50);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].code, c.code);
        EXPECT_EQ(r.results[0].text, c.text);
        EXPECT_EQ(g()->get_min_version(), c.minimum);
        EXPECT_EQ(g()->get_newest_version(), 130u);
    }
}

// A zip that cannot be created ends the fetch with code 10 and its text.
TEST_F(ConfigFetchTest, ZipThatCannotBeCreatedEndsTheFetch) {
    start_server(options());
    std::filesystem::create_directory(zip_file(1));  // a folder where the file must go
    std::ofstream(zip_file(1) + "/keep") << "x";
    Recorder r;
    lobby()->action(101, "", "", "", &r);
    ASSERT_TRUE(wait_result(r));
    testkit::ticks_for(50);
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0].code, 10);
    EXPECT_EQ(r.results[0].text, "配置文件创建失败，请稍后重试");
}
