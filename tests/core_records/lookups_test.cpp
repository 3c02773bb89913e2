// Configuration look-ups: copies of single records, the "game offered" rule,
// game-item groups, sites built from rooms, bankruptcy guides and names.
#include "records_test_support.h"

namespace {

using records_test::state_object;

// Tests fill the lists and maps of the state object s directly and then call its getters, which
// copy what they find into the caller's object and return whether, or how many, they found.
// GoogleTest builds a new fixture for each test, so records do not carry over. Sites are not
// stored: they are put together from room_list at each call, filtered by game and by the user's
// rights.
class Lookups : public records_test::records_fixture {
protected:
    state_object s;
};

// Makes a room whose values follow from its number: room 101 gets id 102, limit 101, mingold 1010
// and maxgold 10100. As id and roomid differ, mixing them up shows.
struct_room_data room(int gameid, int roomid, const char* name, int mode = 1, int type = 0) {
    struct_room_data r;
    r.id = roomid + 1;
    r.gameid = gameid;
    r.roomid = roomid;
    r.name = name;
    r.mode = mode;
    r.type = type;
    r.limit = roomid;  // distinct per room, to see which room gave a site its fields
    r.mingold = roomid * 10;
    r.maxgold = roomid * 100;
    r.rule = std::string("rule") + name;
    // From here on the values are the same for every room; they show that a field is copied, not
    // which room it came from.
    r.online = 1;
    r.minscore = 2;
    r.maxscore = 3;
    r.mincharm = 4;
    r.maxcharm = 5;
    r.version = 6;
    return r;
}

// Name, limit, gold bounds and rule tell the rooms apart; what names the expectation in a failure
// message.
void expect_fields_of(const struct_site_data& site, const struct_room_data& r, const char* what) {
    EXPECT_EQ(site.name, r.name) << what;
    EXPECT_EQ(site.limit, r.limit) << what;
    EXPECT_EQ(site.mingold, r.mingold) << what;
    EXPECT_EQ(site.maxgold, r.maxgold) << what;
    EXPECT_EQ(site.rule, r.rule) << what;
    EXPECT_EQ(site.mode, r.mode) << what;
    EXPECT_EQ(site.gameid, r.gameid) << what;
    EXPECT_EQ(site.online, r.online) << what;
    EXPECT_EQ(site.minscore, r.minscore) << what;
    EXPECT_EQ(site.maxcharm, r.maxcharm) << what;
    EXPECT_EQ(site.version, r.version) << what;
}

TEST_F(Lookups, ProductsByAliasIdAndPrice) {
    auto product = [](const char* id, const char* alias, int type, int price) {
        struct_product_data p;
        p.id = id;
        p.alias = alias;
        p.type = type;
        p.price = price;
        p.name = std::string("n") + id;
        return p;
    };
    // Each look-up meets a near miss: price 6 occurs under types 1 and 2, and id 2006 occurs twice
    // with different aliases.
    s->products = {product("1006", "g6", 1, 6), product("2006", "i6", 2, 6), product("2006", "i6b", 2, 6),
                   product("3041", "m", 4, 30)};
    struct_product_data out;
    EXPECT_TRUE(s->get_product_data_by_price(out, 2, 6));
    EXPECT_EQ(out.alias, "i6") << "the first ingot product, past the gold one of the same price";
    EXPECT_TRUE(s->get_product_data_by_id(out, "2006"));
    EXPECT_EQ(out.alias, "i6") << "first in list order";
    // The alias reaches the second record with id 2006, which a look-up by id does not return.
    EXPECT_TRUE(s->get_product_data_by_alias(out, "i6b"));
    EXPECT_EQ(out.id, "2006");
    EXPECT_EQ(out.name, "n2006");

    const struct_product_data before = out;
    // Ids and aliases have to match exactly: a trailing space or another letter case finds
    // nothing.
    EXPECT_FALSE(s->get_product_data_by_id(out, "2006 "));
    EXPECT_FALSE(s->get_product_data_by_alias(out, "I6"));
    // Price 6 exists, but not under type 3; both values have to match.
    EXPECT_FALSE(s->get_product_data_by_price(out, 3, 6));
    EXPECT_EQ(out.alias, before.alias) << "not found: out unchanged";
    EXPECT_EQ(out.id, before.id);
}

TEST_F(Lookups, SingleRecordCopies) {
    struct_product_config pack;
    pack.id = 9;
    pack.name = "pack";
    pack.props = {{1005, 2}};
    pack.status = {{101007, 86400}};
    s->product_configs = {pack};
    s->prop_describes[1020] = {1020, 0, 3, "帽子", "desc", true, false};
    s->noble_table = {{1, 10, "一"}, {2, 100, "二"}};
    // Two records share the id 107, so the look-up below shows which one wins.
    s->share_list = {{107, "t", "m", "gh_1", "p", 1}, {107, "second", "", "", "", 2}};
    s->broken_guides[1] = {1, 6, "1006", 60000, "1030", 2};
    struct_friendsite fs;
    fs.id = 2001;
    fs.name = "friends";
    fs.items[1].kind = 1;
    fs.items[1].items[3] = {3, 0, 0, 2, 10, "ten ingots"};
    s->friendsite_list = {fs};
    struct_node_data node;
    node.id = 5;
    node.tasks = {1, 2};
    node.petrule = "x>1";
    s->node_list = {node};
    struct_guide_data guide;
    guide.id = 4;
    guide.action = "shop:1";
    s->guide_list = {guide};
    s->game_list = {{2001, "斗地主", "d", 1}};
    struct_room_data r = room(2001, 101, "a");
    s->room_list = {r};

    struct_product_config c;
    // ASSERT stops the test when nothing is found; otherwise the at() calls below would throw on
    // the empty maps.
    ASSERT_TRUE(s->get_product_config_by_id(c, 9));
    EXPECT_EQ(c.props.at(1005), 2);
    EXPECT_EQ(c.status.at(101007), 86400);
    struct_prop_describe d;
    ASSERT_TRUE(s->get_prop_describe_by_id(1020, d));
    EXPECT_EQ(d.name, "帽子");
    EXPECT_TRUE(d.sale);
    struct_noble_data n;
    ASSERT_TRUE(s->get_noble_data_by_id(2, n));
    EXPECT_EQ(n.minpay, 100);
    struct_share_data sh;
    ASSERT_TRUE(s->get_share_data(107, sh));
    EXPECT_EQ(sh.username, "gh_1") << "first in list order";
    struct_broken_guide b;
    ASSERT_TRUE(s->get_broken_data(1, b));
    EXPECT_EQ(b.base_product_gold, 60000);
    struct_friendsite f;
    ASSERT_TRUE(s->get_friendsite_data(f, 2001));
    EXPECT_EQ(f.items.at(1).items.at(3).desc, "ten ingots") << "deep copy";
    // Emptying the stored record after the look-up shows whether the copy still shares its nested
    // items.
    s->friendsite_list[0].items.clear();
    EXPECT_EQ(f.items.size(), 1u) << "the copy is the caller's own";
    struct_node_data nd;
    ASSERT_TRUE(s->get_node_data(nd, 5));
    EXPECT_EQ(nd.tasks, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(nd.petrule, "x>1");
    struct_guide_data gd;
    ASSERT_TRUE(s->get_guide_data(gd, 4));
    EXPECT_EQ(gd.action, "shop:1");
    struct_game_data g;
    ASSERT_TRUE(s->get_game_data(g, 2001));
    EXPECT_EQ(g.type, 1);
    s->game_versions[2001] = {2001, 12, "desc", true, false, "name"};
    struct_version_data v;
    ASSERT_TRUE(s->get_newest_game_version(2001, v));
    EXPECT_EQ(v.version, 12);
    EXPECT_EQ(v.name, "name");
    // The failed look-up leaves v as the previous one filled it, so its id is still 2001.
    EXPECT_FALSE(s->get_newest_game_version(2002, v));
    EXPECT_EQ(v.id, 2001);
    struct_room_data rd;
    ASSERT_TRUE(s->get_room_data(rd, 2001, 101));
    EXPECT_EQ(rd.name, "a");

    // Nothing found: false and the caller's object as it was.
    c.name = "kept";
    EXPECT_FALSE(s->get_product_config_by_id(c, 10));
    EXPECT_EQ(c.name, "kept");
    d.name = "kept";
    EXPECT_FALSE(s->get_prop_describe_by_id(1021, d));
    EXPECT_EQ(d.name, "kept");
    EXPECT_FALSE(s->get_noble_data_by_id(3, n));
    // No marker is needed here: the id from the successful look-up above serves as one, as it does
    // for most of the records below.
    EXPECT_EQ(n.id, 2);
    EXPECT_FALSE(s->get_share_data(108, sh));
    EXPECT_EQ(sh.id, 107);
    EXPECT_FALSE(s->get_broken_data(0, b));
    EXPECT_EQ(b.grade, 1);
    EXPECT_FALSE(s->get_friendsite_data(f, 2002));
    EXPECT_EQ(f.id, 2001);
    EXPECT_FALSE(s->get_node_data(nd, 6));
    EXPECT_EQ(nd.id, 5);
    EXPECT_FALSE(s->get_guide_data(gd, 5));
    EXPECT_EQ(gd.id, 4);
    EXPECT_FALSE(s->get_game_data(g, 2002));
    EXPECT_EQ(g.id, 2001);
    // Game and room have to match together: first the room is wrong in the right game, then the
    // game is wrong for an existing room.
    EXPECT_FALSE(s->get_room_data(rd, 2001, 102));
    EXPECT_FALSE(s->get_room_data(rd, 2002, 101));
    EXPECT_EQ(rd.roomid, 101);
}

TEST_F(Lookups, TimedRightsAreFoundByTheirRightId) {
    // The ids lie on both sides of 100000, where the two forms of an id meet, and 199999 is the
    // right reached from 99999.
    for (int id : {101007, 1000, 100000, 100001, 199999}) {
        struct_status_describe d;
        d.id = id;
        d.name = "right " + std::to_string(id);
        s->status_describes.push_back(d);
    }
    struct right_case {
        uint32_t asked;
        int32_t found;  // 0: none
    };
    // An id below 100000 also finds the right 100000 above it: 1007 finds 101007 and 99999 finds
    // 199999. An entry under the plain number is found as well, as 1000 shows, and 100000 itself
    // is not shifted. For 1001 neither 1001 nor 101001 is described, so nothing is found.
    const right_case cases[] = {{1007, 101007}, {101007, 101007}, {1000, 1000},   {100000, 100000},
                                {100001, 100001}, {99999, 199999}, {1001, 0},      {7, 0}};
    for (const right_case& c : cases) {
        struct_status_describe out;
        // No description has the id -5, so it shows whether out was written.
        out.id = -5;
        EXPECT_EQ(s->get_status_describe_by_id(c.asked, out), c.found != 0) << c.asked;
        EXPECT_EQ(out.id, c.found != 0 ? c.found : -5) << c.asked;
        EXPECT_EQ(s->get_status_name_by_id(c.asked), c.found != 0 ? "right " + std::to_string(c.found) : "")
            << c.asked;
    }
    EXPECT_TRUE(struct_status_describe().show) << "a description is shown by default";
}

TEST_F(Lookups, PropNames) {
    // Ids 1 and 2 have fixed names that win over these descriptions; the wrong names stored here
    // would show if they were used.
    s->prop_describes[1] = {1, 0, 0, "not gold", "", false, false};
    s->prop_describes[2] = {2, 0, 0, "not ingots", "", false, false};
    s->prop_describes[1005] = {1005, 0, 0, "喇叭", "", false, false};
    EXPECT_EQ(s->get_prop_name_by_id(1), "金币");
    EXPECT_EQ(s->get_prop_name_by_id(2), "元宝");
    EXPECT_EQ(s->get_prop_name_by_id(1005), "喇叭");
    EXPECT_EQ(s->get_prop_name_by_id(1006), "");
}

TEST_F(Lookups, GameOfferedAndGroups) {
    // Game 4 is listed but belongs to no group and game 0 is in neither place, so neither may be
    // offered in any row.
    s->game_list = {{1, "", "", 0}, {2, "", "", 0}, {3, "", "", 0}, {4, "", "", 0}};
    s->game_items = {{10, {1, 2}}, {11, {3}}};
    s->set_local_module();  // the build's words hold bits 32 and 512

    struct offer_case {
        const char* name;
        uint32_t module;
        uint32_t module2;
        bool offered[5];  // games 0..4
    };
    const offer_case cases[] = {
        {"first group only", 0, 0, {false, true, true, false, false}},
        {"bit 32: every group", 32, 0, {false, true, true, true, false}},
        {"second-word bit 512: every group", 0, 512, {false, true, true, true, false}},
    };
    for (const offer_case& c : cases) {
        // The rows vary only the server's words, against build words set once above. Each call
        // replaces the words of the previous row.
        s->set_server_words(0, c.module, c.module2, 0);
        for (int game = 0; game <= 4; ++game) {
            // With only an id, get_game_data says whether the game is offered; the overload with
            // an output object, used in an earlier test, copies the record.
            EXPECT_EQ(s->get_game_data(game), c.offered[game]) << c.name << ", game " << game;
        }
    }
    // With both words 0 only the first group counts, which leaves the group and the game list to
    // decide the next two checks.
    s->set_server_words(0, 0, 0, 0);
    s->game_items.clear();
    EXPECT_FALSE(s->get_game_data(1)) << "no group";
    s->game_items = {{10, {7}}};
    EXPECT_FALSE(s->get_game_data(7)) << "in a group but not in the game list";

    s->game_items = {{10, {1, 2}}, {11, {3}}, {11, {4}}};
    std::vector<int> out = {99};
    // The result counts the games of one group: the second group with id 11 is not merged in, or
    // it would be 2.
    EXPECT_EQ(s->get_rule_data(out, 11), 1);
    EXPECT_EQ(out, std::vector<int>{3}) << "emptied first, first group of the id";
    // An unknown id empties out as well, so the caller does not keep the games of the previous
    // call.
    EXPECT_EQ(s->get_rule_data(out, 12), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(Lookups, SitesAreBuiltFromRooms) {
    s->game_list = {{10, "g", "", 3}, {11, "no rooms", "", 0}};
    const struct_room_data r150 = room(10, 150, "r150");
    const struct_room_data r101 = room(10, 101, "r101");
    const struct_room_data r205 = room(10, 205, "r205");
    // A site id is the room number with its last two digits dropped: 150 and 101 give site 100,
    // and 205 gives 200. Room 120 of the other game would fall into site 100 if the game were not
    // checked, and 150 stands before 101 so that list order differs from numeric order.
    s->room_list = {r150, room(99, 120, "other game"), r101, r205};

    std::vector<struct_site_data> sites;
    ASSERT_EQ(s->get_site_data(sites, 10), 2);
    EXPECT_EQ(sites[0].id, 100);
    EXPECT_EQ(sites[0].rooms, (std::vector<int32_t>{150, 101}));
    expect_fields_of(sites[0], r150, "a listed site takes the fields of its first room");
    EXPECT_EQ(sites[0].game_type, 3);
    EXPECT_EQ(sites[1].id, 200);
    EXPECT_EQ(sites[1].rooms, (std::vector<int32_t>{205}));

    struct_site_data one;
    ASSERT_TRUE(s->get_site_data(one, 10, 100));
    EXPECT_EQ(one.id, 100);
    EXPECT_EQ(one.rooms, (std::vector<int32_t>{150, 101}));
    // The same site can differ between the two calls: the list gave it the limit 150 from its
    // first room, while this call gives 101 from its last.
    expect_fields_of(one, r101, "a single site takes the fields of its last room");
    EXPECT_EQ(one.game_type, 3);

    struct_site_data none;
    none.name = "kept";
    EXPECT_FALSE(s->get_site_data(none, 10, 300));
    EXPECT_FALSE(s->get_site_data(none, 12, 100)) << "game not listed";
    EXPECT_EQ(none.name, "kept");
}

TEST_F(Lookups, SiteIdsAndKinds) {
    s->game_list = {{10, "g", "", 0}, {11, "no rooms", "", 0}};
    // Whole-number division makes the ids: -150 / 100 is -1 and gives site -100, where rounding
    // down would give -200; 99 / 100 is 0 and gives site 0.
    s->room_list = {room(10, -150, "neg"), room(10, 99, "low"), room(10, 501, "kind 5", 5),
                    room(10, 401, "kind 4", 4)};

    std::vector<struct_site_data> sites(1);  // an earlier entry stays in front
    sites[0].id = 777;
    // The result is the size of the whole list: the earlier entry plus the sites -100, 0 and 400.
    ASSERT_EQ(s->get_site_data(sites, 10), 4);
    EXPECT_EQ(sites[0].id, 777);
    EXPECT_EQ(sites[1].id, -100) << "the fraction is dropped towards zero";
    EXPECT_EQ(sites[2].id, 0);
    EXPECT_EQ(sites[3].id, 400) << "kind 4 listed, kind 5 not";

    struct_site_data five;
    EXPECT_TRUE(s->get_site_data(five, 10, 500)) << "a single site of kind 5 is found";
    EXPECT_EQ(five.mode, 5);

    std::vector<struct_site_data> untouched(2);
    // A game that is not listed gives 0 even though the list holds two entries, so the result is
    // not always the list's size.
    EXPECT_EQ(s->get_site_data(untouched, 12), 0) << "game not listed";
    EXPECT_EQ(untouched.size(), 2u);
    EXPECT_EQ(s->get_site_data(untouched, 11), 2) << "a game without rooms gives the earlier size";

    // A single look-up adds to the rooms already in the object, so a caller that reuses one has to
    // empty it first.
    struct_site_data with_rooms;
    with_rooms.rooms = {1};
    ASSERT_TRUE(s->get_site_data(with_rooms, 10, 400));
    EXPECT_EQ(with_rooms.rooms, (std::vector<int32_t>{1, 401})) << "ids already there stay";
}

TEST_F(Lookups, RoomsForRightHoldersAreHiddenFromOthers) {
    s->game_list = {{10, "g", "", 0}};
    // The rooms fall into sites 100 and 200. The second differs in its type, 0x41, and its site is
    // found only once the user holds the right added below.
    s->room_list = {room(10, 101, "open"), room(10, 201, "right only", 1, 0x41)};
    std::vector<struct_site_data> sites;
    EXPECT_EQ(s->get_site_data(sites, 10), 1);
    struct_site_data site;
    EXPECT_FALSE(s->get_site_data(site, 10, 200));

    s->add_user_right(0x40000);
    // The list has to be emptied because get_site_data appends: with the earlier site still in it
    // the result would be 3.
    sites.clear();
    EXPECT_EQ(s->get_site_data(sites, 10), 2);
    EXPECT_TRUE(s->get_site_data(site, 10, 200));
}

// Guides for grades 0, 1 and 2; a site with minimum gold 10000; own gold
// 3000. On a site whose limit flags have 8 a guide whose base product leaves
// the player below the minimum is passed over.
TEST_F(Lookups, BankruptcyGuideForASite) {
    struct guide_case {
        const char* name;
        int grade;
        int limit;
        int base_gold_grade2;
        bool found;
        int result_grade;  // grade held by out afterwards, -1 when untouched
    };
    // A guide suits when own gold and base gold reach 10000. Grade 0 gives 3000 + 5000 = 8000 and
    // is passed over; grade 1 gives 11000 and suits. For grade 2 a base of 2000 gives 5000, while
    // 7000 gives exactly 10000, which is enough. Flags 12 are 8 + 4, so the rule applies to them;
    // with 4 or 0 the starting grade is taken without looking at gold.
    const guide_case cases[] = {
        {"grade 0 too small, grade 1 suits", 0, 8, 2000, true, 1},
        {"flags 12 have 8", 0, 12, 2000, true, 1},
        {"flags 4: the starting grade", 0, 4, 2000, true, 0},
        {"no flags: the starting grade", 1, 0, 2000, true, 1},
        {"nothing from grade 3: no entry", 3, 8, 2000, false, -1},
        // The starting grade's guide is kept in out when no grade suits.
        {"grade 2 too small, nothing above", 2, 8, 2000, false, 2},
        // The highest configured grade can be offered.
        {"the highest grade suits", 2, 8, 7000, true, 2},
        {"the highest grade from below", 0, 8, 7000, true, 1},
    };
    for (const guide_case& c : cases) {
        s->broken_guides.clear();
        s->broken_guides[0] = {0, 6, "1006", 5000, "1006", 0};
        s->broken_guides[1] = {1, 12, "1012", 8000, "1012", 0};
        s->broken_guides[2] = {2, 30, "1030", c.base_gold_grade2, "1030", 0};
        // Prop 1 is the player's gold, and its amount of 3000 also holds for the guides after this
        // loop.
        s->prop_map[1] = struct_prop_info{1, 3000, 0, 0};
        struct_site_data site;
        site.limit = c.limit;
        site.mingold = 10000;
        struct_broken_guide out;
        out.grade = -1;
        EXPECT_EQ(s->get_broken_data_by_site(c.grade, site, out), c.found) << c.name;
        // out may hold a guide although the result is false, as in the row that starts from grade
        // 2, so a caller has to go by the result and not by out.
        EXPECT_EQ(out.grade, c.result_grade) << c.name;
    }

    // With grades 1, 2 and 3 configured, grade 3 is offered when it suits.
    s->broken_guides.clear();
    s->broken_guides[1] = {1, 6, "", 1000, "", 0};
    s->broken_guides[2] = {2, 12, "", 2000, "", 0};
    s->broken_guides[3] = {3, 30, "", 7000, "", 0};
    {
        struct_site_data site;
        site.limit = 8;
        site.mingold = 10000;
        struct_broken_guide out;
        // Only grade 3 suits: 3000 + 7000 is 10000, while grades 1 and 2 come to 4000 and 5000.
        // Starting from 1 therefore has to pass both and end at 3.
        EXPECT_TRUE(s->get_broken_data_by_site(3, site, out));
        EXPECT_EQ(out.grade, 3);
        EXPECT_TRUE(s->get_broken_data_by_site(1, site, out));
        EXPECT_EQ(out.grade, 3);
    }

    // Grades need not be dense: with grades 1 and 5, 5 is reached from 1.
    s->broken_guides.clear();
    s->broken_guides[1] = {1, 6, "", 1000, "", 0};
    s->broken_guides[5] = {5, 60, "", 9000, "", 0};
    struct_site_data site;
    site.limit = 8;
    site.mingold = 10000;
    struct_broken_guide out;
    // Grade 1 comes to 4000 and fails, grade 5 to 12000. The gap from 2 to 4 must not end the
    // search.
    EXPECT_TRUE(s->get_broken_data_by_site(1, site, out));
    EXPECT_EQ(out.grade, 5);

    // Sparse grades 1, 5 and 9: the walk goes from the starting grade while
    // below the number of grades (3), then adds only the highest grade; 5
    // suits as well but is not visited.
    s->broken_guides[9] = {9, 90, "", 9500, "", 0};
    struct start_case {
        int grade;
        bool found;
        int result_grade;
    };
    // From 1 the walk tries 1, which fails, and 2, which is missing, and then takes 9 with 12500.
    // Grade 5 is not below the count of 3, so starting there goes straight to 9 although 5 would
    // suit. Grade 4 has no guide, so nothing is found and out is not touched.
    for (const start_case& c : {start_case{1, true, 9}, start_case{5, true, 9}, start_case{9, true, 9},
                                start_case{-1, false, -7}, start_case{4, false, -7}}) {
        SCOPED_TRACE(c.grade);
        // The guide for grade -1 exists only during its own row and is erased afterwards; left in,
        // it would raise the number of grades, which bounds the walk, from 3 to 4.
        if (c.grade == -1) s->broken_guides[-1] = {-1, 1, "", 9000, "", 0};
        out.grade = -7;
        EXPECT_EQ(s->get_broken_data_by_site(c.grade, site, out), c.found);
        // Starting from -1 gives false but still copies that grade's guide to out, so -1 is
        // expected there and the row's own -7 is not used.
        EXPECT_EQ(out.grade, c.found || c.grade == 4 ? c.result_grade : -1);
        s->broken_guides.erase(-1);
    }
}

}  // namespace
