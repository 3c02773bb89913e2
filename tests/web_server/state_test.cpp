// What the bundled web server keeps per sample user: a claim and a purchase
// change what the next request reads, for that user only, until a reset
// goes back to the sample files; the rule table comes from its data file;
// sample times stand relative to the server's start.
#include <chrono>
#include <ctime>

#include "kit/files.h"
#include "kit/temp_folder.h"
#include "web_server_fixture.h"

namespace webserver_test {
namespace {

constexpr uint32_t kDemo1 = 10001;  // 250000 gold, 60 ingots in the sample files
constexpr uint32_t kDemo2 = 10002;  // 0 ingots
constexpr uint32_t kOther = 10077;  // no files of its own
constexpr int64_t kGold = 1;
constexpr int64_t kIngots = 2;

int task_status(const Json::Value& tasks, int64_t id) {
    for (const char* list : {"resdata", "week_tasks", "forever_tasks"}) {
        for (const Json::Value& t : tasks[list]) {
            if (t["task_id"].asInt64() == id) return t["status"].asInt();
        }
    }
    return -1;
}

class WebStateTest : public WebServerTest {
protected:
    int status_of(uint32_t user, int64_t task) {
        return task_status(get("/mobile/task.php?gameid=0&userid=" + std::to_string(user)), task);
    }
    Json::Value claim(uint32_t user, int64_t task) {
        return get("/mobile/taskaward.php?taskid=" + std::to_string(task) + "&userid=" + std::to_string(user));
    }
    Json::Value rule(uint32_t user, int64_t propid, int64_t type) {
        return get("/mobile/rule.php?propid=" + std::to_string(propid) + "&type=" + std::to_string(type) +
                   "&param3=0&param4=0&target=0&userid=" + std::to_string(user));
    }
};

TEST_F(WebStateTest, AClaimIsReadBackByTheNextTaskAndPropsRequests) {
    ASSERT_EQ(status_of(kOther, 3002), 2);  // claimable in the shared sample
    const Json::Value reply = claim(kOther, 3002);
    EXPECT_EQ(reply["rescode"].asInt(), 1);
    EXPECT_EQ(reply["resdata"]["status"].asInt(), 4);  // claimed
    ASSERT_EQ(reply["resdata"]["fundchange"].size(), 1u);
    EXPECT_EQ(reply["resdata"]["fundchange"][0]["fund_id"].asInt(), 1);
    EXPECT_EQ(reply["resdata"]["fundchange"][0]["fund_count"].asInt(), 1000);
    EXPECT_EQ(reply["resdata"]["geted_award"]["prop_award"][0]["cnt"].asInt(), 1000);

    EXPECT_EQ(status_of(kOther, 3002), 4);
    EXPECT_EQ(prop(kOther, kGold), 2000 + 1000);
    // A second claim is refused and changes nothing.
    EXPECT_EQ(claim(kOther, 3002)["rescode"].asInt(), 0);
    EXPECT_EQ(prop(kOther, kGold), 3000);
    // Another user reading the same sample file still sees the task open.
    EXPECT_EQ(status_of(kOther + 1, 3002), 2);
    // A task still running, and one nobody has, cannot be claimed.
    EXPECT_EQ(claim(kOther, 3001)["rescode"].asInt(), 0);
    EXPECT_EQ(claim(kDemo2, 3002)["rescode"].asInt(), 0);
}

TEST_F(WebStateTest, ARuleIsReadBackByTheNextPropsRequest) {
    // The growth fund's claim: demo1 stands at level 12 with levels up to 10
    // claimed in the low tier.
    ASSERT_EQ(prop(kDemo1, 220096), 10);
    const Json::Value claimed = rule(kDemo1, 220091, 1);
    ASSERT_EQ(claimed["rescode"].asInt(), 1);
    EXPECT_EQ(claimed["resdata"]["code"].asInt(), 0);
    // The gold of the low tier's levels 11 and 12 (11000 and 12000 in the
    // first period's table), then the claimed level.
    const Json::Value& changes = claimed["resdata"]["changes"];
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["propid"].asInt(), kGold);
    EXPECT_EQ(changes[0]["startvalue"].asInt(), 250000);
    EXPECT_EQ(changes[0]["endvalue"].asInt(), 273000);
    EXPECT_EQ(changes[1]["propid"].asInt(), 220096);
    EXPECT_EQ(changes[1]["type"].asInt(), 1);
    EXPECT_EQ(changes[1]["startvalue"].asInt(), 10);
    EXPECT_EQ(changes[1]["endvalue"].asInt(), 12);

    EXPECT_EQ(prop(kDemo1, 220096), 12);
    EXPECT_EQ(prop(kDemo1, kGold), 273000);
    // Claimed already: the second is refused with bit 1 and changes nothing.
    const Json::Value again = rule(kDemo1, 220091, 1);
    EXPECT_EQ(again["resdata"]["code"].asInt(), 2);
    EXPECT_EQ(again["resdata"]["changes"].size(), 0u);
    EXPECT_EQ(prop(kDemo1, 220096), 12);
    // The high tier at level 12 costs 300 ingots: demo1's 60 fall short (bit 2).
    EXPECT_EQ(rule(kDemo1, 220091, 2)["resdata"]["code"].asInt(), 4);
    EXPECT_EQ(prop(kDemo1, 220095), -1);
    EXPECT_EQ(prop(kDemo1, kIngots), 60);
    // No such rule.
    EXPECT_EQ(rule(kDemo1, 220091, 9)["rescode"].asInt(), 0);
}

TEST_F(WebStateTest, AResetGoesBackToTheSampleFiles) {
    ASSERT_EQ(claim(kOther, 3002)["rescode"].asInt(), 1);
    ASSERT_EQ(rule(kDemo1, 220091, 1)["resdata"]["code"].asInt(), 0);
    server_->reset_state();
    EXPECT_EQ(status_of(kOther, 3002), 2);
    EXPECT_EQ(prop(kOther, kGold), 2000);
    EXPECT_EQ(prop(kDemo1, kIngots), 60);
    EXPECT_EQ(prop(kDemo1, 220096), 10);
    EXPECT_EQ(rule(kDemo1, 220091, 1)["resdata"]["code"].asInt(), 0);
}

TEST_F(WebStateTest, TestsScriptAUsersDocument) {
    Json::Value mails = parse(R"({"rescode":1,"resmsg":"","resdata":{"mails":[]}})");
    server_->state().set_document(kDemo1, "mail", mails);
    EXPECT_EQ(get("/mobile/mail.php?userid=10001"), mails);
    EXPECT_EQ(get("/mobile/mail.php?userid=10002")["resdata"]["mails"].size(), 1u);  // its own file
    EXPECT_EQ(server_->state().document(kDemo1, "mail"), mails);
}

// A user without a piggy bank of the sample props gets the rule table's answer.
TEST_F(WebStateTest, ThePiggyBankRuleOfTheSampleTableSetsItsValue) {
    const Json::Value reply = rule(kOther, 220020, 1);
    ASSERT_EQ(reply["resdata"]["changes"].size(), 1u);
    EXPECT_EQ(reply["resdata"]["changes"][0]["propid"].asInt(), 220020);
    EXPECT_EQ(reply["resdata"]["changes"][0]["startvalue"].asInt(), 0);
    EXPECT_EQ(reply["resdata"]["changes"][0]["endvalue"].asInt(), 12000);
}

TEST_F(WebServerTest, TheRuleTableComesFromItsDataFile) {
    testkit::temp_folder data;
    std::filesystem::create_directories(data.path() + "web");
    testkit::write_file(data.path() + "web/rules.json",
                        R"({"rules":[{"propid":5,"type":7,"gives":[{"propid":1,"value":3}]}]})");
    testkit::write_file(data.path() + "web/userprops.json",
                        R"({"rescode":1,"resdata":{"lists":[{"propid":1,"value":40}]}})");
    start(data.path());
    const Json::Value reply = get("/mobile/rule.php?propid=5&type=7&userid=1");
    ASSERT_EQ(reply["resdata"]["changes"].size(), 1u);
    EXPECT_EQ(reply["resdata"]["changes"][0]["startvalue"].asInt(), 40);
    EXPECT_EQ(reply["resdata"]["changes"][0]["endvalue"].asInt(), 43);
    EXPECT_EQ(get("/mobile/rule.php?propid=220020&type=1&userid=1")["rescode"].asInt(), 0);

    // A rule table that cannot be read stops the start with its name.
    for (const char* bad : {"{", R"({"rules":{}})", R"({"rules":[{"type":1}]})",
                            R"({"rules":[{"propid":1,"type":1,"cost":[{"propid":2}]}]})"}) {
        SCOPED_TRACE(bad);
        testkit::write_file(data.path() + "web/rules.json", bad);
        devserver::WebServerOptions options;
        options.data_folder = data.path();
        options.api_port = 0;
        options.package_port = -1;
        options.https_port = -1;
        devserver::WebServer server(options);
        EXPECT_FALSE(server.start());
        EXPECT_NE(server.error().find("rules.json"), std::string::npos) << server.error();
    }
}

TEST_F(WebServerTest, SampleTimesStandRelativeToTheServersStart) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const int64_t start = server_->state().start_time();
    EXPECT_LE(start, now);
    EXPECT_GE(start, now - 60);
    // The flash sale began an hour ago and ends in two hours.
    const Json::Value info = get("/mobile/discountinfo.php?ids=1030&userid=10001");
    ASSERT_EQ(info["resdata"]["items"].size(), 12u);
    EXPECT_EQ(info["resdata"]["items"][1]["starttime"].asInt64(), start - 3600);
    EXPECT_EQ(info["resdata"]["items"][1]["endtime"].asInt64(), start + 2 * 3600);
    const Json::Value matches = get("/mobile/dailymatch.php?gameid=0&userid=10001");
    EXPECT_EQ(matches["resdata"]["lists"][0]["start_time"].asInt64(), start + 3600);
    EXPECT_EQ(matches["resdata"]["lists"][0]["show_end_time"].asInt64(), start + 22 * 3600);
    // Mails sent days before the start, to the minute.
    const Json::Value mails = get("/mobile/mail.php?userid=10001");
    EXPECT_EQ(mails["resdata"]["mails"][0]["logtime"].asString(), devserver::WebState::time_text(start - 3 * 86400, true));
    // A timed right of demo1 that runs for most of a year from now.
    const Json::Value props = get("/mobile/userprops.php?userid=10001");
    EXPECT_EQ(props["resdata"]["lists"][4]["endtime"].asInt64(), start + 335 * 86400);
}

TEST(SampleTimes, RelativeTimesAreFilledAndAnythingElseStays) {
    constexpr int64_t kStart = 1000000;
    struct row {
        const char* text;
        const char* filled;
    };
    const row rows[] = {
        {R"({"t":"{START}"})", R"({"t":1000000})"},
        {R"({"t":"{START+90}"})", R"({"t":1000090})"},
        {R"({"t":"{START+90s}"})", R"({"t":1000090})"},
        {R"({"t":"{START-2m}"})", R"({"t":999880})"},
        {R"(["{START+2h}","{START-1d}"])", R"([1007200,913600])"},
        {R"({"t":"{START+5x}"})", R"({"t":"{START+5x}"})"},
        {R"({"t":"{START+}"})", R"({"t":"{START+}"})"},
        {R"({"t":"{STARTING}"})", R"({"t":"{STARTING}"})"},
        {R"({"t":"{START+99999999999999999999d}"})", R"({"t":"{START+99999999999999999999d}"})"},
        {R"({"t":"{START)", R"({"t":"{START)"},
        {"no times", "no times"},
        {R"({"t":"{START:texts}"})", R"({"t":"{START:texts}"})"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(devserver::WebState::fill_times(r.text, kStart), r.filled);
    }
    // The text form: the local date and time.
    const time_t start = kStart;
    tm local{};
    ASSERT_NE(localtime_r(&start, &local), nullptr);
    char text[32];
    ASSERT_GT(std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local), 0u);
    EXPECT_EQ(devserver::WebState::fill_times(R"({"t":"{START:text}"})", kStart), std::string(R"({"t":")") + text + "\"}");
    EXPECT_EQ(devserver::WebState::time_text(kStart), text);
    EXPECT_EQ(devserver::WebState::fill_times(R"(["{START-2h:text}"])", kStart),
              "[\"" + devserver::WebState::time_text(kStart - 7200) + "\"]");
    // The short form: month, day, hour and minute.
    char minute[32];
    ASSERT_GT(std::strftime(minute, sizeof minute, "%m-%d %H:%M", &local), 0u);
    EXPECT_EQ(devserver::WebState::fill_times(R"({"t":"{START:minute}"})", kStart),
              std::string(R"({"t":")") + minute + "\"}");
    EXPECT_EQ(devserver::WebState::fill_times(R"({"t":"{START:minutes}"})", kStart), R"({"t":"{START:minutes}"})");
}

}  // namespace
}  // namespace webserver_test
