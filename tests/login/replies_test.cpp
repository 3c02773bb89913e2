// The reply handler fed with packets directly: zip transfers, the login
// record and its award, game items, routes, prop lists and the log files.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>

#include "core/web_api.h"
#include "login_test_support.h"
#include "loopback_ports.h"

using logintest::LoginTest;

namespace {

std::vector<uint8_t> le32(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    return out;
}

std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::string& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> prop_row(uint32_t id, int64_t value, int64_t start, int64_t end) {
    std::vector<uint8_t> row = le32({id});
    for (int64_t v : {value, start, end}) {
        for (int i = 0; i < 8; ++i) row.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    }
    return row;
}

// A login record of 248 bytes with the given user id and account, and an
// optional JSON text behind it.
std::vector<uint8_t> logon_record(uint32_t user_id, const std::string& account, const std::string& json = "") {
    std::vector<uint8_t> rec(248, 0);
    for (int i = 0; i < 4; ++i) rec[4 + i] = static_cast<uint8_t>(user_id >> (8 * i));
    std::memcpy(&rec[8], account.data(), std::min<size_t>(account.size(), 32));
    std::memcpy(&rec[40], "pw", 2);
    rec[236] = 9;  // head frame
    rec[238] = 4;  // grade
    return cat(rec, json);
}

class RepliesTest : public LoginTest {
protected:
    void feed(int sub, std::vector<uint8_t> body, int main = 9000) {
        lobby_.on_socket_receive(main, sub, body.empty() ? nullptr : body.data(), static_cast<int>(body.size()));
    }
    std::string zip(int i) const { return folder_ + std::to_string(i) + ".zip"; }

    class_game_lobby lobby_;
};

}  // namespace

TEST_F(RepliesTest, ZipTransfer) {
    feed(9101, cat(le32({1, 3}), "abc"));  // no 9102 yet: ignored
    EXPECT_FALSE(std::filesystem::exists(zip(1)));

    std::ofstream(zip(1), std::ios::binary) << "old content";
    feed(9102, le32({1}));
    EXPECT_EQ(logintest::read_file(zip(1)), "old content");  // replaced only when the new one is whole
    feed(9101, cat(le32({1, 3}), "abc"));
    feed(9101, cat(le32({1, 9}), "defg"));      // longer than its body: ignored
    feed(9101, cat(le32({1, 2}), "de-extra"));  // bytes past the length are not written
    feed(9101, cat(le32({3, 2}), "zz"));        // no such zip
    feed(9102, le32({7}));
    feed(9103, le32({1}));
    EXPECT_EQ(logintest::read_file(zip(1)), "abcde");
    feed(9101, cat(le32({1, 1}), "x"));  // closed: ignored
    EXPECT_EQ(logintest::read_file(zip(1)), "abcde");
    EXPECT_FALSE(std::filesystem::exists(zip(3)));
    EXPECT_FALSE(std::filesystem::exists(zip(7)));
}

TEST_F(RepliesTest, PropList) {
    g()->prop_map.clear();
    feed(9215, prop_row(1, 5, 0, 0));  // no list open
    EXPECT_TRUE(g()->prop_map.empty());

    g()->prop_map[9] = struct_prop_info{9, 1, 0, 0};
    feed(9214, le32({123}));
    EXPECT_TRUE(g()->prop_map.empty());
    EXPECT_EQ(lobby_.get_prop_list_tag(), 123);
    std::vector<uint8_t> rows = prop_row(1, -7, 0, 0);
    const auto second = prop_row(100101, 1, 1767225600, 0x7FFFFFFF00000001LL);
    rows.insert(rows.end(), second.begin(), second.end());
    rows.insert(rows.end(), {1, 2, 3, 4});  // a trailing part of a row
    feed(9215, rows);
    ASSERT_EQ(g()->prop_map.size(), 2u);
    EXPECT_EQ(g()->prop_map[1].value, -7);
    EXPECT_EQ(g()->prop_map[100101].end_time, 0x7FFFFFFF00000001LL);
    feed(9215, prop_row(1, 8, 0, 0));  // the same id again: replaced
    EXPECT_EQ(g()->prop_map[1].value, 8);

    feed(9216, le32({5}));  // another tag: closes the list, ends nothing
    EXPECT_EQ(lobby_.get_prop_list_tag(), -1);
    feed(9215, prop_row(2, 1, 0, 0));
    EXPECT_EQ(g()->prop_map.count(2), 0u);

    feed(9214, le32({77}));  // another list: the map stays
    EXPECT_EQ(g()->prop_map.size(), 2u);
    feed(9215, prop_row(3, 1, 0, 0));
    EXPECT_EQ(g()->prop_map.count(3), 0u);
}

TEST_F(RepliesTest, LoginRecordFieldsAndShortRecords) {
    const std::string long_account(40, 'q');
    feed(9301, logon_record(4242, long_account));
    const struct_global_user_data& u = g()->self_user_data;
    EXPECT_EQ(u.user_id, 4242u);
    EXPECT_EQ(u.account, std::string(32, 'q'));  // cut at the field's end
    EXPECT_EQ(u.password, "pw");
    EXPECT_EQ(u.password_md5, class_tools::md5("pw"));
    EXPECT_EQ(u.head_frame, 9u);
    EXPECT_EQ(u.grade, 4u);
    EXPECT_EQ(g()->get_config_value("userid", 0LL), 4242);

    // A record of 10 bytes: the missing fields read as zero.
    std::vector<uint8_t> shorter = logon_record(77, "abcdef");
    shorter.resize(10);
    feed(9301, shorter);
    EXPECT_EQ(u.user_id, 77u);
    EXPECT_EQ(u.account, "ab");
    EXPECT_EQ(u.password, "");
    EXPECT_EQ(u.head_frame, 0u);
    feed(9301, {});
    EXPECT_EQ(u.user_id, 0u);
}

TEST_F(RepliesTest, LoginAward) {
    struct Case {
        const char* name;
        std::string json;
        std::string button;
        int type;
        std::string title;
    };
    const Case cases[] = {
        {"command alone", "{\"register\":{\"command\":\"open:3\"}}", "去查看", 0, ""},
        {"button name", "{\"register\":{\"command\":\"open:3\",\"btnname\":\"" + class_tools::utf2gbk("领取") + "\"}}",
         "领取", 0, ""},
        {"guide type after the command", "{\"register\":{\"command\":\"open:3\",\"guidetype\":1}}", "去查看", 1, ""},
        {"title", "{\"register\":{\"title\":\"" + class_tools::utf2gbk("标题") + "\"}}", "", 0, "标题"},
        {"wrong types skipped",
         "{\"register\":{\"prop\":{\"id\":1},\"status\":[{\"id\":\"x\",\"time\":1},7],\"command\":5,"
         "\"guidetype\":\"1\",\"title\":[],\"message\":{}}}",
         "", 0, ""},
        {"register not an object", "{\"register\":[1,2]}", "", 0, ""},
        {"not JSON", "{\"register\":", "", 0, ""},
        {"a number", "12", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g()->logon_award = struct_award_data{};
        feed(9301, logon_record(1, "a", c.json));
        EXPECT_EQ(g()->logon_award.button, c.button);
        EXPECT_EQ(g()->logon_award.type, c.type);
        EXPECT_EQ(g()->logon_award.title, c.title);
        EXPECT_EQ(g()->logon_award.action, c.button.empty() ? "" : "open:3");
        EXPECT_TRUE(g()->logon_award.statuses.empty());
    }

    // Entries accumulate until the lobby empties the award.
    g()->logon_award = struct_award_data{};
    feed(9301, logon_record(1, "a", "{\"register\":{\"prop\":[{\"id\":1,\"cnt\":5},{\"id\":2,\"cnt\":6}]}}"));
    feed(9301, logon_record(1, "a", "{\"register\":{\"prop\":[{\"id\":1,\"cnt\":9}],\"message\":\"" +
                                        class_tools::utf2gbk("提示") + "\"}}"));
    EXPECT_EQ(g()->logon_award.props, (std::map<int32_t, int32_t>{{1, 9}, {2, 6}}));
    EXPECT_EQ(g()->logon_award.hint, "提示");
}

TEST_F(RepliesTest, GameItemsAndRoutesOfAnyShape) {
    const auto feed_text = [this](int sub, const std::string& s) { feed(sub, std::vector<uint8_t>(s.begin(), s.end())); };
    g()->game_items = {struct_game_item{9, {9}}};
    for (const char* bad : {"", "[1]", "{\"game\":{}}", "{\"game\":", "{\"other\":[]}"}) {
        feed_text(9205, bad);
        ASSERT_EQ(g()->game_items.size(), 1u) << bad;
    }
    feed_text(9205, "{\"game\":[1,{\"id\":\"x\",\"list\":[1,\"a\",2.5,2]},{\"id\":5,\"list\":{}},{\"id\":6,\"list\":[3]}]}");
    ASSERT_EQ(g()->game_items.size(), 3u);
    EXPECT_EQ(g()->game_items[0].id, 0);
    EXPECT_EQ(g()->game_items[0].list, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(g()->game_items[1].list.empty());
    EXPECT_EQ(g()->game_items[2].list, (std::vector<int32_t>{3}));

    g()->route_list = {"kept"};
    for (const char* bad : {"", "{\"a\":1}", "[\"x\"", "\"text\""}) {
        feed_text(9206, bad);
        ASSERT_EQ(g()->route_list, (std::vector<std::string>{"kept"})) << bad;
    }
    feed_text(9206, "[\"a.example\",5,\"127.0.0.1\",null,\"b.example\"]");
    EXPECT_EQ(g()->route_list, (std::vector<std::string>{"a.example", "b.example"}));
    feed_text(9206, "[]");
    EXPECT_TRUE(g()->route_list.empty());
}

TEST_F(RepliesTest, OtherMainsAndSubsAreIgnored) {
    g()->route_list = {"kept"};
    feed(9206, {'[', ']'}, 9001);
    feed(9999, {'[', ']'});
    EXPECT_EQ(g()->route_list, (std::vector<std::string>{"kept"}));
}

// After a login the log of this login is written to logs/<user id>.<time>;
// the files of earlier logins are uploaded to template 40 + "/logs/" and
// the current one stays.
TEST_F(RepliesTest, LogFilesOfEarlierLoginsAreUploaded) {
    struct Upload {
        std::string file;
        std::string address;
    };
    std::vector<Upload> uploads;
    class_game_lobby::set_log_upload_handler(
        [&uploads](const std::string& file, const std::string& address) { uploads.push_back({file, address}); });
    const std::string logs = folder_ + "logs/";
    std::filesystem::create_directories(logs);
    std::ofstream(logs + "11.20250101101010") << "old";
    std::ofstream(logs + "11.20250102101010") << "older";

    // Without template 40 nothing is uploaded.
    g()->url_map.erase(web_api::kUpload);
    feed(9301, logon_record(11, "a"));
    EXPECT_TRUE(uploads.empty());

    g()->url_map[web_api::kUpload] = "https://logs.example";
    feed(9301, logon_record(12, "a"));
    const std::string current = engine::FileLog::currentPath();
    ASSERT_FALSE(current.empty());
    EXPECT_TRUE(std::filesystem::exists(current));
    EXPECT_EQ(std::filesystem::path(current).parent_path(), std::filesystem::path(folder_ + "logs"));
    EXPECT_EQ(std::filesystem::path(current).filename().string().rfind("12.", 0), 0u);
    EXPECT_EQ(std::filesystem::path(current).filename().string().size(), 3u + 14u);

    std::vector<std::string> addresses;
    for (const Upload& u : uploads) {
        EXPECT_FALSE(std::filesystem::equivalent(u.file, current));
        addresses.push_back(u.address);
    }
    std::sort(addresses.begin(), addresses.end());
    // The earlier logs and the log of the first login above, never the current one.
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[1], "https://logs.example/logs/11.20250101101010");
    EXPECT_EQ(addresses[2], "https://logs.example/logs/11.20250102101010");
    EXPECT_EQ(addresses[0].rfind("https://logs.example/logs/11.", 0), 0u);
    class_game_lobby::set_log_upload_handler(nullptr);
}

// The login record marks how the player logged in: the setting by kind, the
// temporary value for the channel SDK and for WeChat on the app's own WeChat
// channels 22 to 25 only (otherwise the temporary value keeps what it held).
TEST_F(RepliesTest, LoginRecordMarksTheChannelLogin) {
    devserver::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    class_game_lobby::set_login_hosts("127.0.0.1", refusing.port());
    constexpr int kUntouched = 7;
    struct Case {
        int kind;
        int channel;
        long long setting;
        int temp;
    };
    const Case cases[] = {
        {106, 3, 1, 1},  {104, 21, 2, kUntouched}, {104, 22, 2, 1},          {104, 25, 2, 1},
        {104, 26, 2, kUntouched}, {104, 3, 2, kUntouched}, {102, 23, 0, kUntouched}, {103, 22, 0, kUntouched},
        {105, 3, 0, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.channel));
        ASSERT_TRUE(g()->load_build_parameters("<configs><config name=\"channelid\" value=\"" +
                                               std::to_string(c.channel) + "\"/></configs>"));
        g()->set_config_value("bool_channel_login", -1);
        g()->set_temp_value("bool_channel_login", kUntouched);
        // Nothing pumps this client, so the action stays at its connect and
        // the record fed by hand meets it running.
        logintest::Recorder r;
        lobby_.action(c.kind, "", "", "", &r);
        ASSERT_EQ(lobby_.get_kind(), c.kind);
        feed(9301, logon_record(1, "a"));
        EXPECT_EQ(g()->get_config_value("bool_channel_login", -9LL), c.setting);
        EXPECT_EQ(g()->get_temp_value("bool_channel_login", -9), c.temp);
        EXPECT_TRUE(r.results.empty());
        lobby_.stop();
    }
}

// Files of the folder other than the database: the zips and anything a
// transfer left behind.
std::vector<std::string> zip_folder_files(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("database.db", 0) != 0 && name != "logs") out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Files of this process may grow no further while it lives (a full disk);
// a write that would grow one fails with EFBIG instead of raising SIGXFSZ.
class full_disk {
public:
    full_disk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ok_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~full_disk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_signal_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*saved_signal_)(int) = nullptr;
    bool ok_ = false;
};

// A zip that cannot be written whole ends the fetch with code 10 and the
// write-failure text, whether the failure shows at a data piece (a full
// disk) or only when the zip is completed (it cannot take the zip's
// place); the old zip stays as it was and nothing partial is left.
TEST_F(RepliesTest, ZipThatCannotBeWrittenWholeEndsTheFetchAndKeepsTheOldOne) {
    devserver::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    class_game_lobby::set_login_hosts("127.0.0.1", refusing.port());
    enum class where { data, completion };
    for (where failure : {where::data, where::completion}) {
        SCOPED_TRACE(failure == where::data ? "full disk" : "cannot be put in place");
        std::filesystem::remove_all(zip(0));
        std::ofstream(zip(0), std::ios::binary) << "old zip";
        logintest::Recorder r;
        lobby_.action(101, "", "", "", &r);
        feed(9102, le32({0}));
        ASSERT_TRUE(r.results.empty());
        if (failure == where::data) {
            full_disk disk;
            ASSERT_TRUE(disk.ok());
            feed(9101, cat(le32({0, 5}), "fresh"));
        } else {
            feed(9101, cat(le32({0, 5}), "fresh"));
            // A folder in the zip's place that a file cannot replace.
            std::filesystem::remove(zip(0));
            std::filesystem::create_directories(zip(0) + "/inside");
        }
        feed(9103, le32({0}));
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].kind, 101);
        EXPECT_EQ(r.results[0].code, 10);
        EXPECT_EQ(r.results[0].text, "配置文件写入失败，请稍后重试");
        EXPECT_EQ(lobby_.get_kind(), 0);
        EXPECT_EQ(zip_folder_files(folder_), std::vector<std::string>{"0.zip"}) << "no partial file is left";
        if (failure == where::data) {
            EXPECT_EQ(logintest::read_file(zip(0)), "old zip");
            feed(9101, cat(le32({0, 3}), "abc"));  // the slot is empty now
            feed(9103, le32({0}));
            EXPECT_EQ(logintest::read_file(zip(0)), "old zip");
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(zip(0) + "/inside"));
        }
    }
    std::filesystem::remove_all(zip(0));
}

// A zip received whole replaces the old one in one step.
TEST_F(RepliesTest, ZipReceivedWholeReplacesTheOldOne) {
    std::ofstream(zip(2), std::ios::binary) << "old zip";
    feed(9102, le32({2}));
    feed(9101, cat(le32({2, 3}), "new"));
    feed(9101, cat(le32({2, 4}), " zip"));
    EXPECT_EQ(logintest::read_file(zip(2)), "old zip");
    feed(9103, le32({2}));
    EXPECT_EQ(logintest::read_file(zip(2)), "new zip");
    EXPECT_EQ(zip_folder_files(folder_), std::vector<std::string>{"2.zip"});
    // An unfinished transfer that the client drops leaves no trace.
    feed(9102, le32({2}));
    feed(9101, cat(le32({2, 3}), "bad"));
    lobby_.stop();
    EXPECT_EQ(logintest::read_file(zip(2)), "new zip");
    EXPECT_EQ(zip_folder_files(folder_), std::vector<std::string>{"2.zip"});
}

// Every field of the login record at its offset, each with a value of its
// own; the file log of the login is named by the user id and the server
// time of the record in the local time zone.
TEST_F(RepliesTest, LoginRecordLayout) {
    std::vector<uint8_t> rec(248, 0xEE);  // bytes that are not read stay 0xEE
    const auto put = [&rec](size_t offset, size_t width, uint64_t v) {
        for (size_t i = 0; i < width; ++i) rec[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const auto put_text = [&rec](size_t offset, size_t width, const std::string& s) {
        std::fill(rec.begin() + offset, rec.begin() + offset + width, 0);
        std::memcpy(&rec[offset], s.data(), s.size());
    };
    const uint32_t server_time = 1767225600 + 3 * 3600 + 25 * 60 + 7;
    put(0, 1, 1);
    put(1, 1, 6);
    put(2, 2, 0x0203);
    put(4, 4, 70001);
    put_text(8, 32, "acc-8");
    put_text(40, 33, "pass-40");
    put_text(73, 32, class_tools::utf2gbk("昵称"));
    put_text(105, 33, "session-105");
    put_text(138, 16, "13912345678");
    put(154, 4, 301002);
    put(162, 4, 0x02020000);
    put(166, 4, 0x11);
    put(196, 4, server_time);
    put(200, 4, 42);
    put(204, 4, 0xA5A5);
    put(236, 2, 0x0107);
    put(238, 1, 9);
    put(239, 1, 3);
    feed(9301, rec);

    const struct_global_user_data& u = g()->self_user_data;
    EXPECT_EQ(u.face_sex, 1u);
    EXPECT_EQ(u.member, 6u);
    EXPECT_EQ(u.face_id, 0x0203u);
    EXPECT_EQ(u.user_id, 70001u);
    EXPECT_EQ(u.account, "acc-8");
    EXPECT_EQ(u.password, "pass-40");
    EXPECT_EQ(u.password_md5, class_tools::md5("pass-40"));
    EXPECT_EQ(u.nickname, class_tools::utf2gbk("昵称"));
    EXPECT_EQ(u.session, "session-105");
    EXPECT_EQ(u.phone, "13912345678");
    EXPECT_EQ(u.unfinished_site, 301002u);
    EXPECT_EQ(u.user_right, 0x02020000u);
    EXPECT_EQ(u.master_right, 0x11u);
    EXPECT_EQ(g()->get_server_time(), server_time);  // the virtual clock stands still
    EXPECT_EQ(u.logon_count, 42u);
    EXPECT_EQ(u.reserved, 0xA5A5u);
    EXPECT_EQ(u.head_frame, 0x0107u);
    EXPECT_EQ(u.grade, 9u);
    EXPECT_EQ(u.guide_fail_times, 3u);

    const std::time_t t = server_time;
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    std::snprintf(name, sizeof name, "70001.%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_EQ(engine::FileLog::currentPath(), folder_ + "logs/" + name);
}
