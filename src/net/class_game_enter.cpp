// Room entry.
#include "net/class_game_enter.h"

#include <cstdlib>

#include "core/class_global_data.h"
#include "core/feature_bits.h"
#include "core/screen_notices.h"
#include "engine/clock.h"
#include "net/class_game_room.h"

namespace {

constexpr const char kTextEntering[] = "正在进入游戏，请稍等...";
// Second feature word bit of the direct-game mode: the overlay lets touches
// through.
using feature_bits::kModule2DirectGame;
// Site modes: gold rooms are entered here; friend rooms and test sites have
// no gold limits.
constexpr int32_t kModeGold = 1;
constexpr int32_t kModeFriend = 4;
constexpr int32_t kModeTest = 5;

// Seeds again on each call, so two picks within the same second with the same count give the same
// index. The count must not be 0, as it is the divisor.
size_t default_pick(size_t count) {
    std::srand(static_cast<unsigned>(engine::Clock::instance().epochSeconds()));
    return static_cast<size_t>(std::rand()) % count;
}

// Holds an empty function until set_room_picker stores one; enter_site tests for that and falls
// back to default_pick.
class_game_enter::room_picker& picker() {
    static class_game_enter::room_picker p;
    return p;
}

// The game is offered and its record exists.
bool game_offered(int game_id) {
    class_global_data* g = get_share_global_data();
    struct_game_data game;
    return g->get_game_data(game_id) && g->get_game_data(game, game_id);
}

}  // namespace

void class_game_enter::set_room_picker(room_picker p) { picker() = std::move(p); }

bool class_game_enter::enter_room(int game_id, int room_id, std::string room_code) {
    class_global_data* g = get_share_global_data();
    struct_room_data room;
    if (!game_offered(game_id) || !g->get_room_data(room, game_id, room_id)) return false;
    screen_notices::show_loading(true, kTextEntering, !g->have_module2(kModule2DirectGame));
    get_share_game_room()->start_server(room.gameid, room.roomid, std::move(room_code));
    return true;
}

bool class_game_enter::enter_site(int game_id, int site_id) {
    struct_site_data site;
    if (!game_offered(game_id) || !get_share_global_data()->get_site_data(site, game_id, site_id)) return false;
    // The check for an empty list also keeps the modulo operations below from dividing by zero.
    if (site.mode != kModeGold || site.rooms.empty()) return false;
    size_t index = picker() ? picker()(site.rooms.size()) : default_pick(site.rooms.size());
    // An installed picker may return an index past the end; it wraps, so 7 with 3 rooms becomes 1.
    if (index >= site.rooms.size()) index %= site.rooms.size();
    return enter_room(game_id, site.rooms[index], "");
}

bool class_game_enter::enter_site(int game_id) {
    if (!game_offered(game_id)) return false;
    std::vector<struct_site_data> sites;
    get_share_global_data()->get_site_data(sites, game_id);
    for (const struct_site_data& site : sites) {
        // The mode is tested first because enter_site_test also returns kEnterable for modes 4 and
        // 5, which enter_site refuses. The first match decides: if entering it fails, later sites
        // are not tried.
        if (site.mode == kModeGold && enter_site_test(game_id, site.id) == kEnterable) {
            return enter_site(game_id, site.id);
        }
    }
    return false;
}

int class_game_enter::enter_site_test(int game_id, int site_id) {
    class_global_data* g = get_share_global_data();
    struct_site_data site;
    if (!g->get_site_data(site, game_id, site_id)) return kNoSite;
    // These modes return before the gold checks, so limits set on such a site have no effect.
    if (site.mode == kModeFriend || site.mode == kModeTest) return kEnterable;
    if (site.mode != kModeGold) return kNoSite;
    const int64_t gold = g->get_self_gold();
    // Each limit counts only when its bit is set, and the bound itself is allowed: with mingold
    // 1000, 1000 passes and 999 gives kGoldTooLow.
    if ((site.limit & kRoomLimitMinGold) != 0 && gold < static_cast<int64_t>(site.mingold)) return kGoldTooLow;
    if ((site.limit & kRoomLimitMaxGold) != 0 && gold > static_cast<int64_t>(site.maxgold)) return kGoldTooHigh;
    return kEnterable;
}
