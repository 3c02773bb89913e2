// The requests of every kind, byte for byte, as the login server receives
// them; the expected bytes are built here from the request layouts.
#include <cstring>

#include "login_test_support.h"

using logintest::LoginTest;
using logintest::Recorder;
using logintest::expected_device_id;

namespace {

// Expected request: zero-filled, the base information of the test's build
// (area 1, channel `channel`, app 107, version 120, package 5, keyword abc),
// then fields.
class expected {
public:
    // Writes the 56 bytes of base information: six 32-bit words at 0 to 23, then the keyword at 24
    // with zeros behind it. size must cover that head, and each field a test adds starts at 56 or
    // later.
    expected(size_t size, int channel = 3) : bytes_(size, 0) {
        const uint32_t head[] = {2, 1, static_cast<uint32_t>(channel), 107, 120, 5};
        for (size_t i = 0; i < 6; ++i) u32(i * 4, head[i]);
        std::memcpy(&bytes_[24], "abc", 3);
    }
    // Copies the characters alone; the closing zero and the padding are what the constructor's
    // zero fill left. Nothing is cut or checked here, so callers pass text already shortened to
    // its field and a size that holds it.
    expected& text(size_t offset, const std::string& s) {
        std::memcpy(&bytes_[offset], s.data(), s.size());
        return *this;
    }
    expected& u32(size_t offset, uint32_t v) {
        // Low byte first whatever the host's byte order: 0x20000 becomes 00 00 02 00.
        for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

class RequestsTest : public LoginTest {
protected:
    // Runs an action against a server that answers nothing and returns the
    // first request it received.
    devserver::ReceivedPacket first_request(int kind, const std::string& a, const std::string& b,
                                            const std::string& c) {
        devserver::LoginServer& server = start_server({});
        server.set_hook([](devserver::LoginServer&, devserver::ConnId, int, const std::vector<uint8_t>&) { return true; });
        Recorder r;
        lobby()->action(kind, a, b, c, &r);
        EXPECT_TRUE(testkit::ticks_until([&] { return !server.peer().packets().empty(); }));
        lobby()->stop();
        auto packets = server.peer().packets();
        server.stop();
        return packets.empty() ? devserver::ReceivedPacket{} : packets[0];
    }
    void set_channel(int channel) {
        ASSERT_TRUE(g()->load_build_parameters("<configs><config name=\"channelid\" value=\"" +
                                               std::to_string(channel) + "\"/></configs>"));
    }
};

const std::string k40(40, 'a');  // a 40-byte account: sent as its first 31 bytes
const std::string k31(31, 'a');

}  // namespace

TEST_F(RequestsTest, LoginRequestsByKind) {
    const std::string device = expected_device_id();
    ASSERT_EQ(g()->get_mac(), device);
    if (logintest::java_host_running()) {
        ASSERT_EQ(device.size(), 32u);  // a whole field up to its zero
    }
    const std::string auth(1100, 'w');          // cut to 1023 bytes
    struct Case {
        const char* name;
        int kind;
        int channel;
        std::string a, b, c;
        int sub;
        // Built with channel 3 unless told otherwise, so a row on another channel must pass it
        // here too, as the rows on 23 do.
        expected want;
    };
    // The sizes follow from the field widths, each with room for a closing zero. Account: 56 + 32
    // (account) + 33 (password) + 33 (device) = 154. Phone: 56 + 16 + 16 + 33 = 121, so 19 digits
    // are cut to 15. A trailing text of variable length adds its own length and one zero: 122 + 9
    // + 1 = 132 for "auth-text". On channel 3 the WeChat text sits instead in a fixed 33-byte
    // field before the device, cut to 32.
    const Case cases[] = {
        {"account", 102, 3, k40, "secret-password", "", 9011,
         expected(154).text(56, k31).text(88, "secret-password").text(121, device)},
        {"visitor", 103, 3, "", "", "", 9010, expected(89).text(56, device)},
        {"wechat app channel 23", 104, 23, "auth-text", "", "", 9016,
         expected(123 + 9, 23).text(56, "wx-app-1").text(89, device).text(122, "auth-text")},
        {"wechat long auth", 104, 23, auth, "", "", 9016,
         expected(123 + 1023, 23).text(56, "wx-app-1").text(89, device).text(122, auth.substr(0, 1023))},
        {"wechat channel 3", 104, 3, "auth-text-of-more-than-thirty-two-bytes", "", "", 9013,
         expected(155).text(56, "wx-app-1").text(89, std::string("auth-text-of-more-than-thirty-two-bytes").substr(0, 32)).text(122, device)},
        {"phone", 105, 3, "1390000000912345678", "12345678901234567", "", 9012,
         expected(121).text(56, "139000000091234").text(72, "123456789012345").text(88, device)},
        {"channel", 106, 3, "acc", "pw", "{\"x\":1}", 9014,
         expected(188 + 7).text(56, "ch-app-9").text(89, "acc").text(121, "pw").text(154, device).text(187, "{\"x\":1}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the action, since the channel goes out in the request's base information and
        // also selects between the two WeChat forms, 9016 and 9013.
        set_channel(c.channel);
        const devserver::ReceivedPacket p = first_request(c.kind, c.a, c.b, c.c);
        EXPECT_EQ(p.main, 9000);
        EXPECT_EQ(p.sub, c.sub);
        EXPECT_EQ(p.body, c.want.bytes());
    }
}

TEST_F(RequestsTest, ConfigRequestCarriesTheZipDigests) {
    const std::string zip1 = "not really a zip";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the client digests it. Only the middle one of the three digest fields, at 56, 89 and 122,
    // has a file.
    std::ofstream(folder_ + "1.zip", std::ios::binary) << zip1;
    const devserver::ReceivedPacket p = first_request(101, "", "", "");
    EXPECT_EQ(p.sub, 9001);
    // A missing zip gives "null", so that the server sends it.
    const std::vector<uint8_t> want =
        expected(155).text(56, "null").text(89, class_tools::md5(zip1)).text(122, "null").bytes();
    EXPECT_EQ(p.body, want);
}

// The follow-up requests of a whole login, in order, with the rights
// indicator of the login record's right bits.
TEST_F(RequestsTest, FollowUpRequestsOfALogin) {
    struct Case {
        uint32_t rights;
        uint32_t indicator;
    };
    // Both bits together give 4, not 2 plus something: 0x2020000 is 0x2000000 | 0x20000, and the
    // higher indicator replaces the lower.
    for (const Case& c : {Case{0, 0}, Case{0x20000, 2}, Case{0x2020000, 4}}) {
        SCOPED_TRACE(c.rights);
        devserver::LoginServerOptions o;
        o.accounts = {devserver::LoginServer::make_account("acct", "pw", 5, "n")};
        o.accounts[0].rights = c.rights;
        devserver::LoginServer& server = start_server(o);
        Recorder r;
        lobby()->action(102, "acct", "pw", "", &r);
        ASSERT_TRUE(wait_result(r));
        ASSERT_EQ(r.results[0].code, 0);
        const auto packets = server.peer().packets();
        std::vector<std::pair<int, std::vector<uint8_t>>> got;
        for (const auto& p : packets) {
            // Leaves out the login request itself, 9011, and whatever goes out under another main
            // number.
            if (p.main == 9000 && p.sub != 9011) got.emplace_back(p.sub, p.body);
        }
        // Comparing whole vectors checks the order and the number of requests as well as their
        // bytes; a repeated or additional 9000 request fails too.
        const std::vector<std::pair<int, std::vector<uint8_t>>> want = {
            {9004, expected(60).u32(56, c.indicator).bytes()},
            {9009, expected(88).text(56, logintest::expected_device_name()).bytes()},
            {9005, expected(60).u32(56, c.indicator).bytes()},
            {9020, expected(60).u32(56, 123).bytes()},
        };
        EXPECT_EQ(got, want);
        server.stop();
    }
}

TEST_F(RequestsTest, FollowUpRequestsOfAConfigFetch) {
    devserver::LoginServer& server = start_server({});
    Recorder r;
    lobby()->action(101, "", "", "", &r);
    ASSERT_TRUE(wait_result(r));
    ASSERT_EQ(r.results[0].code, 0);
    const auto packets = server.peer().packets();
    // The configuration request and its two follow-ups; ASSERT, because the lines below index into
    // the list.
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[1].sub, 9002);
    // The base information alone, with no field behind it.
    EXPECT_EQ(packets[1].body, expected(56).bytes());
    EXPECT_EQ(packets[2].sub, 9003);
    // One word more than the base information, and that word is zero.
    EXPECT_EQ(packets[2].body, expected(60).bytes());
}
