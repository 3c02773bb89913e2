// The configuration record sets as class_global_data's component: its names
// of the sets are the parts themselves, and a part put in place with one move
// is what every name reads at once.
#include <gtest/gtest.h>

#include <utility>

#include "core/class_global_data.h"
#include "core/config_records.h"
#include "core/own_props.h"
#include "kit/state_object.h"

namespace {

TEST(config_records_component, TheHubsNamesAreThePartsThemselves) {
    testkit::state_object g;
    g->room_list.push_back(struct_room_data{});
    g->update_address = "http://127.0.0.1/update";
    g->common_messages[3] = "three";
    EXPECT_EQ(&g->room_list, &g->records().gamelist.room_list);
    EXPECT_EQ(g->records().gamelist.room_list.size(), 1u);
    EXPECT_EQ(g->records().package.update_address, "http://127.0.0.1/update");
    EXPECT_EQ(g->records().common.common_messages.at(3), "three");
    EXPECT_EQ(&g->prop_map, &g->props().entries());
}

TEST(config_records_component, APartMovedInReplacesEverySetOfItAtOnce) {
    testkit::state_object g;
    g->game_list.push_back(struct_game_data{});
    g->route_list = {"old"};
    struct_gamelist_records part;
    struct_game_data game;
    game.id = 106;
    part.game_list.push_back(game);
    g->records().gamelist = std::move(part);
    ASSERT_EQ(g->game_list.size(), 1u);
    EXPECT_EQ(g->game_list[0].id, 106);
    EXPECT_TRUE(g->route_list.empty());  // the part's other sets went with it
    struct_game_data found;
    EXPECT_TRUE(g->get_game_data(found, 106));  // and the look-ups read the new part
}

}  // namespace
