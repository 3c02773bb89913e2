/*
 * Computes the growth fund's levels, button choice, scroll position, texts and prices, and reads
 * its award tables from JSON. Experience becomes a level by whole division, and the button, scroll
 * and price functions work from that level. The functions share no changing state, so they can be
 * called in any order. Award data of the wrong shape gives empty lists, not an error.
 */
#include "features/welfare/growth_fund.h"

#include "core/hall_json.h"

namespace growth_fund {
namespace {
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
// The list shows its top below level 3 and its bottom above level 28.
constexpr int kTopLevels = 3;
constexpr int kBottomLevel = 28;
constexpr float kListTop = -1800;
constexpr float kListBottom = 0;
constexpr float kRowHeight = 70;
constexpr float kListOffset = 1975;
// The high offer: 600 at levels 0 and 1, 30 less for each level from 2 to
// 9, then 300.
constexpr int64_t kFullPrice = 600;
constexpr int64_t kPriceStep = 30;
constexpr int64_t kLastFallingLevel = 9;
constexpr int64_t kFloorPrice = 300;
}  // namespace

level_state level_of(int64_t experience) {
    level_state out;
    const int64_t level = experience / kExperiencePerLevel;
    // Experience 12345 gives level 12 with 345 within it. From 30000 on the result stays at level
    // 30 with 1000, so the bar is full and does not restart at 0.
    if (level >= kMaxLevel) {
        out.level = kMaxLevel;
        out.within = kExperiencePerLevel;
        return out;
    }
    out.level = static_cast<int>(level);
    out.within = static_cast<int>(experience - level * kExperiencePerLevel);
    return out;
}

int64_t uncapped_level(int64_t experience) { return experience / kExperiencePerLevel; }

claim_button button_for(int level, int low_claimed, int high_claimed, bool unlocked) {
    if (level == 0) return claim_button::none;
    // Widened before subtracting, so extreme claimed values cannot overflow an int.
    const int64_t low_gap = static_cast<int64_t>(level) - low_claimed;
    const int64_t high_gap = static_cast<int64_t>(level) - high_claimed;
    if (unlocked) {
        if (low_gap <= 0 && high_gap <= 0) return claim_button::none;
        // A gap above 1 in either tier means several levels are waiting. At level 5, low claimed 4
        // and high claimed 5 give claim; low claimed 3 gives claim_all.
        return (low_gap > 1 || high_gap > 1) ? claim_button::claim_all : claim_button::claim;
    }
    if (low_gap <= 0) return claim_button::none;
    return low_gap < 2 ? claim_button::claim : claim_button::claim_all;
}

float list_y(int level) {
    if (level > kBottomLevel) return kListBottom;
    if (level < kTopLevels) return kListTop;
    // Level 3 gives 210 - 1975 = -1765 and level 28 gives -15; the levels outside that range use
    // the fixed ends above.
    return static_cast<float>(level) * kRowHeight - kListOffset;
}

std::string countdown_text(int32_t seconds) {
    const int64_t s = seconds;
    const int64_t day = s / kSecondsPerDay;
    const int64_t hour = (s % kSecondsPerDay) / kSecondsPerHour;
    // 93784 seconds are 1 day, 2 hours and 3 minutes; the last 4 seconds are dropped.
    const int64_t minute = (s % kSecondsPerDay - hour * kSecondsPerHour) / kSecondsPerMinute;
    return std::to_string(day) + "天" + std::to_string(hour) + "小时" + std::to_string(minute) + "分";
}

int64_t high_offer_price(int64_t level) {
    if (level > kLastFallingLevel) return kFloorPrice;
    // The formula below would give 570 here. It fits level 0 (600) and levels 2 to 9 (540 down to
    // 330).
    if (level == 1) return kFullPrice;
    return kFullPrice - kPriceStep * level;
}

std::vector<int> award_tier(const Json::Value& element, const char* key) {
    const Json::Value* array = hall_json::member(element, key);
    std::vector<int> out;
    if (array == nullptr || !array->isArray()) return out;
    for (Json::ArrayIndex i = 0; i < array->size(); ++i) {
        const Json::Value& entry = (*array)[i];
        int32_t value = 0;
        // One bad element discards the whole tier, including the integers already read, so a
        // caller does not get a shortened award.
        if (!entry.isIntegral() || !hall_json::to_int(entry, value)) return {};
        out.push_back(value);
    }
    return out;
}

award_lists read_awards(const Json::Value& document) {
    award_lists out;
    const Json::Value* awards = hall_json::member(document, "award");
    if (awards == nullptr || !awards->isArray()) return out;
    for (Json::ArrayIndex i = 0; i < awards->size(); ++i) {
        const Json::Value& element = (*awards)[i];
        if (!hall_json::has_member(element, "award_low")) continue;
        out.low.push_back(award_tier(element, "award_low"));
        // Pushed even when the high tier is missing, as an empty list, so the same index in low
        // and high belongs to the same element.
        out.high.push_back(award_tier(element, "award_height"));
    }
    return out;
}

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this source.
const web_policy kRequestPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

}  // namespace growth_fund
