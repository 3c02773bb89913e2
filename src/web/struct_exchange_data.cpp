/*
 * Reads one prize from a reply and answers whether its cost can be paid. All affordability
 * questions end in the two-argument first_short_prop, which walks the cost map; the others supply
 * the own props or turn its answer round.
 */
#include "web/struct_exchange_data.h"

#include "core/class_global_data.h"
#include "web/webjson.h"

namespace {
int32_t own_count(int prop) { return get_share_global_data()->get_prop_count_by_id(static_cast<uint32_t>(prop)); }
}  // namespace

// Anything but an object gives a prize with its default values.
struct_exchange_data struct_exchange_data::read(const Json::Value& object) {
    struct_exchange_data x;
    if (!object.isObject()) return x;
    x.id = webjson::get_int(object, "id");
    x.show_type = webjson::get_int(object, "show_type");
    x.logo = webjson::get_int(object, "logo");
    x.left_num = webjson::get_int(object, "left_num");
    x.name = webjson::get_text(object, "name");
    x.desc = webjson::get_text(object, "desc");
    webjson::read_id_counts(webjson::member(object, "cost_config"), x.cost_config);
    webjson::read_id_counts(webjson::member(object, "prop_config"), x.prop_config);
    return x;
}

bool struct_exchange_data::is_ticket_only() const {
    return cost_config.size() == 1 && cost_config.begin()->first == kPropTicket;
}

bool struct_exchange_data::is_affordable() const { return is_affordable(own_count); }

bool struct_exchange_data::is_affordable(const std::function<int32_t(int)>& held) const {
    int prop = 0;
    // Affordable means that no entry falls short, so an empty cost passes.
    return !first_short_prop(prop, held);
}

bool struct_exchange_data::first_short_prop(int& prop) const { return first_short_prop(prop, own_count); }

bool struct_exchange_data::first_short_prop(int& prop, const std::function<int32_t(int)>& held) const {
    for (const auto& [id, count] : cost_config) {
        // Unsigned comparison: holding 5 against a cost of 8 is short, and a cost of -1 counts as
        // 4294967295.
        if (static_cast<uint32_t>(held(id)) < static_cast<uint32_t>(count)) {
            prop = id;
            return true;
        }
    }
    return false;
}
