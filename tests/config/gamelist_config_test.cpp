// The game list ("gamelist.json" of "2.zip"): games and rooms filtered by
// the package's game-item groups, repeated rooms, one-line rule scripts,
// routes, the friend-room order under the feature words, nodes and guides
// with their URL-encoded rule scripts.
#include "config_test_support.h"
#include "net/lobby_config_documents.h"
#include "net/lobby_config_parsers.h"

using config_test::config_fixture;
using config_test::gbk;
using config_test::quoted;

namespace {

// Numbers the groups from 1 in the order given, so the position of a list decides which group
// counts as the first. The lists are taken by value so that each one can be moved into its group.
std::vector<struct_game_item> groups(std::vector<std::vector<int32_t>> lists) {
    std::vector<struct_game_item> out;
    int32_t id = 1;
    for (auto& list : lists) out.push_back(struct_game_item{id++, std::move(list)});
    return out;
}

// Reduces the parsed friend rooms to their ids in stored order, which lets a case compare order,
// repetitions and missing entries at once.
std::vector<int32_t> friend_ids() {
    std::vector<int32_t> ids;
    for (const struct_friendsite& f : get_share_global_data()->friendsite_list) ids.push_back(f.id);
    return ids;
}

// The four entries stand in ascending order. 40 is in no group of the cases and must not appear,
// while id 50, used by one case, has no entry here.
const char* const kFriends =
    "{\"friend\": [{\"id\": 10, \"name\": \"a\"}, {\"id\": 20}, {\"id\": 30}, {\"id\": 40}]}";

}  // namespace

TEST_F(config_fixture, GamesAndRoomsOfTheOfferedGamesOnly) {
    // Games 10 and 20 are in different groups and 99 is in none. The feature words are 0 from
    // SetUp, yet the second group still counts for games and rooms; only the friend rooms depend
    // on the words.
    g()->game_items = groups({{10}, {20}});
    const std::string doc =
        std::string("{\"game\": [{\"id\": 10, \"name\": ") + quoted(gbk("斗地主")) + ", \"desc\": " +
        quoted(gbk("经典玩法")) + ", \"type\": 1}, {\"id\": 20, \"type\": 2}, {\"id\": 99}],\n" +
        "\"room\": [\n"
        " {\"id\": 1, \"roomid\": 101, \"name\": \"新手场\", \"address\": \"127.0.0.1\", \"port\": 9101, \"gameid\": 10,"
        "  \"mode\": 1, \"type\": 64, \"limit\": 12, \"mingold\": 1000, \"maxgold\": 50000,"
        "  \"rule\": " + quoted(gbk("caption=&quot;底分&quot;\r\nmin_grade=2\n")) + ", \"tablecount\": 50, \"chaircount\": 3},\n" +
        " {\"id\": 2, \"roomid\": 101, \"address\": \"10.0.0.9\", \"gameid\": 10},\n"
        " {\"id\": 3, \"roomid\": 101, \"gameid\": 20},\n"
        " {\"id\": 4, \"roomid\": 101, \"gameid\": 99}],\n"
        "\"route\": [\"127.0.0.1\", 5, \"rooms.local\"]}";
    write_zip("2.zip", {{"gamelist.json", doc}});
    ASSERT_TRUE(lobby_config::parse_gamelist_data());

    ASSERT_EQ(g()->game_list.size(), 2u);
    EXPECT_EQ(g()->game_list[0].name, "斗地主");
    EXPECT_EQ(g()->game_list[0].desc, "经典玩法");
    EXPECT_EQ(g()->game_list[1].id, 20);

    // The first of two rooms with the same game and room id wins; rooms of
    // games not kept are dropped.
    ASSERT_EQ(g()->room_list.size(), 2u);
    // Rooms are told apart by game and room id together, not by their own id. Records 1 and 2 are
    // both room 101 of game 10, so 1 stays; record 3 is room 101 of game 20 and is kept; record 4
    // belongs to game 99 and is dropped.
    const struct_room_data& r = g()->room_list[0];
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.address, "127.0.0.1");
    EXPECT_EQ(r.name, "新手场");  // room names as in the file
    EXPECT_EQ(r.port, 9101);
    EXPECT_EQ(r.type, 64);
    // The file gives only "type"; type2 receives the same value.
    EXPECT_EQ(r.type2, 64);
    EXPECT_EQ(r.limit, 12);
    EXPECT_EQ(r.mingold, 1000);
    EXPECT_EQ(r.maxgold, 50000);
    EXPECT_EQ(r.tablecount, 50);
    EXPECT_EQ(r.chaircount, 3);
    // The file has no such member, so a freshly parsed room starts at 0.
    EXPECT_EQ(r.online, 0);
    // The rule is converted from GBK, each &quot; becomes a double quote and the line breaks are
    // removed without a space in their place, so the closing quote is followed directly by
    // min_grade. The breaks are raw bytes inside the JSON string, which the parser has to accept.
    EXPECT_EQ(r.rule, "caption=\"底分\"min_grade=2");
    EXPECT_EQ(g()->room_list[1].id, 3);

    // Route elements that are not texts are left out.
    EXPECT_EQ(g()->route_list, (std::vector<std::string>{"127.0.0.1", "rooms.local"}));
}

TEST_F(config_fixture, NoGameItemGroupsKeepNoGamesRoomsOrFriendRooms) {
    write_zip("2.zip", {{"gamelist.json", "{\"game\": [{\"id\": 10}], \"room\": [{\"id\": 1, \"gameid\": 10}],"
                                          " \"friend\": [{\"id\": 10}], \"route\": [\"r\"]}"}});
    // clear_records left game_items empty. That means nothing is offered, not that everything is:
    // the parse succeeds and the lists tied to games stay empty, while the routes do not depend on
    // groups and are filled.
    ASSERT_TRUE(lobby_config::parse_gamelist_data());
    EXPECT_TRUE(g()->game_list.empty());
    EXPECT_TRUE(g()->room_list.empty());
    EXPECT_TRUE(g()->friendsite_list.empty());
    EXPECT_EQ(g()->route_list, (std::vector<std::string>{"r"}));
}

TEST_F(config_fixture, FriendRoomOrderFollowsTheGroupsAndFeatureWords) {
    struct order_case {
        const char* what;
        uint32_t module;
        uint32_t module2;
        std::vector<std::vector<int32_t>> lists;
        std::vector<int32_t> order;
    };
    // Either bit alone, 32 in the first word or 512 in the second, joins all groups: {10, 20} and
    // {20, 30} give 10, 20, 30, with 20 listed once. Without them the first group is taken as it
    // stands, so {20, 10, 20} keeps its repetition. The order comes from the groups, not from the
    // file.
    const order_case cases[] = {
        {"all groups by feature bit 32", 32, 0, {{10, 20}, {20, 30}}, {10, 20, 30}},
        {"all groups by second-word bit 512", 0, 512, {{10, 20}, {20, 30}}, {10, 20, 30}},
        {"first group only", 0, 0, {{10, 20}, {20, 30}}, {10, 20}},
        {"first group with its repetitions", 0, 0, {{20, 10, 20}}, {20, 10, 20}},
        {"ids without a friend entry dropped", 32, 0, {{50, 30}}, {30}},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Words and groups must be in place before the parse, since the parse itself builds the
        // ordered list. The comparison with the whole list also shows that nothing of the previous
        // case remains.
        g()->set_server_words(0, c.module, c.module2, 0);
        g()->game_items = groups(c.lists);
        write_zip("2.zip", {{"gamelist.json", kFriends}});
        ASSERT_TRUE(lobby_config::parse_gamelist_data());
        EXPECT_EQ(friend_ids(), c.order);
    }
}

TEST_F(config_fixture, FriendRoomVariantsAndOptions) {
    g()->game_items = groups({{10, 20}});
    const std::string doc =
        std::string("{\"friend\": [\n") +
        " {\"id\": 10, \"expire\": 60, \"name\": \"old\"},\n"
        " {\"id\": 10, \"expire\": 1800, \"name\": " + quoted(gbk("四川麻将")) + ", \"items\": [\n" +
        "   {\"kind\": 1, \"name\": \"x\"},\n"
        "   {\"kind\": 1, \"name\": " + quoted(gbk("血战到底")) + ", \"desc\": " + quoted(gbk("换三张")) +
        ", \"items\": [\n" +
        "     {\"id\": 1, \"kind\": 1, \"kindcount\": 8, \"prop\": 2, \"count\": 5, \"desc\": \"a\"},\n"
        "     {\"id\": 1, \"kind\": 1, \"kindcount\": 8, \"prop\": 2, \"count\": 10, \"desc\": " + quoted(gbk("八局")) + "},\n" +
        "     {\"id\": 2, \"kindcount\": 16}]}]},\n"
        " {\"id\": 20, \"items\": {\"kind\": 1}}]}";
    write_zip("2.zip", {{"gamelist.json", doc}});
    ASSERT_TRUE(lobby_config::parse_gamelist_data());

    ASSERT_EQ(g()->friendsite_list.size(), 2u);
    // Of two friend rooms with the same id the later one wins, here 1800 over 60. This is the
    // opposite of the rooms above, where the first one stays.
    const struct_friendsite& f = g()->friendsite_list[0];
    EXPECT_EQ(f.expire, 1800);
    EXPECT_EQ(f.name, "四川麻将");
    ASSERT_EQ(f.items.size(), 1u);
    // The 1 is the variant's kind used as a key, not a position: the container holds a single
    // element. Two variants have kind 1 and the later one replaced "x".
    const struct_friendsite_item& variant = f.items.at(1);
    EXPECT_EQ(variant.name, "血战到底");
    EXPECT_EQ(variant.desc, "换三张");
    ASSERT_EQ(variant.items.size(), 2u);
    // Options are keyed by id in the same way. Id 1 appears with count 5 and then with 10, and the
    // later one is kept. at() throws for an absent key instead of inserting an empty option.
    EXPECT_EQ(variant.items.at(1).count, 10);
    EXPECT_EQ(variant.items.at(1).desc, "八局");
    EXPECT_EQ(variant.items.at(2).kindcount, 16);
    // "items" that is an object rather than an array: no variants.
    EXPECT_TRUE(g()->friendsite_list[1].items.empty());
}

TEST_F(config_fixture, NodesAndGuidesWithDecodedRules) {
    const std::string doc =
        std::string("{\"node_list\": [\n") +
        " {\"id\": 1, \"name\": " + quoted(gbk("热门游戏")) + ", \"mask\": 4294967295,"
        "  \"petrule\": \"result+%3D+gold+%3E%3D+100\", \"games\": [101, \"x\", 102], \"guides\": [1],"
        "  \"tasks\": [1, 2], \"contestreward\": [3], \"contestgroup\": [4]},\n" +
        " {\"id\": 2}],\n"
        "\"guide_list\": [{\"id\": 1, \"name\": " + quoted(gbk("新手引导")) + ", \"describe\": " +
        quoted(gbk("领取金币")) + ", \"style\": 2, \"action\": \"game:101\","
        " \"show_condition\": \"result%3Dgold%3C10\", \"operation_condition\": \"result%3Dtrue\"}]}";
    write_zip("2.zip", {{"gamelist.json", doc}});
    ASSERT_TRUE(lobby_config::parse_gamelist_data());

    ASSERT_EQ(g()->node_list.size(), 2u);
    const struct_node_data& n = g()->node_list[0];
    EXPECT_EQ(n.name, "热门游戏");
    // All 32 bits are set, so the mask is read as unsigned.
    EXPECT_EQ(n.mask, 0xFFFFFFFFu);
    // Decoding happens during the parse, so the stored rule is ready to run. A plus sign becomes a
    // space, %3D an equals sign and %3E a greater-than sign: "result+%3D+gold+%3E%3D+100" turns
    // into "result = gold >= 100".
    EXPECT_EQ(n.petrule, "result = gold >= 100");
    // The text "x" between the two numbers is left out and does not become a 0 or end the list.
    EXPECT_EQ(n.games, (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(n.tasks, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(n.contestreward, (std::vector<int32_t>{3}));
    EXPECT_EQ(n.contestgroup, (std::vector<int32_t>{4}));
    // A node without lists or mask.
    EXPECT_TRUE(g()->node_list[1].games.empty());
    EXPECT_EQ(g()->node_list[1].mask, 0u);

    ASSERT_EQ(g()->guide_list.size(), 1u);
    const struct_guide_data& guide = g()->guide_list[0];
    EXPECT_EQ(guide.name, "新手引导");
    EXPECT_EQ(guide.describe, "领取金币");
    EXPECT_EQ(guide.style, 2);
    EXPECT_EQ(guide.action, "game:101");
    // Guide conditions go through the same decoding, with %3C giving the less-than sign. No spaces
    // appear because the encoded text has none.
    EXPECT_EQ(guide.show_condition, "result=gold<10");
    EXPECT_EQ(guide.operation_condition, "result=true");
}
