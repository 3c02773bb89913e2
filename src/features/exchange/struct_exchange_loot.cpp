/*
 * Turns the JSON of period replies into plain records and derives from them what the pages show:
 * whether a period is over, its countdown and its texts. read_loot_list picks the elements that
 * concern a page and hands each to read_loot, which skips the keys that page does not use and
 * leaves their fields at the defaults. The rules and texts after that work on values alone and
 * take the current time as an argument, so they keep no state between calls.
 */
#include "features/exchange/struct_exchange_loot.h"

#include <ctime>

#include "core/class_tools.h"
#include "core/hall_json.h"

namespace loot_records {

namespace {

constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;
// Hours and minutes above this show without the template's leading zero.
constexpr int kLargestOneDigit = 9;

// The integer of object.key when key is present (and a number); else keep.
void read_present(const Json::Value& object, const char* key, int32_t& out) {
    // A missing key leaves the caller's value untouched, so the record's default survives.
    if (hall_json::has_member(object, key)) out = hall_json::read_int(object, key);
}

// Puts a two-digit number into a template whose key stands behind a "0":
// above 9 the "0" goes with the key, else it stays before the digit.
std::string replace_padded(const std::string& text, const char* key, int value) {
    // With the text "0{MIN}", 14 replaces "0{MIN}" whole and gives "14", while 5 replaces only
    // "{MIN}" and gives "05".
    const std::string zero_key = std::string("0") + key;
    if (value > kLargestOneDigit) return class_tools::string_replace_key_with_integer(text, zero_key, value);
    return class_tools::string_replace_key_with_integer(text, key, value);
}

// The local time of a Unix time; false when the system cannot give it.
bool local_time(int32_t time, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(time);
    // localtime_r fills the caller's buffer, unlike localtime with its shared one, so calls on
    // several threads do not disturb each other.
    return localtime_r(&t, &out) != nullptr;
}

std::string fill_date(const char* pattern, int32_t time, bool pad_hour) {
    std::tm local{};
    // A time that cannot be converted gives an empty text rather than a half-filled pattern.
    if (!local_time(time, local)) return std::string();
    std::string text = pattern;
    // tm_mon counts from 0, so March is 2 and needs the added 1.
    text = class_tools::string_replace_key_with_integer(text, "{MON}", local.tm_mon + 1);
    text = class_tools::string_replace_key_with_integer(text, "{DAY}", local.tm_mday);
    // pad_hour must match the pattern: true only where a "0" stands before "{HOUR}". Otherwise
    // replace_padded would look for "0{HOUR}" from 10 o'clock on and find no match.
    text = pad_hour ? replace_padded(text, "{HOUR}", local.tm_hour)
                    : class_tools::string_replace_key_with_integer(text, "{HOUR}", local.tm_hour);
    return replace_padded(text, "{MIN}", local.tm_min);
}

}  // namespace

struct_exchange_loot read_loot(const Json::Value& element, loot_page page) {
    struct_exchange_loot loot;
    loot.id = hall_json::read_int(element, "id");
    loot.idx = hall_json::read_int(element, "idx");
    // For the draw records ticket_id stays 0, which ticket_prop() maps to the ordinary ticket.
    if (page != loot_page::draw_records) read_present(element, "ticket_id", loot.ticket_id);
    loot.exchange_id = hall_json::read_int(element, "exchange_id");
    if (const Json::Value* exchange = hall_json::member(element, "exchange")) {
        loot.logo = hall_json::read_int(*exchange, "logo");
        loot.name = hall_json::read_text(*exchange, "name");
    }
    loot.description = hall_json::read_text(element, "description");
    loot.per_ticket = hall_json::read_int(element, "per_ticket");
    loot.least_count = hall_json::read_int(element, "least_count");
    loot.puted_count = hall_json::read_int(element, "puted_count");
    loot.show_time = hall_json::read_int(element, "show_time");
    loot.hide_time = hall_json::read_int(element, "hide_time");
    loot.start_time = hall_json::read_int(element, "start_time");
    loot.end_time = hall_json::read_int(element, "end_time");
    loot.status = hall_json::read_int(element, "status");
    loot.per_max_count = hall_json::read_int(element, "per_max_count");
    if (const Json::Value* mine = hall_json::member(element, "my_puted")) {
        loot.my_puts = hall_json::read_int(*mine, "puts");
        loot.my_tickets = hall_json::read_int(*mine, "tickets");
    }
    const bool records = page == loot_page::loot_records || page == loot_page::draw_records;
    // On the two record pages these three counts stay 0, even if the reply carries the keys.
    if (!records) {
        loot.order_times = hall_json::read_int(element, "order_times");
        loot.total_times = hall_json::read_int(element, "total_times");
        loot.unstart_times = hall_json::read_int(element, "unstart_times");
    }
    if (const Json::Value* winner = hall_json::member(element, "winner_puted")) {
        loot.winner_puts = hall_json::read_int(*winner, "puts");
        loot.winner_tickets = hall_json::read_int(*winner, "tickets");
    }
    // Without a "win_user" object win_userid stays 0, which readers take as no winner.
    if (const Json::Value* user = hall_json::member(element, "win_user")) {
        read_present(*user, "userid", loot.win_userid);
        read_present(*user, "faceid", loot.win_faceid);
        read_present(*user, "gender", loot.win_gender);
        read_present(*user, "frame", loot.win_frame);
        if (hall_json::has_member(*user, "nickname")) loot.win_nickname = hall_json::read_text(*user, "nickname");
    }
    return loot;
}

std::vector<struct_exchange_loot> read_loot_list(const Json::Value& resdata, loot_page page) {
    std::vector<struct_exchange_loot> out;
    // The two record pages get an object holding "lists"; the other pages get "resdata" itself as
    // the array.
    if (page == loot_page::loot_records || page == loot_page::draw_records) {
        hall_json::for_each_object(resdata, "lists", [&](const Json::Value& element) {
            struct_exchange_loot loot = read_loot(element, page);
            // Periods still running, waiting or awaiting their draw are dropped here, so a record
            // page may show fewer rows than the reply has elements.
            if (loot.status == struct_exchange_loot::kStatusDrawn) out.push_back(std::move(loot));
        });
        return out;
    }
    // A reply of another shape gives an empty list, not an error.
    if (!resdata.isArray()) return out;
    for (Json::ArrayIndex i = 0; i < resdata.size(); ++i) {
        if (!resdata[i].isObject()) continue;
        out.push_back(read_loot(resdata[i], page));
        if (page == loot_page::stake) break;  // element 0 alone
    }
    return out;
}

bool is_listed(int32_t status) {
    for (int32_t listed : kPassStatuses) {
        if (listed == status) return true;
    }
    return false;
}

bool has_ended(const struct_exchange_loot& record, int32_t displayed_status, int64_t now) {
    if (record.status == struct_exchange_loot::kStatusEnded) return true;
    // The comparison is strict: with end_time 1000 the period still runs at 1000, showing a
    // countdown of zero, and has ended at 1001.
    if (record.status == struct_exchange_loot::kStatusRunning && record.end_time < now) return true;
    // This case goes by the status on show, not the record's, so it stops applying once the cell
    // has switched to ended.
    return record.start_time == kStartTimeOver && displayed_status == struct_exchange_loot::kStatusRunning;
}

int32_t remaining_seconds(int32_t end_time, int64_t now) {
    // Kept to the 32 bits of the server's times, wrapping like them.
    const int64_t remaining = static_cast<int64_t>(end_time) - now;
    // Going through unsigned types keeps the low 32 bits: a difference of 2147483648 becomes
    // -2147483648. A time just past stays a small negative, so 1000 against 1003 gives -3.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(remaining)));
}

countdown countdown_of(int32_t remaining) {
    countdown out;
    // 3725 gives 1 hour, 2 minutes and 5 seconds. A negative input gives parts that are negative
    // or zero: -65 becomes 0, -1 and -5.
    out.hours = remaining / kSecondsPerHour;
    out.minutes = (remaining % kSecondsPerHour) / kSecondsPerMinute;
    out.seconds = remaining % kSecondsPerMinute;
    return out;
}

std::string countdown_text(int32_t value) {
    // The key is the whole template, so the result is the bare number with no leading zero: 5
    // shows as "5".
    return class_tools::string_replace_key_with_integer("{TIME}", "{TIME}", value);
}

std::string period_text(int32_t idx) {
    return class_tools::string_replace_key_with_integer("【第{INDEX}期】", "{INDEX}", idx);
}

// Both hour and minute have a "0" before their key here, hence pad_hour true; 14:30 on 7 March
// gives "3月7日 14:30开启".
std::string start_text(int32_t start_time) { return fill_date("{MON}月{DAY}日 0{HOUR}:0{MIN}开启", start_time, true); }

// Only the minute has the "0" here, so the hour is filled in as it is.
std::string draw_text(int32_t end_time) { return fill_date("{MON}月{DAY}日 {HOUR}:0{MIN}开奖", end_time, false); }

}  // namespace loot_records
