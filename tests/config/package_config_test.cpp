// The package configuration ("{KINDID}.json" of "1.zip"): the entry of the
// app's kind id, the section choice by area, channel and package, products
// of the five lists, and what a parse without a matching section keeps.
#include "config_test_support.h"
#include "net/lobby_config_documents.h"
#include "net/lobby_config_parsers.h"

using config_test::config_fixture;
using config_test::gbk;
using config_test::quoted;

namespace {

// A keyword holder with the sections 1_3_7, 1_3 and 1, each naming itself
// in its update address.
std::string sectioned_document(const std::vector<std::string>& sections) {
    // Collects the members of the holder, with a comma before every one but the first. For "1_3"
    // it adds a section whose update address ends in "/1_3", so the stored address tells which
    // section was chosen. The root group {10} is there to be checked separately.
    std::string holder;
    for (const std::string& name : sections) {
        if (!holder.empty()) holder += ",";
        holder += "\"" + name + "\": {\"updateurl\": \"http://127.0.0.1/" + name + "\"}";
    }
    return "{\"game\": [{\"id\": 1, \"list\": [10]}], \"hall\": {" + holder + "}}";
}

}  // namespace

TEST_F(config_fixture, SectionIsChosenByPackageChannelAndArea) {
    struct choice {
        int channel;
        int package;
        std::vector<std::string> sections;
        std::string chosen;  // empty: none matches
    };
    // Names are tried from the most specific to the least: area_channel_package, area_channel,
    // area. The area is 1 throughout, so channel 4 with package 7 looks for 1_4_7, then 1_4, and
    // ends at 1. The last case offers sections of area 2 only, and none of them matches.
    const choice cases[] = {
        {3, 0, {"1_3_7", "1_3", "1"}, "1_3"},  // package 0 never uses the three-part name
        {3, 7, {"1_3_7", "1_3", "1"}, "1_3_7"},
        {3, 8, {"1_3_7", "1_3", "1"}, "1_3"},
        {4, 7, {"1_3_7", "1_3", "1"}, "1"},     // the area's section serves every channel
        {9, 2, {"1"}, "1"},
        {3, 7, {"2_3_7", "2_3", "2"}, ""},
    };
    for (const choice& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + " package " + std::to_string(c.package));
        // The keyword "hall" is the name of the member that holds the sections in the document,
        // and it replaces the "gamehall" that SetUp loaded. It must be set before the parse.
        set_build(107, c.channel, c.package, "hall");
        // A marker that no document contains. It tells an address left alone from one that was
        // emptied, and it has to be set anew because the previous case overwrote it.
        g()->update_address = "previous";
        write_zip("1.zip", {{"107.json", sectioned_document(c.sections)}});
        ASSERT_TRUE(lobby_config::parse_package_data());
        EXPECT_EQ(g()->update_address, c.chosen.empty() ? "previous" : "http://127.0.0.1/" + c.chosen);
        // The root's groups apply whether or not a section matched.
        ASSERT_EQ(g()->game_items.size(), 1u);
        EXPECT_EQ(g()->game_items[0].list, (std::vector<int32_t>{10}));
    }
}

TEST_F(config_fixture, EntryIsTheAppsKindId) {
    // With app id 5 the entry looked for is "5.json". An archive that holds only "107.json" makes
    // the parse fail, and the address and the groups stay as SetUp left them.
    set_build(5, 1, 0, "hall");
    write_zip("1.zip", {{"107.json", sectioned_document({"1"})}});
    EXPECT_FALSE(lobby_config::parse_package_data());
    EXPECT_TRUE(g()->update_address.empty());
    EXPECT_TRUE(g()->game_items.empty());

    // Both entries are present now. The address ending in "/1" can only come from "5.json", as
    // "107.json" has just the section 1_3.
    write_zip("1.zip", {{"107.json", sectioned_document({"1_3"})}, {"5.json", sectioned_document({"1"})}});
    EXPECT_TRUE(lobby_config::parse_package_data());
    EXPECT_EQ(g()->update_address, "http://127.0.0.1/1");
}

TEST_F(config_fixture, SectionFillsProductsAddressesAndMessages) {
    // Channel 3 with package 0 leads to the section 1_3 of the document below.
    set_build(107, 3, 0, "hall");
    // Sets up one message the document does not mention and one it replaces, to show that the
    // package file merges into the common messages by id.
    g()->common_messages = {{1, "common one"}, {7, "old seven"}};
    const std::string doc =
        std::string("{\"message_v50\": [{\"id\": 7, \"text\": ") + quoted(gbk("奖励已发放")) + "}],\n" +
        "\"game\": [{\"id\": 1, \"list\": [10, 20]}],\n"
        "\"hall\": {\"1_3\": {\n"
        "  \"game\": [{\"id\": 9, \"list\": [30]}, {\"id\": 8, \"list\": [40, 50]}],\n"
        "  \"updateurl\": \"http://127.0.0.1/u\", \"updateurl_v60\": \"http://127.0.0.1/u60\",\n"
        "  \"shareurl\": \"http://127.0.0.1/s?k={KINDID}\", \"updatehint\": " + quoted(gbk("发现新版本")) + ",\n" +
        "  \"products\": [{\"id\": \"g6\", \"name\": " + quoted(gbk("六万金币")) + ", \"desc\": " +
        quoted(gbk("超值")) + ", \"price\": 6, \"gold\": 60000}],\n" +
        "  \"products_ingot\": [{\"id\": \"i6\", \"price\": 6, \"ingot\": 60}],\n"
        "  \"monthly_card\": [{\"id\": \"m30\", \"iid\": \"4001\", \"price\": 30, \"exhibition\": " +
        quoted(gbk("立得十万")) + "}],\n" +
        "  \"first_produces\": [{\"id\": \"f6\", \"price\": 6}],\n"
        "  \"products_package\": [{\"id\": \"p12\", \"iid\": \"5012\", \"price\": 12}],\n"
        "  \"message\": [{\"id\": 1, \"text\": " + quoted(gbk("欢迎")) + "}, {\"id\": 1, \"text\": " +
        quoted(gbk("欢迎来到大厅")) + "}]\n" +
        "}}}";
    write_zip("1.zip", {{"107.json", doc}});
    ASSERT_TRUE(lobby_config::parse_package_data());

    // Added to the common messages without emptying them.
    EXPECT_EQ(g()->common_messages, (std::map<int32_t, std::string>{{1, "common one"}, {7, "奖励已发放"}}));
    // The section's groups replace the root's.
    ASSERT_EQ(g()->game_items.size(), 2u);
    // The section's groups keep their file order, 9 before 8, and the root's group 1 is gone
    // rather than joined to them.
    EXPECT_EQ(g()->game_items[0].id, 9);
    EXPECT_EQ(g()->game_items[1].list, (std::vector<int32_t>{40, 50}));

    EXPECT_EQ(g()->update_address, "http://127.0.0.1/u");
    // Both addresses are stored, and the getter prefers the one from "updateurl_v60" when it is
    // present.
    EXPECT_EQ(g()->get_update_address(), "http://127.0.0.1/u60");
    EXPECT_EQ(g()->share_address, "http://127.0.0.1/s?k={KINDID}");
    EXPECT_EQ(g()->update_hint, "发现新版本");

    struct expected_product {
        const char* id;
        const char* alias;
        int32_t type;
        int32_t price;
        int32_t amount;
        const char* exhibition;
    };
    // The products of the five lists are appended in a fixed order: gold, ingot, monthly card,
    // first purchase, package. The "id" of the file becomes the alias. The id is the "iid" where
    // one is given, as for 4001 and 5012; otherwise it fits type times 1000 plus price, so "g6"
    // with type 1 and price 6 gives 1006. The amount is the gold or ingot count, and 0 for the
    // other lists.
    const expected_product expected[] = {
        {"1006", "g6", 1, 6, 60000, ""}, {"2006", "i6", 2, 6, 60, ""},     {"4001", "m30", 4, 30, 0, "立得十万"},
        {"3006", "f6", 3, 6, 0, ""},     {"5012", "p12", 3, 12, 0, ""},
    };
    // The sizes must agree before the loop, since it indexes the products by the positions of the
    // expected list.
    ASSERT_EQ(g()->products.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const struct_product_data& p = g()->products[i];
        EXPECT_EQ(p.id, expected[i].id);
        EXPECT_EQ(p.alias, expected[i].alias);
        EXPECT_EQ(p.type, expected[i].type);
        EXPECT_EQ(p.price, expected[i].price);
        EXPECT_EQ(p.amount, expected[i].amount);
        EXPECT_EQ(p.exhibition, expected[i].exhibition);
    }
    EXPECT_EQ(g()->products[0].name, "六万金币");
    EXPECT_EQ(g()->products[0].desc, "超值");
    // The section's "message" list goes to a map of its own, so id 1 here does not touch "common
    // one" under id 1 of the common messages. Of the two texts for id 1 the later one is kept.
    EXPECT_EQ(g()->local_messages, (std::map<int32_t, std::string>{{1, "欢迎来到大厅"}}));

    // A later document whose section lacks the texts and lists empties them.
    write_zip("1.zip", {{"107.json", "{\"hall\": {\"1\": {}}}"}});
    // There is no 1_3 in this document, so the area's section "1" is chosen, and it is empty. A
    // section that matches but lacks a member clears the stored value, unlike the case with no
    // match in the next test. The root has no "game" either, which empties the groups.
    ASSERT_TRUE(lobby_config::parse_package_data());
    EXPECT_TRUE(g()->update_address.empty());
    EXPECT_TRUE(g()->update_hint.empty());
    EXPECT_TRUE(g()->products.empty());
    EXPECT_TRUE(g()->local_messages.empty());
    EXPECT_TRUE(g()->game_items.empty());
}

TEST_F(config_fixture, NoMatchingSectionKeepsTheSectionsSets) {
    set_build(107, 3, 0, "hall");
    write_zip("1.zip", {{"107.json", "{\"hall\": {\"1\": {\"updateurl\": \"u\", \"products\": [{\"price\": 6}],"
                                     " \"message\": [{\"id\": 1, \"text\": \"t\"}]}}}"}});
    ASSERT_TRUE(lobby_config::parse_package_data());
    // Confirms a filled starting state, so that the unchanged sizes below mean something. The
    // product was given only a price and still counts.
    ASSERT_EQ(g()->products.size(), 1u);

    // Three ways to end without a section: no holder at all, a holder with only area 2, and a
    // holder that is a list instead of an object. In each the parse succeeds and the values of the
    // last matched section stay.
    for (const char* doc : {"{\"game\": [{\"id\": 4, \"list\": [1]}]}",
                            "{\"game\": [{\"id\": 4, \"list\": [1]}], \"hall\": {\"2\": {}}}",
                            "{\"game\": [{\"id\": 4, \"list\": [1]}], \"hall\": [1, 2]}"}) {
        SCOPED_TRACE(doc);
        write_zip("1.zip", {{"107.json", doc}});
        ASSERT_TRUE(lobby_config::parse_package_data());
        EXPECT_EQ(g()->update_address, "u");
        EXPECT_EQ(g()->products.size(), 1u);
        EXPECT_EQ(g()->local_messages.size(), 1u);
        ASSERT_EQ(g()->game_items.size(), 1u);
        // Group 4 comes from the root, which is applied even though no section was found.
        EXPECT_EQ(g()->game_items[0].id, 4);
    }
}

TEST_F(config_fixture, SectionMembersOfTheWrongTypeReadAsAbsent) {
    // With package 7 all three names, 1_3_7, 1_3 and 1, are candidates, so the cases can show the
    // search moving on from one to the next.
    set_build(107, 3, 7, "hall");
    struct wrong_type {
        const char* holder;
        const char* update_address;  // "previous": no section was chosen
        std::vector<int32_t> first_group;
    };
    // In the first case 1_3_7 is a list and is passed over for 1_3. Later cases have a valid 1_3_7
    // and vary only its "game": an object or a text keeps the root's {10}, an empty list is still
    // a list and replaces it with nothing, and a filled list gives {30}.
    const wrong_type cases[] = {
        // A name that is not an object is no section: the next name is tried.
        {"\"1_3_7\": [1], \"1_3\": {\"updateurl\": \"u13\"}", "u13", {10}},
        {"\"1_3_7\": \"x\", \"1_3\": 5, \"1\": {\"updateurl\": \"u1\"}", "u1", {10}},
        {"\"1_3_7\": null, \"1_3\": [], \"1\": true", "previous", {10}},
        // A section "game" that is not a list keeps the root's groups.
        {"\"1_3_7\": {\"updateurl\": \"u\", \"game\": {\"id\": 2, \"list\": [30]}}", "u", {10}},
        {"\"1_3_7\": {\"updateurl\": \"u\", \"game\": \"30\"}", "u", {10}},
        {"\"1_3_7\": {\"updateurl\": \"u\", \"game\": []}", "u", {}},
        {"\"1_3_7\": {\"updateurl\": \"u\", \"game\": [{\"id\": 2, \"list\": [30]}]}", "u", {30}},
    };
    for (const wrong_type& c : cases) {
        SCOPED_TRACE(c.holder);
        g()->update_address = "previous";
        write_zip("1.zip", {{"107.json", std::string("{\"game\": [{\"id\": 1, \"list\": [10]}], \"hall\": {") +
                                             c.holder + "}}"}});
        ASSERT_TRUE(lobby_config::parse_package_data());
        EXPECT_EQ(g()->update_address, c.update_address);
        // An empty first_group stands for no groups at all, not for one group with an empty list,
        // so there is no element to index in that case.
        if (c.first_group.empty()) {
            EXPECT_TRUE(g()->game_items.empty());
        } else {
            ASSERT_FALSE(g()->game_items.empty());
            EXPECT_EQ(g()->game_items[0].list, c.first_group);
        }
    }
}
