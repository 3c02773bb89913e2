/*
 * Turns the contest replies into plain records. The two list readers walk "lists" and hand each
 * object to read_contest() or read_status(), keeping the reply's order; a contest in turn gathers
 * its costs and its reward rules with their prizes. The contest's first prize is picked out while
 * the rules are read.
 */
#include "features/contest/struct_contest_data.h"

#include "core/hall_json.h"

namespace contest_records {

namespace {

struct_contest_prop read_prop(const Json::Value& element) {
    struct_contest_prop prop;
    prop.id = hall_json::read_int(element, "id");
    prop.cnt = hall_json::read_int(element, "cnt");
    return prop;
}

// The i-th value of an array as an integer; 0 for another type.
int32_t int_at(const Json::Value& array, Json::ArrayIndex i) {
    int32_t out = 0;
    if (!hall_json::to_int(array[i], out)) return 0;
    return out;
}

}  // namespace

struct_contest_data read_contest(const Json::Value& element) {
    struct_contest_data contest;
    contest.id = hall_json::read_int(element, "id");
    contest.type = hall_json::read_int(element, "type");
    contest.gameid = hall_json::read_int(element, "gameid");
    contest.roomid = hall_json::read_int(element, "roomid");
    contest.playercount = hall_json::read_int(element, "playercount");
    contest.playermax_count = hall_json::read_int(element, "playermax_count");
    contest.final_turn = hall_json::read_int(element, "final_turn");
    hall_json::for_each_object(element, "apply_cost",
                               [&](const Json::Value& cost) { contest.apply_cost.push_back(read_prop(cost)); });
    // A flag rather than a test of the id, because a prize whose id is unreadable gives 0 and
    // still counts as found.
    bool first_prize_set = false;
    hall_json::for_each_object(element, "reward", [&](const Json::Value& rule) {
        const Json::Value* range = hall_json::member(rule, "range");
        // Skips the whole rule, prizes included, so a rule without a usable range cannot supply
        // the first prize either.
        if (range == nullptr || !range->isArray() || range->size() < kRangeValues) return;
        struct_contest_reward reward;
        reward.begin = int_at(*range, 0);
        reward.end = int_at(*range, 1);
        hall_json::for_each_object(rule, "data", [&](const Json::Value& prize) {
            reward.data.push_back(read_prop(prize));
            // The first prize of the first rule that begins at rank 1 and has one. With range [1,
            // 1] and prize ids 1 and 1205, first_prize_id becomes 1; a rule for [2, 3] leaves it
            // alone, wherever it stands.
            if (!first_prize_set && reward.begin == 1) {
                contest.first_prize_id = reward.data.back().id;
                first_prize_set = true;
            }
        });
        // Moved only after its prizes are read, since the inner loop fills this same record.
        contest.reward.push_back(std::move(reward));
    });
    contest.title = hall_json::read_text(element, "title");
    contest.desc_apply = hall_json::read_text(element, "desc_apply");
    contest.desc_start = hall_json::read_text(element, "desc_start");
    contest.desc_play = hall_json::read_text(element, "desc_play");
    contest.desc_brief = hall_json::read_text(element, "desc_brief");
    return contest;
}

struct_contest_status read_status(const Json::Value& element) {
    struct_contest_status status;
    status.id = hall_json::read_int(element, "id");
    status.status = hall_json::read_int(element, "status");
    status.applied = hall_json::read_bool(element, "applied");
    status.apply_count = hall_json::read_int(element, "apply_count");
    status.start_time = hall_json::read_int(element, "start_time");
    status.apply_time = hall_json::read_int(element, "apply_time");
    status.enable = hall_json::read_int(element, "enable");
    return status;
}

std::vector<struct_contest_data> read_contest_list(const Json::Value& resdata) {
    std::vector<struct_contest_data> out;
    hall_json::for_each_object(resdata, "lists", [&](const Json::Value& e) { out.push_back(read_contest(e)); });
    return out;
}

std::vector<struct_contest_status> read_status_list(const Json::Value& resdata) {
    std::vector<struct_contest_status> out;
    hall_json::for_each_object(resdata, "lists", [&](const Json::Value& e) { out.push_back(read_status(e)); });
    return out;
}

// Room code 1234 gives "enter:1234".
std::string enter_command(int64_t room_code) { return "enter:" + std::to_string(room_code); }

}  // namespace contest_records
