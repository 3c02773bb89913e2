// The treasure-hunt period record: one prize put up for a limited time, on
// which players stake lottery tickets until a winner is drawn among the
// stakes; and the rules the period pages share: how a reply element becomes
// a record (which keys each page reads), the order in which the lists lay
// out their periods, when a shown running period counts as ended, the
// countdown, and the texts of the period number, the start and the draw.
//
// Records are plain values copied freely: every cell and the period popup
// keep their own copy. A new record has every integer 0 and every text
// empty (status 0, the ordinary ticket, no winner).
//
// Replies are outside input: every member is read by its JSON type, a
// member of another type reads like a missing one (0, empty), and nothing
// throws.
//
// Thread safety: plain values and functions; any thread (the date texts
// read the process's time zone).
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

struct struct_exchange_loot {
    // Values of status.
    static constexpr int32_t kStatusRunning = 1;      // stakes accepted until end_time
    static constexpr int32_t kStatusNotStarted = 0;   // staking opens at start_time
    static constexpr int32_t kStatusEnded = -1;       // ended, the draw is pending
    static constexpr int32_t kStatusDrawn = -2;       // drawn, the winner is known
    // The displayed status of a cell that holds no record yet.
    static constexpr int32_t kStatusNone = -10;
    // Lottery tickets (props): the special one, and the ordinary one every
    // other ticket_id stands for.
    static constexpr int32_t kSpecialTicket = 1061;
    static constexpr int32_t kOrdinaryTicket = 1002;

    int32_t id = 0;           // "id": the period id ("{DUOBAOID}")
    int32_t idx = 0;          // "idx": the period number shown
    int32_t ticket_id = 0;    // "ticket_id": 1061 the special ticket, else the ordinary one
    int32_t exchange_id = 0;  // "exchange_id": the prize ("{EXCHANGEID}" of the draw records)
    int32_t logo = 0;         // "exchange"."logo": the prop whose picture shows the prize
    std::string name;         // "exchange"."name"
    std::string description;  // "description"
    int32_t per_ticket = 0;     // tickets one stake costs
    int32_t least_count = 0;    // stakes of all players the period needs before its draw
    int32_t puted_count = 0;    // stakes of all players so far
    int32_t show_time = 0;      // kept, read by no page
    int32_t hide_time = 0;      // kept, read by no page
    int32_t start_time = 0;     // staking opens (Unix seconds of the server)
    int32_t end_time = 0;       // staking closes and the period is drawn
    int32_t status = 0;         // see the values above
    int32_t per_max_count = 0;  // most stakes one player may place
    int32_t my_puts = 0;        // "my_puted"."puts": the own stakes
    int32_t my_tickets = 0;     // "my_puted"."tickets"
    int32_t order_times = 0;    // above 0 while the own standing order covers the period
    int32_t total_times = 0;    // kept, read by no page
    int32_t unstart_times = 0;  // periods not yet started that a standing order still covers
    int32_t winner_puts = 0;    // "winner_puted"."puts"
    int32_t winner_tickets = 0; // "winner_puted"."tickets"
    int32_t win_userid = 0;     // "win_user"."userid": 0 while nobody has won
    int32_t win_faceid = 0;     // "win_user"."faceid"
    int32_t win_gender = 0;     // "win_user"."gender"
    int32_t win_frame = 0;      // "win_user"."frame"
    std::string win_nickname;   // "win_user"."nickname"

    // The prop the period's stakes are paid with.
    int32_t ticket_prop() const { return ticket_id == kSpecialTicket ? kSpecialTicket : kOrdinaryTicket; }
};

namespace loot_records {

// The pages that read periods; each reads its own keys and elements.
enum class loot_page {
    period_list,   // every element of the array "resdata"
    activity,      // every element of the array "resdata"
    stake,         // element 0 of the array "resdata" only
    loot_records,  // elements of "resdata"."lists" with status -2; no standing-order keys
    draw_records,  // as loot_records, and no "ticket_id" either
};

// One reply element as the page reads it.
struct_exchange_loot read_loot(const Json::Value& element, loot_page page);
// The records of a reply's "resdata" that the page reads, in reply order
// (elements that are no objects are left out).
std::vector<struct_exchange_loot> read_loot_list(const Json::Value& resdata, loot_page page);

// The statuses of the four layout passes of the period lists, in order; a
// period of any other status gets no place.
constexpr int32_t kPassStatuses[] = {struct_exchange_loot::kStatusEnded, struct_exchange_loot::kStatusRunning,
                                     struct_exchange_loot::kStatusNotStarted, struct_exchange_loot::kStatusDrawn};
bool is_listed(int32_t status);

// The start time that marks a running period as over.
constexpr int32_t kStartTimeOver = -1;
// Whether a shown period has ended: its record says -1, or it says 1 and
// end_time is earlier than now, or start_time is -1 while the cell shows 1.
bool has_ended(const struct_exchange_loot& record, int32_t displayed_status, int64_t now);

// The countdown of a running period: end_time - now as a 32-bit signed
// value, split into hours (no cap), minutes and seconds, truncated toward
// zero.
struct countdown {
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
};
int32_t remaining_seconds(int32_t end_time, int64_t now);
countdown countdown_of(int32_t remaining);
// A countdown number as its label shows it: plain decimal digits.
std::string countdown_text(int32_t value);

// "【第{INDEX}期】".
std::string period_text(int32_t idx);
// "{MON}月{DAY}日 0{HOUR}:0{MIN}开启" from start_time in local time: month
// and day unpadded, hour and minute two digits (3月7日 09:05开启).
std::string start_text(int32_t start_time);
// "{MON}月{DAY}日 {HOUR}:0{MIN}开奖" from end_time in local time: the hour
// unpadded, the minute two digits (3月7日 9:05开奖).
std::string draw_text(int32_t end_time);

}  // namespace loot_records
