// Configuration records: the defaults the parsers start each record from and
// the deep copies the look-ups hand out.
#include <gtest/gtest.h>

#include "core/class_global_data.h"
#include "core/struct_config_records.h"

namespace {

// The records are declared const without an initializer. That compiles only if the type gives its
// members their defaults, so a new plain number without one can break the build here.
TEST(ConfigurationRecords, FreshRecordsHaveZeroNumbersAndEmptyTexts) {
    const struct_product_data product;
    EXPECT_TRUE(product.id.empty() && product.alias.empty() && product.name.empty() && product.desc.empty() &&
                product.exhibition.empty());
    EXPECT_EQ(product.price, 0);
    EXPECT_EQ(product.type, 0);
    EXPECT_EQ(product.amount, 0);
    EXPECT_EQ(product.reserved, 0) << "the integer the package configuration does not fill reads as 0";

    const struct_product_config pack;
    EXPECT_EQ(pack.id, 0);
    EXPECT_EQ(pack.type, 0);
    EXPECT_EQ(pack.price, 0);
    EXPECT_TRUE(pack.name.empty() && pack.desc.empty() && pack.props.empty() && pack.status.empty());

    const struct_prop_product prop;
    // A bitwise OR is 0 only when each operand is 0, so one check covers all the numbers. Unlike a
    // sum, it cannot be fooled by a negative and a positive value that cancel out. A failure does
    // not say which field was set.
    EXPECT_EQ(prop.id | prop.logo | prop.price | prop.prop_count | prop.pay_type, 0);
    EXPECT_TRUE(prop.fund_desc.empty() && prop.prop_name.empty() && prop.fund_name.empty());

    const struct_guide_data guide;
    EXPECT_EQ(guide.id | guide.style, 0);
    EXPECT_TRUE(guide.name.empty() && guide.action.empty() && guide.show_condition.empty() &&
                guide.operation_condition.empty() && guide.describe.empty());

    const struct_friendsite_item variant;
    EXPECT_EQ(variant.kind, 0);
    EXPECT_TRUE(variant.name.empty() && variant.desc.empty() && variant.items.empty());

    const struct_node_data node;
    EXPECT_EQ(node.id, 0);
    // The mask is unsigned and is compared on its own with 0u, apart from the signed numbers.
    EXPECT_EQ(node.mask, 0u);
    EXPECT_TRUE(node.name.empty() && node.games.empty() && node.tasks.empty() && node.guides.empty() &&
                node.contestreward.empty() && node.contestgroup.empty() && node.petrule.empty());

    const struct_room_data room;
    EXPECT_EQ(room.id | room.roomid | room.online | room.port | room.gameid | room.mode | room.type |
                  room.limit | room.minscore | room.maxscore | room.mingold | room.maxgold | room.mincharm |
                  room.maxcharm | room.type2 | room.tablecount | room.chaircount | room.version,
              0);
    EXPECT_TRUE(room.name.empty() && room.address.empty() && room.rule.empty());

    const struct_site_data site;
    EXPECT_EQ(site.id | site.online | site.gameid | site.limit | site.mingold | site.maxgold | site.version |
                  site.mode | site.reserved | site.game_type,
              0);
    EXPECT_TRUE(site.name.empty() && site.rule.empty() && site.rooms.empty());

    const struct_status_describe status;
    // The one default in this test that is not zero or empty.
    EXPECT_TRUE(status.show) << "a timed right is shown unless the configuration says otherwise";
    EXPECT_EQ(status.id | status.prop_use, 0);
    EXPECT_EQ(status.mask, 0u);
    EXPECT_TRUE(status.name.empty() && status.desc.empty() && status.props.empty());
}

// Each source is changed after the copy was made; a copy that shared its map or list with the
// source would show the change.
TEST(ConfigurationRecords, CopiesOwnTheirNestedMapsAndLists) {
    struct_friendsite_item variant;
    variant.kind = 2;
    variant.name = "two";
    variant.items[7] = {7, 1, 4, 2, 30, "thirty ingots"};
    // Copy construction is tested here and assignment further down, since a type can define the
    // two separately.
    struct_friendsite_item copy(variant);
    // Two kinds of change are made: one inside an element that was already copied, and one that
    // adds a new key. The copy must keep count 30 and a single item.
    variant.items[7].count = 1;
    variant.items[8] = {};
    EXPECT_EQ(copy.items.size(), 1u);
    EXPECT_EQ(copy.items.at(7).count, 30);
    EXPECT_EQ(copy.items.at(7).desc, "thirty ingots");

    struct_node_data node;
    node.games = {2001, 2002};
    node.petrule = "x=1";
    struct_node_data assigned;
    // Assigned to a record that already exists, so this runs the assignment operator and not the
    // copy constructor.
    assigned = node;
    node.games.push_back(2003);
    EXPECT_EQ(assigned.games, (std::vector<int32_t>{2001, 2002}));
    EXPECT_EQ(assigned.petrule, "x=1");
}

}  // namespace
