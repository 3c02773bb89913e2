// class_global_data: look-ups of the configuration records. Most copy the
// first matching record into the caller's object; the site look-ups build
// sites from the room records on every call. None changes a record set.
#include <algorithm>

#include "core/class_global_data.h"
#include "core/feature_bits.h"
#include "core/prop_name_misses.h"

namespace {

constexpr uint32_t kFirstProp = 1001;
constexpr uint32_t kLastProp = 99999;
constexpr uint32_t kStatusBase = 100000;
// Feature bits that offer the games of every game-item group.
using feature_bits::kModule2AllGroups;
using feature_bits::kModuleLobbyList;
// User right that shows the rooms marked kRoomTypeRightOnly.
constexpr uint32_t kRightHiddenRooms = 0x40000;
// Site kinds up to this one appear in a game's site list.
constexpr int32_t kLastListedSiteMode = 4;
constexpr int kGold = 1;
constexpr int kIngot = 2;

// Copies the first element that matches into out; true when one did.
template <typename Record, typename Match>
bool copy_first(const std::vector<Record>& set, Record& out, Match match) {
    auto it = std::find_if(set.begin(), set.end(), match);
    if (it == set.end()) {
        return false;
    }
    out = *it;
    return true;
}

template <typename Key, typename Record>
bool copy_entry(const std::map<Key, Record>& set, Key key, Record& out) {
    auto it = set.find(key);
    if (it == set.end()) {
        return false;
    }
    out = it->second;
    return true;
}

// The right of a prop (1001..99999 -> id + 100000); other ids stay.
uint32_t right_id(uint32_t id) {
    return (id >= kFirstProp && id <= kLastProp) ? id + kStatusBase : id;
}

int32_t site_id_of(int32_t roomid) {
    return roomid / 100 * 100;
}

// The fields a site takes from one of its rooms.
void copy_room_fields(const struct_room_data& room, struct_site_data& site) {
    site.name = room.name;
    site.online = room.online;
    site.gameid = room.gameid;
    site.limit = room.limit;
    site.minscore = room.minscore;
    site.maxscore = room.maxscore;
    site.mingold = room.mingold;
    site.maxgold = room.maxgold;
    site.mincharm = room.mincharm;
    site.maxcharm = room.maxcharm;
    site.rule = room.rule;
    site.version = room.version;
    site.mode = room.mode;
}

// The room filter of the site look-ups: a room of the game, and one marked
// kRoomTypeRightOnly only for a user who sees hidden rooms.
bool in_sites_of(const struct_room_data& room, int game_id, bool sees_hidden) {
    return room.gameid == game_id && ((room.type & kRoomTypeRightOnly) == 0 || sees_hidden);
}

// Gives the site its id, the fields of the room and the game's type.
void fill_site(struct_site_data& site, int32_t id, const struct_room_data& room, const struct_game_data& game) {
    site.id = id;
    copy_room_fields(room, site);
    site.game_type = game.type;
}

bool holds(const std::vector<int32_t>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

bool class_global_data::get_game_data(struct_game_data& out, int game_id) const {
    return copy_first(game_list, out, [&](const struct_game_data& g) { return g.id == game_id; });
}

bool class_global_data::get_room_data(struct_room_data& out, int game_id, int room_id) const {
    return copy_first(room_list, out,
                      [&](const struct_room_data& r) { return r.gameid == game_id && r.roomid == room_id; });
}

bool class_global_data::get_node_data(struct_node_data& out, int node_id) const {
    return copy_first(node_list, out, [&](const struct_node_data& n) { return n.id == node_id; });
}

bool class_global_data::get_guide_data(struct_guide_data& out, int guide_id) const {
    return copy_first(guide_list, out, [&](const struct_guide_data& g) { return g.id == guide_id; });
}

bool class_global_data::get_friendsite_data(struct_friendsite& out, int game_id) const {
    return copy_first(friendsite_list, out, [&](const struct_friendsite& f) { return f.id == game_id; });
}

bool class_global_data::get_product_data_by_alias(struct_product_data& out, std::string alias) const {
    return copy_first(products, out, [&](const struct_product_data& p) { return p.alias == alias; });
}

bool class_global_data::get_product_data_by_id(struct_product_data& out, std::string id) const {
    return copy_first(products, out, [&](const struct_product_data& p) { return p.id == id; });
}

bool class_global_data::get_product_data_by_price(struct_product_data& out, int type, int price) const {
    return copy_first(products, out,
                      [&](const struct_product_data& p) { return p.type == type && p.price == price; });
}

bool class_global_data::get_product_config_by_id(struct_product_config& out, int id) const {
    return copy_first(product_configs, out, [&](const struct_product_config& c) { return c.id == id; });
}

bool class_global_data::get_prop_describe_by_id(uint32_t id, struct_prop_describe& out) const {
    return copy_entry(prop_describes, static_cast<int32_t>(id), out);
}

bool class_global_data::get_status_describe_by_id(uint32_t id, struct_status_describe& out) const {
    const int32_t right = static_cast<int32_t>(right_id(id));
    return copy_first(status_describes, out, [&](const struct_status_describe& s) { return s.id == right; });
}

bool class_global_data::get_noble_data_by_id(uint32_t id, struct_noble_data& out) const {
    return copy_first(noble_table, out,
                      [&](const struct_noble_data& n) { return static_cast<uint32_t>(n.id) == id; });
}

bool class_global_data::get_share_data(int id, struct_share_data& out) const {
    return copy_first(share_list, out, [&](const struct_share_data& s) { return s.id == id; });
}

bool class_global_data::get_broken_data(int grade, struct_broken_guide& out) const {
    return copy_entry(broken_guides, static_cast<int32_t>(grade), out);
}

bool class_global_data::get_game_data(int game_id) const {
    struct_game_data game;
    if (!get_game_data(game, game_id)) {
        return false;
    }
    if (have_module(kModuleLobbyList) || have_module2(kModule2AllGroups)) {
        return std::any_of(game_items.begin(), game_items.end(),
                           [&](const struct_game_item& item) { return holds(item.list, game_id); });
    }
    return !game_items.empty() && holds(game_items.front().list, game_id);
}

int class_global_data::get_rule_data(std::vector<int>& out, int group_id) const {
    out.clear();
    for (const struct_game_item& item : game_items) {
        if (item.id == group_id) {
            out.assign(item.list.begin(), item.list.end());
            break;
        }
    }
    return static_cast<int>(out.size());
}

int class_global_data::get_site_data(std::vector<struct_site_data>& out, int game_id) const {
    struct_game_data game;
    if (!get_game_data(game, game_id)) {
        return 0;
    }
    const bool sees_hidden = select_user_right(kRightHiddenRooms);
    std::map<int32_t, struct_site_data> sites;  // ascending site id
    for (const struct_room_data& room : room_list) {
        if (!in_sites_of(room, game_id, sees_hidden) || room.mode > kLastListedSiteMode) {
            continue;
        }
        const int32_t id = site_id_of(room.roomid);
        auto it = sites.find(id);
        if (it == sites.end()) {
            struct_site_data site;
            fill_site(site, id, room, game);
            it = sites.emplace(id, std::move(site)).first;
        }
        it->second.rooms.push_back(room.roomid);
    }
    for (auto& entry : sites) {
        out.push_back(std::move(entry.second));
    }
    return static_cast<int>(out.size());
}

bool class_global_data::get_site_data(struct_site_data& out, int game_id, int site_id) const {
    struct_game_data game;
    if (!get_game_data(game, game_id)) {
        return false;
    }
    const bool sees_hidden = select_user_right(kRightHiddenRooms);
    bool found = false;
    for (const struct_room_data& room : room_list) {
        if (!in_sites_of(room, game_id, sees_hidden) || site_id_of(room.roomid) != site_id) {
            continue;
        }
        fill_site(out, site_id, room, game);
        out.rooms.push_back(room.roomid);
        found = true;
    }
    return found;
}

bool class_global_data::get_broken_data_by_site(int grade, struct_site_data site, struct_broken_guide& out) const {
    auto it = broken_guides.find(static_cast<int32_t>(grade));
    if (it == broken_guides.end()) {
        return false;
    }
    // The guide of the starting grade is the answer until a better one is
    // found; it stays in out when none suits.
    out = it->second;
    // Candidates: the grades from the starting one upward while they are
    // below the number of configured grades (compared unsigned), then the
    // highest configured grade itself, so that the top guide can be offered;
    // grades of a sparse table between those are not visited. On a site
    // whose limit flags have the maximum-gold flag, a guide whose base product
    // would still leave the player below the site's minimum gold is passed
    // over.
    const int64_t gold = get_self_gold();
    auto suits = [&](const struct_broken_guide& guide) {
        return (site.limit & kRoomLimitMaxGold) == 0 || gold + guide.base_product_gold >= site.mingold;
    };
    const uint32_t count = static_cast<uint32_t>(broken_guides.size());
    const int32_t highest = broken_guides.rbegin()->first;
    for (uint32_t g = static_cast<uint32_t>(grade); g < count; ++g) {
        auto entry = broken_guides.find(static_cast<int32_t>(g));
        if (entry == broken_guides.end() || !suits(entry->second)) {
            continue;
        }
        out = entry->second;
        return true;
    }
    const uint32_t top = static_cast<uint32_t>(highest);
    if (top >= static_cast<uint32_t>(grade) && top >= count && suits(broken_guides.rbegin()->second)) {
        out = broken_guides.rbegin()->second;
        return true;
    }
    return false;
}

std::string class_global_data::get_prop_name_by_id(uint32_t id) const {
    if (id == kIngot) {
        return "元宝";
    }
    if (id == kGold) {
        return "金币";
    }
    auto it = prop_describes.find(static_cast<int32_t>(id));
    if (it == prop_describes.end() || it->second.name.empty()) {
        prop_name_misses::note(id);
        return std::string();
    }
    return it->second.name;
}

std::string class_global_data::get_status_name_by_id(uint32_t id) const {
    struct_status_describe status;
    return get_status_describe_by_id(id, status) ? status.name : std::string();
}

bool class_global_data::get_newest_game_version(int game_id, struct_version_data& out) const {
    return copy_entry(game_versions, static_cast<int32_t>(game_id), out);
}
