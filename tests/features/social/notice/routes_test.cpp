// The bundled web server's notice and mail routes for a sample user: the
// sample lists, the claim of a mail's attachments (claimed in later lists,
// a second claim refused), the deletion (gone from later lists, an unknown
// mail refused), and the daily official-account rule.
#include <httplib.h>

#include <ctime>

#include "kit/web_session.h"
#include "web_data/web_data_test_support.h"

namespace notice_test {
namespace {

// Every check goes through get, which logs in, sends one request and parses the reply. The claims
// and deletions live in the server, so the tests prove them by fetching the list again with
// mail_ids or mail_status.
class SocialRoutes : public webdatatest::WebDataTest {
protected:
    static constexpr uint32_t kOther = 10077;  // no sample files of its own
    // The reply of a request of a user logged in with the session "s".
    Json::Value get(const std::string& path_and_query) {
        // Both users are logged in before each request, whichever one the url names, so no test
        // needs a login step and the session "s" fits either user.
        for (uint32_t user : {kUserA, kOther}) testkit::open_web_session(*server_, user, "s");
        httplib::Client client(server_->api_base());
        auto result = client.Get(path_and_query);
        Json::Value out;
        // A failed transfer or another status gives a null value. Its members read as null and
        // asInt gives 0, so rescode is then 0, not the 1 of success.
        if (!result || result->status != 200) return out;
        parse_json_text(result->body, out);
        return out;
    }
    std::vector<int> mail_ids(uint32_t user) {
        std::vector<int> out;
        const Json::Value list = get("/mobile/mail.php?userid=" + std::to_string(user) + "&session=s");
        for (const Json::Value& mail : list["resdata"]["mails"]) out.push_back(mail["mailid"].asInt());
        return out;
    }
    int mail_status(uint32_t user, int mail_id) {
        const Json::Value list = get("/mobile/mail.php?userid=" + std::to_string(user) + "&session=s");
        for (const Json::Value& mail : list["resdata"]["mails"]) {
            if (mail["mailid"].asInt() == mail_id) return mail["status"].asInt();
        }
        // A mail that is not listed gives -1, which keeps it apart from 0 for unclaimed and 1 for
        // claimed.
        return -1;
    }
};

TEST_F(SocialRoutes, TheSampleListsHaveNoticesAndMailsOfEveryKind) {
    const Json::Value notices = get("/mobile/notice.php?userid=10001&session=s");
    ASSERT_TRUE(notices["resdata"].isArray());
    bool with_action = false, without_action = false;
    for (const Json::Value& n : notices["resdata"]) {
        (n["btn_action"].asString().empty() ? without_action : with_action) = true;
    }
    EXPECT_TRUE(with_action && without_action);

    // A user without a list of its own gets one mail of each kind.
    const Json::Value mails = get("/mobile/mail.php?userid=10077&session=s");
    // The flags gather over the whole list, and one mail can set several: a claimed mail with
    // props sets both props and claimed.
    bool props = false, statuses = false, none = false, claimed = false, action = false;
    for (const Json::Value& m : mails["resdata"]["mails"]) {
        props |= !m["prop_award"].empty();
        statuses |= !m["status_award"].empty();
        none |= m["prop_award"].empty() && m["status_award"].empty();
        claimed |= m["status"].asInt() == 1;
        action |= !m["btn_action"].asString().empty();
    }
    EXPECT_TRUE(props && statuses && none && claimed && action);
}

TEST_F(SocialRoutes, AClaimMarksTheMailAndASecondIsRefused) {
    // The claim needs an unclaimed mail to start from; otherwise the status 1 read afterwards
    // would prove nothing.
    ASSERT_EQ(mail_status(kUserA, 9001), 0);
    const Json::Value first = get("/mobile/mailaward.php?mailid=9001&userid=10001&session=s");
    EXPECT_EQ(first["rescode"].asInt(), 1);
    ASSERT_EQ(first["resdata"]["geted_award"]["prop_award"].size(), 1u);
    EXPECT_EQ(first["resdata"]["geted_award"]["prop_award"][0]["id"].asInt(), 1);
    EXPECT_EQ(first["resdata"]["geted_award"]["prop_award"][0]["cnt"].asInt(), 2000);
    EXPECT_EQ(mail_status(kUserA, 9001), 1);
    // Refusals are checked only as a rescode other than 1: here the mail just claimed, then an id
    // that is not in the list, then one that is not a number.
    EXPECT_NE(get("/mobile/mailaward.php?mailid=9001&userid=10001&session=s")["rescode"].asInt(), 1);
    EXPECT_NE(get("/mobile/mailaward.php?mailid=1234&userid=10001&session=s")["rescode"].asInt(), 1);
    EXPECT_NE(get("/mobile/mailaward.php?mailid=x&userid=10001&session=s")["rescode"].asInt(), 1);
    // Another user's mails are their own.
    EXPECT_NE(get("/mobile/mailaward.php?mailid=9001&userid=10077&session=s")["rescode"].asInt(), 1);
}

TEST_F(SocialRoutes, ADeletionTakesTheMailOutOfLaterLists) {
    const std::vector<int> before = mail_ids(kOther);
    // Stops the test if the mail is not there, because the size and the second deletion below mean
    // something only after a real removal.
    ASSERT_NE(std::find(before.begin(), before.end(), 9204), before.end());
    EXPECT_EQ(get("/mobile/maildelete.php?mailid=9204&userid=10077&session=s")["rescode"].asInt(), 1);
    const std::vector<int> after = mail_ids(kOther);
    // One entry fewer, together with the missing id below, shows that the deletion took this mail
    // and left the rest.
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(std::find(after.begin(), after.end(), 9204), after.end());
    EXPECT_NE(get("/mobile/maildelete.php?mailid=9204&userid=10077&session=s")["rescode"].asInt(), 1);
    // The other user's list is left alone.
    EXPECT_EQ(mail_ids(kUserA), (std::vector<int>{9001, 9002}));
}

TEST_F(SocialRoutes, TheOfficialAwardRunsOnceADayUntilTheNextMidnight) {
    const std::string rule = "/mobile/rule.php?propid=220008&type=1&param3=0&param4=0&target=0&userid=10001&session=s";
    // Read before the request, so the end time must lie after it even if the request takes a
    // while.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const Json::Value first = get(rule);
    ASSERT_EQ(first["rescode"].asInt(), 1);
    EXPECT_EQ(first["resdata"]["code"].asInt(), 0);
    const Json::Value& changes = first["resdata"]["changes"];
    ASSERT_FALSE(changes.empty());
    // Only the last change is checked, the one that sets the end time of prop 220008. Others may
    // come before it.
    const Json::Value last = changes[changes.size() - 1];
    EXPECT_EQ(last["propid"].asInt(), 220008);
    EXPECT_EQ(last["type"].asInt(), 3);
    const int64_t end = last["endvalue"].asInt64();
    EXPECT_GT(end, now);
    // The next midnight is at most a day off; the extra hour covers a 25-hour day, when the clocks
    // are set back.
    EXPECT_LE(end, now + 86400 + 3600);
    time_t end_time = static_cast<time_t>(end);
    tm local{};
    ASSERT_NE(localtime_r(&end_time, &local), nullptr);
    // The sum is 0 only at 00:00:00, read in the local time zone of the test process, so the
    // server has to reckon its midnight in the same zone.
    EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 0);

    const Json::Value second = get(rule);
    // The second run is still a successful request. The refusal is in code 2 with no changes, the
    // reply for which the popup says that today's award is already taken.
    EXPECT_EQ(second["rescode"].asInt(), 1);
    EXPECT_EQ(second["resdata"]["code"].asInt(), 2);
    EXPECT_TRUE(second["resdata"]["changes"].empty());
}

}  // namespace
}  // namespace notice_test
