// The growth fund's arithmetic, apart from its widgets: the level from the
// growth experience, which claim button the current level's row offers,
// where the row list scrolls to, the period countdown's text, the high
// offer's price and the award arrays of a period's configuration file; and
// the policy of the fund's requests.
//
// Thread safety: plain functions over values; any thread.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/kit/web_call.h"

namespace growth_fund {

// Group props of the fund.
constexpr uint32_t kPropExperience = 5092;
constexpr uint32_t kPropRule = 220091;
constexpr uint32_t kPropPeriodEnd = 220093;
constexpr uint32_t kPropUnlocked = 220095;
constexpr uint32_t kPropLowClaimed = 220096;
constexpr uint32_t kPropHighClaimed = 220097;
constexpr uint32_t kPropPeriod = 220098;
// The fund's tasks in the web task list.
constexpr uint32_t kTaskLabel = 4096;
// The rule request and its operations.
constexpr int kRuleClaim = 1;
constexpr int kRuleBuy = 2;
constexpr int kRulePeriodReload = 3;

constexpr int kExperiencePerLevel = 1000;
constexpr int kMaxLevel = 30;

// The level and the experience within it: experience / 1000, capped at 30
// (then the bar is full: 1000 within the level).
struct level_state {
    int level = 0;
    int within = 0;
};
level_state level_of(int64_t experience);

// The level without the cap, as the purchase prices it.
int64_t uncapped_level(int64_t experience);

// The button the current level's row offers.
enum class claim_button { none, claim, claim_all };
claim_button button_for(int level, int low_claimed, int high_claimed, bool unlocked);

// The y of the row list's inner container that brings the level's row into
// view (30 rows of 70 in a list 300 high).
float list_y(int level);

// "{DAY}天{HOUR}小时{MIN}分" of the seconds left.
std::string countdown_text(int32_t seconds);

// The high offer's price in ingots at a growth level.
int64_t high_offer_price(int64_t level);

// One tier of a level's award: the integers of the array when it is an
// array of integers only, else empty (a tier of another length than 2 or 4
// shows no award).
std::vector<int> award_tier(const Json::Value& element, const char* key);

// The low and high tiers of every "award" element that has "award_low", in
// file order, from a configuration document; nothing for another document.
struct award_lists {
    std::vector<std::vector<int>> low;
    std::vector<std::vector<int>> high;
};
award_lists read_awards(const Json::Value& document);


// The fund's rule and task-claim requests: no overlay, nothing shown for a
// reply that brought no envelope, the envelope's text for a refused one.
extern const web_policy kRequestPolicy;

}  // namespace growth_fund
