// The texts the contest screens build from a contest record: prize amounts,
// the podium labels and further-rank lines of the detail popup, the cost
// row and start rule, the sign-up cost shown on a button (the first cost the
// player can pay, else the last), and the start day of a timed contest.
//
// Day labels go by the local calendar date of the device: the same date is
// "今天", the next "明天", any other "{MON}月{DAY}日"; a start less than 3601 s
// away shows a countdown instead (kCountdownBelow).
//
// Thread safety: main thread only (prop names and counts come from the
// global data).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/contest/struct_contest_data.h"

namespace contest_texts {

// Amounts above this are shown in units of ten thousand ("12万金币").
constexpr int32_t kPlainAmountMax = 99999;
constexpr int32_t kTenThousand = 10000;
// Prop ids named alone on the podium when one is won.
constexpr int32_t kNamedAloneFirst = 1201;
constexpr int32_t kNamedAloneLast = 1499;
// Ranks with a podium place.
constexpr int32_t kPodiumRanks = 3;
// A start closer than this many seconds shows a countdown.
constexpr int64_t kCountdownBelow = 3601;

// Prop ids.
constexpr int32_t kGold = 1;
constexpr int32_t kIngot = 2;

// "{CNT}金币", or "{CNT}万金币" with the count in ten thousands above 99,999.
std::string gold_text(int32_t count);
// "{NAME}x{CNT}" with the prop's name.
std::string prop_text(const struct_contest_prop& prop);
// The line of a rule beginning beyond rank 3, from its first prize:
// "第{DEX}名：..." or "第{DEX1}-{DEX2}名：...".
std::string further_line(const struct_contest_reward& rule);
// The podium label of a first prize: the gold text for gold; else the name
// alone for one prop of 1201-1499, or "{NAME}x{CNT}"; every "兑换券" removed.
std::string podium_text(const struct_contest_prop& prize);
// The podium font size of a label measured at 21: wider than T + 30 gives
// 17, wider than T 18, else 21, with T 146 for rank 1 and 108 for 2 and 3.
float podium_font_size(float width_at_21, int32_t rank);
constexpr float kPodiumFontSize = 21;
// "免费报名", or every cost as "{NAME}x{CNT}" joined with "或".
std::string costs_text(const std::vector<struct_contest_prop>& costs);
// "最少{CNT}人开赛" for a timed contest, "满{CNT}人开赛" for one that starts when full.
std::string start_rule_text(const struct_contest_data& contest);

// The sign-up cost a button shows.
struct cost_choice {
    bool free = false;   // no cost: "免费报名" without a picture
    std::string picture; // cost picture of the chosen entry (common package name)
    std::string label;
    float font_size = 0;
    bool affordable = false;
};
// The first entry the player can pay (own count >= count), else the last.
// Affordable gold and ingots show "x{CNT}" at gold_size, other props
// "x{CNT},有{LEFT}张" at 22; an entry that cannot be paid "x{CNT}" at 26.
cost_choice choose_cost(const std::vector<struct_contest_prop>& costs, float gold_size);
constexpr float kCostSize = 26;
constexpr float kCostOwnedSize = 22;
// The x of the cost picture and the centre x of the cost label, centred as
// a pair around x 20 for a label of that width.
void cost_places(float label_width, float& picture_x, float& label_x);

// The local start day: "今天", "明天" or "{MON}月{DAY}日".
std::string day_label(int64_t start, int64_t now);
// "%02d" of the local hour and minute of a time.
std::string local_hour(int64_t time);
std::string local_minute(int64_t time);
// "%02d" of a number.
std::string two_digits(int64_t value);

}  // namespace contest_texts
