// class_global_data: the own value and prop map, forwarded to its own_props
// component at the server time, and what the hub adds to it (noble levels
// from the configuration, payment choice, prop pictures).
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/own_props.h"

// The hub names the entry states without the component's header.
static_assert(class_global_data::kPropNone == own_props::kPropNone, "prop state none");
static_assert(class_global_data::kPropActive == own_props::kPropActive, "prop state active");
static_assert(class_global_data::kPropNotStarted == own_props::kPropNotStarted, "prop state not started");
static_assert(class_global_data::kPropEnded == own_props::kPropEnded, "prop state ended");

namespace {

constexpr uint32_t kStatusBase = 100000;
constexpr uint32_t kLastStatus = 200000;
constexpr int kVipExperience = 12;
constexpr int kPictureHolder = 5000;
constexpr int kIngotProduct = 2;
// Exclusive upper bound for the surplus in select_payment_id: a product that overshoots by 99999
// or more is never chosen, even when it is the only one that covers the need.
constexpr int kNoSurplus = 99999;

}  // namespace

// The clock handed to every props_ query here that depends on time. Going through uint32_t before
// widening keeps the result in 0 to 4294967295, so a time with the top bit set does not turn into
// a negative 64-bit value.
int64_t class_global_data::prop_now() const {
    return static_cast<int64_t>(static_cast<uint32_t>(get_server_time()));
}

int64_t class_global_data::get_user_data_value(int id) const { return props_->user_value(id); }

void class_global_data::set_user_data_value(int id, int64_t value) { props_->set_user_value(id, value); }

// Tells observers that the own data changed, with no payload. The setters here only forward to
// props_ and do not post this themselves.
void class_global_data::update_user_data() {
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
}

int class_global_data::get_group_prop_state_by_id(uint32_t id) const { return props_->state(id, prop_now()); }

int class_global_data::get_group_prop_data_by_id(uint32_t id, struct_prop_info& out) const {
    return props_->data(id, prop_now(), out);
}

int64_t class_global_data::get_group_prop_value_by_id(uint32_t id) const { return props_->value(id); }

int64_t class_global_data::get_group_prop_starttime_by_id(uint32_t id) const { return props_->start_time(id); }

int64_t class_global_data::get_group_prop_endtime_by_id(uint32_t id) const { return props_->end_time(id); }

int32_t class_global_data::get_prop_count_by_id(uint32_t id) const { return props_->count(id, prop_now()); }

uint32_t class_global_data::get_prop_status_left_time(uint32_t id) const { return props_->left_hours(id, prop_now()); }

int class_global_data::set_prop_value_by_id(uint32_t id, int64_t value) { return props_->set_value(id, value); }

int class_global_data::set_group_prop_data(uint32_t id, int64_t value, int64_t start_time, int64_t end_time) {
    return props_->set_group(id, value, start_time, end_time);
}

int class_global_data::change_group_prop_data(const struct_prop_change& change) { return props_->change(change); }

int class_global_data::change_group_prop_data_by_list(const Json::Value& list) { return props_->change_list(list); }

int class_global_data::change_group_prop_data_by_list(const std::vector<struct_prop_change>& list) {
    return props_->change_list(list);
}

int class_global_data::get_self_vip() const { return props_->vip_level(prop_now()); }

bool class_global_data::set_status_time_by_id(uint32_t id, int64_t end_time) {
    return props_->set_status_time(id, end_time);
}

int class_global_data::get_self_noble() const {
    // The experience is cut to its low 32 bits here, because the noble table is compared unsigned.
    return get_curr_noble_by_experience(static_cast<uint32_t>(get_user_data_value(kVipExperience)));
}

// The last row in table order whose minpay is reached wins, so the rows must ascend by minpay.
// With minpay 0, 100 and 500, an experience of 300 gives the id of the second row. The result is 0
// when no row is reached.
int class_global_data::get_curr_noble_by_experience(uint32_t experience) const {
    int level = 0;
    for (const struct_noble_data& noble : noble_table) {
        if (static_cast<uint32_t>(noble.minpay) <= experience) {
            level = noble.id;
        }
    }
    return level;
}

struct_level_data class_global_data::get_level_data(int64_t gold) const { return own_props::level_of(gold); }

// Picks the ingot product that covers the need with the least left over. For 100 missing and
// amounts 60, 300 and 980, the surpluses are -40, 200 and 880, so the 300 one is chosen. On a tie
// the earlier product stays; the text is empty when none fits.
std::string class_global_data::select_payment_id(int missing_ingots) const {
    std::string chosen;
    int64_t best = kNoSurplus;
    for (const struct_product_data& product : products) {
        if (product.type != kIngotProduct) {
            continue;
        }
        // Widened before subtracting, so the difference cannot overflow an int.
        const int64_t surplus = static_cast<int64_t>(product.amount) - missing_ingots;
        if (surplus >= 0 && surplus < best) {
            chosen = product.id;
            best = surplus;
        }
    }
    return chosen;
}

std::string class_global_data::get_prop_filename_by_id(uint32_t id) const {
    return get_game_install_path(kPictureHolder) +
           class_tools::string_replace_key("prop_{ID}.png", "{ID}", std::to_string(id));
}

std::string class_global_data::get_status_filename_by_id(uint32_t id) const {
    // Both ends of the range are included: 100005 gives 5 and 200000 gives 100000, while 200001
    // stays as it is. Ids 5 and 100005 therefore share one picture.
    const uint32_t number = (id >= kStatusBase && id <= kLastStatus) ? id - kStatusBase : id;
    return get_game_install_path(kPictureHolder) +
           class_tools::string_replace_key("status_{ID}.png", "{ID}", std::to_string(number));
}
