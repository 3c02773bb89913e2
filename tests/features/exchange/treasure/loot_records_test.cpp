// Treasure-hunt period records: a reply element becomes a record with the
// keys its page reads (optional "ticket_id", "exchange" and "win_user", the
// drawn-only filter of the record pages), wrong types read as absent; the
// end rules, the countdown and the date texts in a fixed time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/hall_json.h"
#include "features/exchange/struct_exchange_loot.h"

namespace exchange_treasure_test {
namespace {

using loot_records::loot_page;

// A parse failure is recorded but does not stop the test, since a helper returning a value cannot
// use ASSERT.
Json::Value json(const std::string& text) {
    Json::Value out;
    EXPECT_TRUE(hall_json::parse(text, out)) << text;
    return out;
}

// The paired numbers differ so that a swapped read shows up: my_puted has 4 and 12, winner_puted 6
// and 18. Each ticket figure is the puts times per_ticket, 3. The status is 1, so the drawn-only
// filter of the record pages drops this element.
const char kFull[] = R"({"id":57,"idx":12,"ticket_id":1061,"exchange_id":9,"exchange":{"logo":1250,"name":"手机"},
    "description":"大奖","per_ticket":3,"least_count":100,"puted_count":40,"show_time":1,"hide_time":2,
    "start_time":1000,"end_time":2000,"status":1,"per_max_count":20,"my_puted":{"puts":4,"tickets":12},
    "order_times":2,"total_times":5,"unstart_times":3,"winner_puted":{"puts":6,"tickets":18},
    "win_user":{"userid":10001,"faceid":7,"gender":1,"frame":3,"nickname":"小明"}})";

TEST(LootRecords, EveryKeyOfAFullElement) {
    // The period list page is used because it reads all these keys; the record pages leave some of
    // them at 0, as WhatEachPageReads shows.
    const struct_exchange_loot r = loot_records::read_loot(json(kFull), loot_page::period_list);
    EXPECT_EQ(r.id, 57);
    EXPECT_EQ(r.idx, 12);
    EXPECT_EQ(r.ticket_id, 1061);
    EXPECT_EQ(r.exchange_id, 9);
    EXPECT_EQ(r.logo, 1250);
    EXPECT_EQ(r.name, "手机");
    EXPECT_EQ(r.description, "大奖");
    EXPECT_EQ(r.per_ticket, 3);
    EXPECT_EQ(r.least_count, 100);
    EXPECT_EQ(r.puted_count, 40);
    EXPECT_EQ(r.show_time, 1);
    EXPECT_EQ(r.hide_time, 2);
    EXPECT_EQ(r.start_time, 1000);
    EXPECT_EQ(r.end_time, 2000);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.per_max_count, 20);
    EXPECT_EQ(r.my_puts, 4);
    EXPECT_EQ(r.my_tickets, 12);
    EXPECT_EQ(r.order_times, 2);
    EXPECT_EQ(r.total_times, 5);
    EXPECT_EQ(r.unstart_times, 3);
    EXPECT_EQ(r.winner_puts, 6);
    EXPECT_EQ(r.winner_tickets, 18);
    EXPECT_EQ(r.win_userid, 10001);
    EXPECT_EQ(r.win_faceid, 7);
    EXPECT_EQ(r.win_gender, 1);
    EXPECT_EQ(r.win_frame, 3);
    EXPECT_EQ(r.win_nickname, "小明");
    EXPECT_EQ(r.ticket_prop(), 1061);
}

TEST(LootRecords, MissingAndWrongTypedKeysReadAsAbsent) {
    struct absent_case {
        const char* what;
        const char* element;
    };
    // The id and status are valid in each case, so a bad optional key must cost only its own field
    // and not the whole record.
    const absent_case cases[] = {
        {"no ticket, exchange or winner", R"({"id":3,"status":-2})"},
        {"wrong types", R"({"id":3,"status":-2,"ticket_id":"x","exchange":[1],"win_user":"nobody","my_puted":5})"},
        {"winner keys of wrong types", R"({"id":3,"status":-2,"win_user":{"userid":"a","nickname":{}}})"},
    };
    for (const absent_case& c : cases) {
        SCOPED_TRACE(c.what);
        const struct_exchange_loot r = loot_records::read_loot(json(c.element), loot_page::period_list);
        EXPECT_EQ(r.id, 3);
        EXPECT_EQ(r.status, -2);
        EXPECT_EQ(r.ticket_id, 0);
        // With ticket_id at 0, ticket_prop() falls back to prop 1002; the full element above gives
        // its own 1061 instead.
        EXPECT_EQ(r.ticket_prop(), 1002);
        EXPECT_EQ(r.logo, 0);
        EXPECT_EQ(r.name, "");
        EXPECT_EQ(r.my_puts, 0);
        EXPECT_EQ(r.win_userid, 0);
        EXPECT_EQ(r.win_nickname, "");
    }
    // A record that was never read into starts at zero and empty, so an absent key and a fresh
    // field look the same.
    const struct_exchange_loot fresh;
    EXPECT_EQ(fresh.status, 0);
    EXPECT_EQ(fresh.win_userid, 0);
    EXPECT_TRUE(fresh.name.empty());
}

TEST(LootRecords, WhatEachPageReads) {
    const std::string element = std::string(kFull);
    const std::string other = R"({"id":58,"status":1,"order_times":1,"ticket_id":1061})";
    // Period pages take a bare array, while the record pages take an object with the array under
    // "lists". The stray 7 checks that an element which is not an object is skipped.
    const Json::Value array = json("[" + element + ",7," + other + "]");
    const Json::Value lists = json(R"({"lists":[)" + element + "," + other + R"(,{"id":59,"status":-2}]})");

    const auto list = loot_records::read_loot_list(array, loot_page::period_list);
    ASSERT_EQ(list.size(), 2u);  // the number element is no period
    EXPECT_EQ(list[1].id, 58);
    EXPECT_EQ(list[1].order_times, 1);

    // From the same array, the stake page yields a single record, although 58 counts as a period
    // on the list page.
    const auto stake = loot_records::read_loot_list(array, loot_page::stake);
    ASSERT_EQ(stake.size(), 1u);
    EXPECT_EQ(stake[0].id, 57);

    struct page_case {
        const char* what;
        loot_page page;
        int32_t ticket;
    };
    // Both record pages share the filter but not the keys: the draw records leave ticket_id at 0
    // although the element says 1061.
    const page_case record_pages[] = {{"loot records", loot_page::loot_records, 1061},
                                      {"draw records", loot_page::draw_records, 0}};
    for (const page_case& c : record_pages) {
        SCOPED_TRACE(c.what);
        // 57 says status 1, 58 too: only 59, drawn, is kept.
        const auto drawn = loot_records::read_loot_list(lists, c.page);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].id, 59);
        // The drawn-only filter belongs to read_loot_list. read_loot still returns this element
        // with status 1, with the order counters left at 0 although the element carries 2, 5 and
        // 3.
        const struct_exchange_loot r = loot_records::read_loot(json(element), c.page);
        EXPECT_EQ(r.ticket_id, c.ticket);
        EXPECT_EQ(r.order_times, 0);
        EXPECT_EQ(r.total_times, 0);
        EXPECT_EQ(r.unstart_times, 0);
        EXPECT_EQ(r.win_userid, 10001);
    }
    // Nothing drawn gives an empty list, and so does a "lists" that is not an array.
    EXPECT_TRUE(loot_records::read_loot_list(json(R"({"lists":[{"id":1,"status":1}]})"), loot_page::draw_records).empty());
    EXPECT_TRUE(loot_records::read_loot_list(json(R"({"lists":3})"), loot_page::period_list).empty());
}

TEST(LootRecords, EndRules) {
    struct end_case {
        const char* what;
        int32_t status;
        int32_t start_time;
        int32_t end_time;
        int32_t shown;
        bool ended;
    };
    constexpr int64_t now = 5000;
    // A record status of -1 ends the period whatever is shown. Otherwise the shown status decides:
    // only a period shown as running (1) ends, either by a start time of -1 or by an end before
    // now. At 5000, an end of 4999 has passed and an end of 5000 has not.
    const end_case cases[] = {
        {"record says -1", -1, 100, 9000, 0, true},
        {"running, end passed", 1, 100, 4999, 1, true},
        {"running, ends now", 1, 100, 5000, 1, false},
        {"start -1 while shown running", 0, -1, 9000, 1, true},
        {"start -1 while shown not started", 0, -1, 9000, 0, false},
        {"not started with a past end", 0, 100, 10, 0, false},
        {"drawn", -2, 100, 10, -2, false},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        struct_exchange_loot r;
        r.status = c.status;
        r.start_time = c.start_time;
        r.end_time = c.end_time;
        EXPECT_EQ(loot_records::has_ended(r, c.shown, now), c.ended);
    }
    // The listed statuses run from -2 to 1; the second loop tests the nearest values outside, -3
    // and 2.
    for (int32_t s : {-2, -1, 0, 1}) EXPECT_TRUE(loot_records::is_listed(s));
    for (int32_t s : {-10, -3, 2, 9}) EXPECT_FALSE(loot_records::is_listed(s));
}

TEST(LootRecords, CountdownHasNoCapAndNoLeadingZeros) {
    struct count_case {
        int64_t remaining;
        const char* hours;
        const char* minutes;
        const char* seconds;
    };
    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours are not folded into days, so 100 stays 100. For -61,
    // C++ division gives 0 hours, -61 / 60 = -1 minute and a remainder of -1 second.
    const count_case cases[] = {
        {3725, "1", "2", "5"},
        {100 * 3600 + 59, "100", "0", "59"},
        {59, "0", "0", "59"},
        {-61, "0", "-1", "-1"},  // truncated toward zero
    };
    // Even with the largest offset, 360059, the end time fits in int32_t, so the cast below loses
    // nothing.
    constexpr int64_t now = 1798333200;
    for (const count_case& c : cases) {
        SCOPED_TRACE(c.remaining);
        const int32_t left = loot_records::remaining_seconds(static_cast<int32_t>(now + c.remaining), now);
        EXPECT_EQ(left, c.remaining);
        const loot_records::countdown d = loot_records::countdown_of(left);
        EXPECT_EQ(loot_records::countdown_text(d.hours), c.hours);
        EXPECT_EQ(loot_records::countdown_text(d.minutes), c.minutes);
        EXPECT_EQ(loot_records::countdown_text(d.seconds), c.seconds);
    }
    // 32-bit: a server time past the end's range wraps like the server's.
    EXPECT_EQ(loot_records::remaining_seconds(0, int64_t{1} << 32), 0);
}

TEST(LootRecords, PeriodStartAndDrawTexts) {
    // The expected texts are local times in UTC+8. tzset makes the C library take up the new TZ,
    // which stays in force for the rest of the process.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    struct date_case {
        const char* what;
        int32_t time;
        const char* start;
        const char* draw;
    };
    // 2027-03-07 00:00:00 in UTC+8.
    constexpr int32_t march7 = 1804348800;
    // The start text pads the hour to two digits and the draw text does not: 09:05 against 9:05,
    // and 00:00 against 0:00 at midnight. Minutes are padded in both.
    const date_case cases[] = {
        {"9:05", march7 + 9 * 3600 + 5 * 60, "3月7日 09:05开启", "3月7日 9:05开奖"},
        {"hour 0, minute 0", march7, "3月7日 00:00开启", "3月7日 0:00开奖"},
        {"two digits", march7 + 23 * 3600 + 45 * 60, "3月7日 23:45开启", "3月7日 23:45开奖"},
        {"ten past ten", march7 + 10 * 3600 + 10 * 60, "3月7日 10:10开启", "3月7日 10:10开奖"},
    };
    for (const date_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loot_records::start_text(c.time), c.start);
        EXPECT_EQ(loot_records::draw_text(c.time), c.draw);
    }
    EXPECT_EQ(loot_records::period_text(12), "【第12期】");
}

}  // namespace
}  // namespace exchange_treasure_test
