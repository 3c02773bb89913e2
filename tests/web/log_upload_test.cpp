// The login client's log files of earlier logins go up through the upload
// service and are deleted once they arrived; the current log stays.
#include <cstring>

#include "core/web_api.h"
#include "kit/web_session.h"
#include "net/class_game_lobby.h"
#include "web_test_support.h"

namespace webtest {
namespace {

const char* kBuildParameters =
    "<?xml version=\"1.0\"?><configs><config name=\"gameid\" value=\"107\"/>"
    "<config name=\"version\" value=\"120\"/></configs>";

// A login record of 248 bytes: user id at offset 4, account at 8.
std::vector<uint8_t> logon_record(uint32_t user_id, const std::string& account) {
    std::vector<uint8_t> rec(248, 0);
    for (int i = 0; i < 4; ++i) rec[4 + i] = static_cast<uint8_t>(user_id >> (8 * i));
    std::memcpy(&rec[8], account.data(), std::min<size_t>(account.size(), 32));
    return rec;
}

class LogUploadTest : public WebTest {};

TEST_F(LogUploadTest, OldLogFilesAreUploadedAndDeletedOnceTheyArrived) {
    start_server();
    service();  // the service installs the login client's upload hook
    g()->open_database(folder_ + "database.db");
    ASSERT_TRUE(g()->load_build_parameters(kBuildParameters));
    // The upload base as the session placeholder would leave it: a folder
    // named by a login session of the server.
    testkit::open_web_session(*server_, 11, "log-session");
    g()->url_map[web_api::kUpload] = server_->package_base() + "/upload/log-session";
    write_file(folder_ + "logs/11.20250101101010", "old log");
    write_file(folder_ + "logs/11.20250102101010", "refused log");
    server_->set_fault("/upload/log-session/logs/11.20250102101010", devserver::WebFault::status, 500);

    class_game_lobby lobby;
    std::vector<uint8_t> record = logon_record(11, "a");
    lobby.on_socket_receive(9000, 9301, record.data(), static_cast<int>(record.size()));
    const std::string current = engine::FileLog::currentPath();
    ASSERT_TRUE(testkit::ticks_until(
        [&] { return server_->hits("/upload/log-session/logs/11.20250102101010") == 1 && service()->is_idle(); }));

    const auto uploads = server_->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, "/upload/log-session/logs/11.20250101101010");
    EXPECT_EQ(uploads[0].body, "old log");
    EXPECT_FALSE(exists(folder_ + "logs/11.20250101101010"));
    EXPECT_EQ(read_file(folder_ + "logs/11.20250102101010"), "refused log") << "kept when the upload failed";
    EXPECT_TRUE(exists(current));
    lobby.stop();
    engine::FileLog::stop();
    ASSERT_TRUE(engine::FileLog::start(folder_ + "testlog", "test.log"));
}

}  // namespace
}  // namespace webtest
