/*
 * Turns contest prizes, costs, rules and times into the labels the contest screens show, along
 * with the font sizes and positions that depend on them. Most functions fill a "{...}" template,
 * and the prize texts share gold_text and prop_text. Prop names and owned counts are read from the
 * global data at each call, so a label shows the state at that moment and is not updated later.
 */
#include "features/contest/contest_texts.h"

#include <cstdio>
#include <ctime>

#include "core/class_global_data.h"
#include "core/class_tools.h"

namespace contest_texts {

namespace {

constexpr float kRankOneWidth = 146;
constexpr float kOtherRankWidth = 108;
constexpr float kWiderMargin = 30;
constexpr float kNarrowFont = 17;
constexpr float kMiddleFont = 18;
constexpr float kCostPairCentre = 20;
constexpr float kCostPictureRoom = 45;
const char* const kVoucherWord = "兑换券";

std::string prop_name(int32_t id) { return get_share_global_data()->get_prop_name_by_id(static_cast<uint32_t>(id)); }

std::string amount_text(const struct_contest_prop& prize) {
    if (prize.id == kGold) return gold_text(prize.cnt);
    return prop_text(prize);
}

// Fills the caller's own struct, which lets day_label hold two times at once; localtime would
// return one shared buffer. False when the time cannot be converted.
bool local_tm(int64_t time, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(time);
    return localtime_r(&t, &out) != nullptr;
}

}  // namespace

std::string gold_text(int32_t count) {
    if (count <= kPlainAmountMax) return class_tools::string_replace_key_with_integer("{CNT}金币", "{CNT}", count);
    // The division drops the remainder: 99999 stays "99999金币", while 129999 becomes "12万金币".
    return class_tools::string_replace_key_with_integer("{CNT}万金币", "{CNT}", count / kTenThousand);
}

std::string prop_text(const struct_contest_prop& prop) {
    const std::string text = class_tools::string_replace_key_with_integer("{NAME}x{CNT}", "{CNT}", prop.cnt);
    return class_tools::string_replace_key(text, "{NAME}", prop_name(prop.id));
}

std::string further_line(const struct_contest_reward& rule) {
    if (rule.data.empty()) return std::string();
    std::string ranks;
    if (rule.begin == rule.end) {
        ranks = class_tools::string_replace_key_with_integer("第{DEX}名：", "{DEX}", rule.begin);
    } else {
        ranks = class_tools::string_replace_key_with_integer("第{DEX1}-{DEX2}名：", "{DEX1}", rule.begin);
        ranks = class_tools::string_replace_key_with_integer(ranks, "{DEX2}", rule.end);
    }
    // Only the first prize is named, even when the rule has several; the check above makes sure
    // there is one.
    return ranks + amount_text(rule.data.front());
}

std::string podium_text(const struct_contest_prop& prize) {
    if (prize.id == kGold) return gold_text(prize.cnt);
    std::string text = prize.id >= kNamedAloneFirst && prize.id <= kNamedAloneLast && prize.cnt == 1
                           ? prop_name(prize.id)
                           : prop_text(prize);
    // Runs on the finished text, so the word is cut from names with and without a count.
    return class_tools::string_replace_key(text, kVoucherWord, "");
}

float podium_font_size(float width_at_21, int32_t rank) {
    const float t = rank == 1 ? kRankOneWidth : kOtherRankWidth;
    // The wider limit must be tested first, since it implies the other. A width of 150 gives 18
    // for rank 1 (above 146, not above 176) but 17 for rank 2 (above 138).
    if (width_at_21 > t + kWiderMargin) return kNarrowFont;
    if (width_at_21 > t) return kMiddleFont;
    return kPodiumFontSize;
}

std::string costs_text(const std::vector<struct_contest_prop>& costs) {
    if (costs.empty()) return "免费报名";
    std::string out;
    for (const struct_contest_prop& cost : costs) {
        if (!out.empty()) out += "或";
        out += prop_text(cost);
    }
    return out;
}

std::string start_rule_text(const struct_contest_data& contest) {
    const char* form = contest.type != struct_contest_data::kTypeWhenFull ? "最少{CNT}人开赛" : "满{CNT}人开赛";
    return class_tools::string_replace_key_with_integer(form, "{CNT}", contest.playercount);
}

cost_choice choose_cost(const std::vector<struct_contest_prop>& costs, float gold_size) {
    cost_choice out;
    if (costs.empty()) {
        // affordable stays false here, so a caller has to look at free as well.
        out.free = true;
        out.label = "免费报名";
        out.font_size = kCostSize;
        return out;
    }
    const class_global_data* global = get_share_global_data();
    // Each pass overwrites picture, label and size, so when no cost can be paid the last entry's
    // values remain, with affordable false. Needing 5 of a ticket with 3 owned gives "x5" and
    // moves on; a next ticket needing 2 with 10 owned gives "x2,有10张" and stops.
    for (const struct_contest_prop& cost : costs) {
        out.picture = cost.id == kGold    ? "common/contest/cost_gold.png"
                      : cost.id == kIngot ? "common/contest/cost_ingot.png"
                                          : "common/contest/cost_ticket.png";
        const int32_t owned = global->get_prop_count_by_id(static_cast<uint32_t>(cost.id));
        out.label = class_tools::string_replace_key_with_integer("x{CNT}", "{CNT}", cost.cnt);
        if (owned >= cost.cnt) {
            out.affordable = true;
            if (cost.id == kGold || cost.id == kIngot) {
                out.font_size = gold_size;
            } else {
                out.label = class_tools::string_replace_key_with_integer(out.label + ",有{LEFT}张", "{LEFT}", owned);
                out.font_size = kCostOwnedSize;
            }
            return out;
        }
        out.font_size = kCostSize;
    }
    return out;
}

void cost_places(float label_width, float& picture_x, float& label_x) {
    // Half the joint width, cut to a whole number. A label 55 wide gives 50, so the picture goes
    // to -30 and the label's centre to 22.5, its right edge at 50.
    const int half = static_cast<int>(label_width + kCostPictureRoom) / 2;
    picture_x = kCostPairCentre - static_cast<float>(half);
    label_x = static_cast<float>(half) - label_width / 2;
}

std::string day_label(int64_t start, int64_t now) {
    std::tm s{};
    std::tm n{};
    if (!local_tm(start, s) || !local_tm(now, n)) return std::string();
    if (s.tm_year == n.tm_year && s.tm_yday == n.tm_yday) return "今天";
    // The calendar date after now's: noon of now's date plus a day.
    std::tm next = n;
    // mktime carries a day past the month's end, so 32 December becomes 1 January of the next
    // year. Noon keeps a clock change from shifting the date, and -1 lets mktime work out daylight
    // saving itself.
    next.tm_mday += 1;
    next.tm_hour = 12;
    next.tm_min = 0;
    next.tm_sec = 0;
    next.tm_isdst = -1;
    std::time_t t = std::mktime(&next);
    std::tm tomorrow{};
    if (t != static_cast<std::time_t>(-1) && localtime_r(&t, &tomorrow) != nullptr &&
        s.tm_year == tomorrow.tm_year && s.tm_yday == tomorrow.tm_yday) {
        return "明天";
    }
    // tm_mon counts from 0, hence the 1 added.
    std::string text = class_tools::string_replace_key_with_integer("{MON}月{DAY}日", "{MON}", s.tm_mon + 1);
    return class_tools::string_replace_key_with_integer(text, "{DAY}", s.tm_mday);
}

std::string two_digits(int64_t value) {
    // Room for any 64-bit number with sign and end mark. Two digits are a minimum: 7 gives "07",
    // 123 stays "123".
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

std::string local_hour(int64_t time) {
    std::tm t{};
    return local_tm(time, t) ? two_digits(t.tm_hour) : std::string("00");
}

std::string local_minute(int64_t time) {
    std::tm t{};
    return local_tm(time, t) ? two_digits(t.tm_min) : std::string("00");
}

}  // namespace contest_texts
