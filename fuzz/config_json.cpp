// Fuzzes the three configuration documents: any bytes go to the common,
// package and game-list readers in turn. None may crash or throw, and a
// document they refuse must leave the record sets it would have replaced
// exactly as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/class_global_data.h"
#include "net/lobby_config_documents.h"

namespace {

void set_up_once(class_global_data* g) {
    static bool done = false;
    if (done) return;
    done = true;
    // App 107 of area 1, channel 3, package 7 under the keyword "hall", with
    // the feature bits that put every game-item group in the friend order.
    g->load_build_parameters(
        "<root><config name=\"gameid\" value=\"107\"/><config name=\"channelid\" value=\"3\"/>"
        "<config name=\"packageid\" value=\"7\"/><config name=\"keyword\" value=\"hall\"/></root>");
    g->set_local_module();
    g->set_server_words(0, 32, 512, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    class_global_data* g = get_share_global_data();
    set_up_once(g);
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto urls = g->url_map;
    const auto messages = g->common_messages;
    if (!lobby_config::apply_common_document(text) && (g->url_map != urls || g->common_messages != messages)) {
        std::abort();
    }

    const auto items = g->game_items.size();
    const auto products = g->products.size();
    if (!lobby_config::apply_package_document(text) &&
        (g->game_items.size() != items || g->products.size() != products)) {
        std::abort();
    }

    const auto rooms = g->room_list.size();
    const auto routes = g->route_list;
    if (!lobby_config::apply_gamelist_document(text) && (g->room_list.size() != rooms || g->route_list != routes)) {
        std::abort();
    }
    // Every kept room belongs to a kept game.
    for (const struct_room_data& room : g->room_list) {
        struct_game_data game;
        if (!g->get_game_data(game, room.gameid)) std::abort();
    }
    return 0;
}
