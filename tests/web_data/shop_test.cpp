// Discount products, today's sale windows, the lucky-draw state and the month
// token with its two red-dot questions.
#include "web_data_test_support.h"

#include <cstdlib>
#include <ctime>

namespace webdatatest {
namespace {

constexpr int32_t kSunday = 1767484800;  // 2026-01-04 00:00 UTC, a Sunday
constexpr int32_t kHour = 3600;

// Runs the tests in UTC, so that a server time falls on the weekday and hour named in them
// whatever zone the machine uses, and puts the old setting back afterwards.
class Shop : public WebDataTest {
protected:
    void SetUp() override {
        WebDataTest::SetUp();
        const char* tz = std::getenv("TZ");
        // Copied before setenv, which may invalidate the pointer getenv returned. An unset TZ is
        // remembered apart from an empty one, since the two can mean different zones.
        saved_tz_ = tz != nullptr ? tz : "";
        had_tz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // Changing the variable alone need not reach the C library's cached zone data; tzset makes
        // it read TZ again.
        tzset();
    }
    void TearDown() override {
        if (had_tz_) {
            setenv("TZ", saved_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        WebDataTest::TearDown();
    }
    std::string saved_tz_;
    bool had_tz_ = false;
};

TEST_F(Shop, TheCatalogueReplacesBothListsAndTheWindow) {
    serve("/mobile/discount.php",
          ok(R"({"recommend":[{"id":1006,"name":"n","price":6,"can_buy":true,"type":1,"funds":[{"id":1,"cnt":60000}],"stock":5}],)"
             R"("limited_time":[{"id":1030,"stock":-3,"stock_total":100,"funds_status":[{"id":100001,"cnt":1},{"id":100001,"cnt":2}]}],)"
             R"("limited_time_start":4294967295,"limited_time_end":7,"limited_time_expires":-60,"can_draw":true,"lottery":{"id":9}})"));
    EXPECT_EQ(run([] {
                  w()->request_discount_info();
                  // discount_state is 1 while the request is out, 2 once the data is in and 3
                  // after a failure; a logout sets 0. This check sits inside run because the reply
                  // has not been handled yet at this point.
                  EXPECT_EQ(w()->discount_state, 1);
              }),
              strings{"MSG_WEB_DISCOUNT_DATA_UDATA"});
    EXPECT_EQ(w()->discount_state, 2);
    ASSERT_EQ(w()->recommend_list.size(), 1u);
    EXPECT_TRUE(w()->recommend_list[0].can_buy);
    EXPECT_EQ(w()->recommend_list[0].funds.at(1), 60000);
    EXPECT_EQ(w()->recommend_list[0].stock, 0);  // stock is read for limited-time products only
    ASSERT_EQ(w()->limited_time_list.size(), 1u);
    // A negative stock is raised to 0, so the -3 sent never reaches the list.
    EXPECT_EQ(w()->limited_time_list[0].stock, 0);
    EXPECT_EQ(w()->limited_time_list[0].stock_total, 100);
    EXPECT_EQ(w()->limited_time_list[0].funds_status.at(100001), 2);
    EXPECT_EQ(w()->limited_time_start, 4294967295u);
    EXPECT_EQ(w()->limited_time_end, 7u);
    EXPECT_EQ(w()->limited_time_expires, -60);
    EXPECT_TRUE(w()->can_draw);
    EXPECT_EQ(w()->lottery_id, 9);

    serve("/mobile/discount.php", R"({"rescode":0,"resmsg":"稍后"})");
    EXPECT_EQ(run([] { w()->request_discount_info(); }), strings{});
    EXPECT_EQ(w()->discount_state, 3);
    EXPECT_EQ(w()->limited_time_list.size(), 1u);
    EXPECT_EQ(toasts(), strings{"稍后(0)"});
}

TEST_F(Shop, TheIdsTextIsTodaysRecommendationsThenTheLimitedOnes) {
    struct row {
        const char* what;
        std::map<int32_t, std::vector<int32_t>> week;
        std::vector<int32_t> limited;
        std::string text;
    };
    // Sunday is key 7 in the week map. On that day key 1 adds nothing, and a day without an entry
    // contributes no ids and no stray comma before the limited ones.
    const row rows[] = {
        {"Sunday", {{7, {3001, 3002}}, {1, {4001}}}, {3010}, "3001,3002,3010"},
        {"no entry for the day, no limited ids", {{1, {4001}}}, {}, ""},
        {"only limited ids", {}, {3010, 3011}, "3010,3011"},
    };
    g()->set_server_time(kSunday + 10 * kHour);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->discount_config_week = r.week;
        g()->discount_config_limited = r.limited;
        EXPECT_EQ(w()->get_discount_ids_text(), r.text);
    }
    // the request carries it
    g()->discount_config_week = {{7, {3001, 3002}}};
    g()->discount_config_limited = {3010};
    serve("/mobile/discountinfo.php", ok(R"({"items":[]})"));
    run([] { w()->request_discount_info2(); });
    ASSERT_FALSE(seen_targets().empty());
    EXPECT_EQ(seen_targets().back().rfind("/mobile/discountinfo.php?ids=3001,3002,3010&", 0), 0u)
        << seen_targets().back();
}

TEST_F(Shop, TheWindowIsCountedFromTheServerTime) {
    // Product 1030 has a window from 10:00 to 12:00 and comes again at the end without one; 1006
    // has zero for both times, which is no window.
    const std::string items = ok(
        "{\"items\":[{\"id\":1030,\"starttime\":" + std::to_string(kSunday + 10 * kHour) + ",\"endtime\":" +
        std::to_string(kSunday + 12 * kHour) +
        R"(,"stock":4,"stock_max":9},{"id":1006,"starttime":0,"endtime":0,"purchase_times":2},{"id":1030,"stock":5,"starttime":0}]})");
    struct row {
        const char* what;
        int32_t now;
        int expires;
    };
    // Before the start the value is negative, the seconds still to wait (9 - 10 = -1 hour). Inside
    // the window it counts down to the end: 12 - 10 = 2 hours, or 7200. It is 0 in the last second
    // and stays 0 afterwards.
    const row rows[] = {
        {"09:00, before the window", kSunday + 9 * kHour, -3600},
        {"11:00, inside", kSunday + 11 * kHour, 3600},
        {"12:00, the last second", kSunday + 12 * kHour, 0},
        {"10:00, the first second", kSunday + 10 * kHour, 7200},
        {"13:00, after the end: ask again", kSunday + 13 * kHour, 0},
    };
    serve("/mobile/discountinfo.php", items);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->set_server_time(r.now);
        // A value no row expects, so a reply that left the field alone would fail even where 0 is
        // due.
        w()->limited_time_expires = 12345;
        EXPECT_EQ(run([] { w()->request_discount_info2(); }), strings{"MSG_WEB_DISCOUNT_DATA_UDATA"});
        EXPECT_EQ(w()->discount_state, 2);
        EXPECT_EQ(w()->limited_time_expires, r.expires);
    }
    ASSERT_EQ(w()->discount_info_map.size(), 2u);
    EXPECT_EQ(w()->discount_info_map.at(1030).stock, 5);  // a repeated id keeps the last
    EXPECT_EQ(w()->discount_info_map.at(1006).purchase_times, 2);
    // The repeated 1030 with start 0 replaces the map entry but does not clear the window taken
    // from the first one.
    EXPECT_EQ(w()->limited_time_start, static_cast<uint32_t>(kSunday + 10 * kHour));

    serve("/mobile/discountinfo.php", R"({"rescode":7})");
    run([] { w()->request_discount_info2(); });
    EXPECT_EQ(w()->discount_state, 3);
    EXPECT_EQ(w()->discount_info_map.size(), 2u);
}

TEST_F(Shop, TheDrawStateIsTheNegationOfTheLimit) {
    struct row {
        std::string body;
        bool can_draw;
        int state;
    };
    // A missing is_limit reads as false and so allows the draw. The rows run on the same object:
    // the failure row finds can_draw true from the row before, and its state becomes 3.
    const row rows[] = {
        {ok(R"({"is_limit":true})"), false, 2},
        {ok(R"({"is_limit":false})"), true, 2},
        {ok(R"({})"), true, 2},
        {R"({"rescode":2,"resmsg":"x"})", true, 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.body);
        serve("/mobile/discountdraw.php", r.body);
        run([] { w()->request_discount_draw_info(); });
        EXPECT_EQ(w()->can_draw, r.can_draw);
        EXPECT_EQ(w()->discount_state, r.state);
    }
}

// Yields one JSON member without outer braces, to be spliced into token. Levels 1 to 30 are text
// keys and level j awards j * 10, so level 3 gives 30.
std::string every_level(const char* name) {
    std::string text = std::string("\"") + name + "\":{";
    for (int j = 1; j <= 30; ++j) {
        if (j > 1) text += ",";
        text += "\"" + std::to_string(j) + "\":{\"id\":1,\"cnt\":" + std::to_string(j * 10) + "}";
    }
    return text + "}";
}

// awards must be one or more complete members without a trailing comma, as a comma is put before
// it and the closing brace after it. amount against limit decides whether the paid track is open:
// 30 of 30 opens it, 0 of 30 does not.
std::string token(int level, int normal, int high, int amount, int limit, const std::string& awards) {
    return ok("{\"level\":" + std::to_string(level) + ",\"received_level\":{\"normal\":" + std::to_string(normal) +
              ",\"high\":" + std::to_string(high) + "},\"rechanage_amount\":" + std::to_string(amount) +
              ",\"rechanage_amount_limit\":" + std::to_string(limit) +
              R"(,"exp":{"now":3,"total":9},"day_winexperience":4,"expired_days":5,)" + awards + "}");
}

// One digit per level, so the character at index i belongs to level i + 1.
std::string states(const std::vector<struct_token_data>& track) {
    std::string out;
    for (const auto& t : track) out += std::to_string(t.state);
    return out;
}

TEST_F(Shop, MonthTokenTracksAndTheirDots) {
    const std::string all = every_level("award_normal") + "," + every_level("award_high");
    struct row {
        const char* what;
        std::string body;
        std::string normal;
        std::string high;
        int tips;
        int award;
    };
    // State 1 is received, 2 claimable, 3 not reached; on a closed paid track 4 is reached and 5
    // not reached. Level 5 with normal 3 gives 111, then 22, then 3s. The tips dot lights for a 2
    // or a 4, the award dot only for a 2, so the second row shows 1 and 0. A reached level without
    // an award gets 1, not 2.
    const row rows[] = {
        {"paid track closed, normal 3 of 5", token(5, 3, 0, 0, 30, all),
         "111223333333333333333333333333", "444445555555555555555555555555", 1, 1},
        {"paid track closed, all normal received", token(5, 5, 0, 0, 30, all),
         "111113333333333333333333333333", "444445555555555555555555555555", 1, 0},
        {"paid track open", token(5, 5, 2, 30, 30, all), "111113333333333333333333333333",
         "112223333333333333333333333333", 1, 1},
        {"paid track open, everything received", token(5, 5, 5, 30, 30, all), "111113333333333333333333333333",
         "111113333333333333333333333333", 0, 0},
        {"levels without an award are not claimable",
         token(5, 3, 0, 30, 30, R"("award_normal":{"4":{"id":1,"cnt":1}},"award_high":{})"),
         "111213333333333333333333333333", "111113333333333333333333333333", 1, 1},
        {"level 0, closed", token(0, 0, 0, 0, 30, all), "333333333333333333333333333333",
         "555555555555555555555555555555", 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        serve("/mobile/monthtoken.php", r.body);
        EXPECT_EQ(run([] { w()->request_monthtoken(); }), strings{"MSG_WEB_TOKEN_DATA_UPDATA"});
        EXPECT_EQ(states(w()->token_normal_list), r.normal);
        EXPECT_EQ(states(w()->token_high_list), r.high);
        EXPECT_EQ(w()->have_monthtoken_data_tips(), r.tips);
        EXPECT_EQ(w()->have_monthtoken_data_award(), r.award);
    }
    EXPECT_EQ(w()->token_exp_total, 9);
    EXPECT_EQ(w()->token_expired_days, 5);
    EXPECT_EQ(w()->token_normal_list[2].cnt, 30);
    EXPECT_EQ(w()->token_normal_list[29].level, 30);

    serve("/mobile/monthtoken.php", R"({"rescode":3,"resmsg":"m"})");
    EXPECT_EQ(run([] { w()->request_monthtoken(); }), strings{});
    EXPECT_EQ(w()->token_level, 0);
    // The normal track still has its thirty entries after a failure, so indexing it by level
    // remains valid.
    EXPECT_EQ(w()->token_normal_list.size(), 30u);
    EXPECT_EQ(toasts().back(), "m(3)");
}

}  // namespace
}  // namespace webdatatest
