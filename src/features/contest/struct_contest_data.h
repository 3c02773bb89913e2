// The contest records: one contest as the contest list describes it
// (struct_contest_data, with its prize rules struct_contest_reward) and the
// changing state of one contest as the status list gives it
// (struct_contest_status), and how one element of either list becomes a
// record.
//
// The contest view keeps both lists, the detail popup asks for the status of
// its own contest, the reward table and the detail texts read the contest
// record; records are always held and passed by value (deep copies).
//
// Replies are outside input: every member is read by its JSON type, a member
// of another type reads like a missing one (0, false, empty), and nothing
// throws.
//
// Thread safety: plain values and functions; any thread.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

// A prop id and its count ("id", "cnt"); 1 is gold, 2 ingots, others props.
struct struct_contest_prop {
    int32_t id = 0;
    int32_t cnt = 0;
};

// One prize rule: every rank from begin to end gets the props of data.
struct struct_contest_reward {
    int32_t begin = 0;                      // "range"[0], 1 is the winner
    int32_t end = 0;                        // "range"[1]
    std::vector<struct_contest_prop> data;  // "data", in reply order
};

// One contest of the contest list.
struct struct_contest_data {
    // Contest types: 0 starts once playercount players signed up, any
    // other value at the status record's start_time.
    static constexpr int32_t kTypeWhenFull = 0;

    int32_t id = 0;
    int32_t type = 0;
    int32_t gameid = 0;
    int32_t roomid = 0;
    int32_t playercount = 0;
    int32_t playermax_count = 0;
    int32_t first_prize_id = 0;  // first prize of the first rule beginning at rank 1; 0 for none
    int32_t final_turn = 0;      // rule picture: 0 the first, other values the second
    std::vector<struct_contest_prop> apply_cost;  // sign-up costs, alternatives; empty means free
    std::vector<struct_contest_reward> reward;
    std::string title;
    std::string desc_apply;
    std::string desc_start;
    std::string desc_play;
    std::string desc_brief;

    // The room code of the contest room: gameid * 1000 + roomid (in 64 bits:
    // the ids come from a reply).
    int64_t room_code() const { return static_cast<int64_t>(gameid) * 1000 + roomid; }
};

// The changing state of one contest.
struct struct_contest_status {
    // Values of status.
    static constexpr int32_t kNotOpen = 1;
    static constexpr int32_t kOpen = 2;
    static constexpr int32_t kStarted = 4;
    static constexpr int32_t kStartedToo = 5;

    int32_t id = 0;
    int32_t status = 0;
    bool applied = false;
    int32_t apply_count = 0;
    int32_t start_time = 0;
    int32_t apply_time = 0;
    int32_t enable = 0;  // 0 hides the contest

    bool started() const { return status == kStarted || status == kStartedToo; }
};

namespace contest_records {

// The number of values a reward's "range" needs; a shorter one drops the
// reward whole.
constexpr size_t kRangeValues = 2;

// One element of "resdata"."lists" of the contest list.
struct_contest_data read_contest(const Json::Value& element);
// One element of "resdata"."lists" of the status list.
struct_contest_status read_status(const Json::Value& element);
// Every object element of "lists" of a reply's resdata, in reply order.
std::vector<struct_contest_data> read_contest_list(const Json::Value& resdata);
std::vector<struct_contest_status> read_status_list(const Json::Value& resdata);

// The room-entry task command "enter:%d" of a room code.
std::string enter_command(int64_t room_code);

}  // namespace contest_records
