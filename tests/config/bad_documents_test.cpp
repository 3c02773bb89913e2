// Documents that are not what the parsers expect: a text that is not JSON,
// or whose root is not an object, keeps every previous record set of all
// three parsers; members of the wrong JSON type read like absent ones and
// never stop the parse.
#include "config_test_support.h"
#include "kit/log_capture.h"
#include "net/lobby_config_documents.h"
#include "net/lobby_config_parsers.h"

using config_test::config_fixture;

namespace {

// Each of the three good documents fills the record sets that snapshot compares, so a parser that
// emptied one of them on bad input would be noticed.
const char* const kGoodCommon =
    "{\"message_v40\": [{\"id\": 1, \"text\": \"m\"}], \"http_address\": [{\"id\": 38, \"address\": \"http://a\"}],"
    " \"manualpayurl\": \"http://pay\", \"noble_data\": [{\"id\": 1, \"minpay\": 6, \"name\": \"n\"}]}";
const char* const kGoodPackage =
    "{\"game\": [{\"id\": 1, \"list\": [10]}], \"gamehall\": {\"1\": {\"updateurl\": \"http://u\","
    " \"products\": [{\"id\": \"g\", \"price\": 6, \"gold\": 60000}]}}}";
const char* const kGoodGamelist =
    "{\"game\": [{\"id\": 10}], \"room\": [{\"id\": 1, \"roomid\": 101, \"gameid\": 10}], \"route\": [\"r\"],"
    " \"node_list\": [{\"id\": 1}], \"guide_list\": [{\"id\": 1}]}";

// The records the three parsers fill, taken at one moment. Short maps, lists and texts are kept
// whole, the larger tables by their number of records.
struct snapshot {
    std::map<int32_t, std::string> messages;
    std::map<int32_t, std::string> urls;
    std::string manualpay;
    size_t nobles;
    size_t game_items;
    std::string update_address;
    size_t products;
    size_t games;
    size_t rooms;
    std::vector<std::string> routes;
    size_t nodes;
    size_t guides;

    static snapshot take() {
        class_global_data* g = get_share_global_data();
        // The values are assigned by position, so they must stand in the order of the fields. Many
        // neighbours are of type size_t, and two swapped ones would still compile.
        return snapshot{g->common_messages, g->url_map,         g->manualpay_address, g->noble_table.size(),
                        g->game_items.size(), g->update_address, g->products.size(), g->game_list.size(),
                        g->room_list.size(), g->route_list,      g->node_list.size(), g->guide_list.size()};
    }
    bool operator==(const snapshot& o) const {
        // A new field has to be added here as well as in take, or its changes go unnoticed.
        return messages == o.messages && urls == o.urls && manualpay == o.manualpay && nobles == o.nobles &&
               game_items == o.game_items && update_address == o.update_address && products == o.products &&
               games == o.games && rooms == o.rooms && routes == o.routes && nodes == o.nodes && guides == o.guides;
    }
};

}  // namespace

TEST_F(config_fixture, DocumentsThatAreNotObjectsKeepThePreviousRecords) {
    ASSERT_TRUE(lobby_config::apply_common_document(kGoodCommon));
    ASSERT_TRUE(lobby_config::apply_package_document(kGoodPackage));
    ASSERT_TRUE(lobby_config::apply_gamelist_document(kGoodGamelist));
    // Taken after all three good documents, since each bad text is given to all three parsers.
    const snapshot before = snapshot::take();
    // Makes sure that there is something to lose; comparing empty sets would prove nothing.
    ASSERT_EQ(before.rooms, 1u);
    ASSERT_EQ(before.products, 1u);

    // Root values of the wrong kind are valid JSON and still refused. The 100000 brackets would
    // exhaust the stack of a parser that recurses without a limit. The last text holds a zero
    // byte, so its length is given explicitly; otherwise it would end there.
    const std::string bad_documents[] = {
        "",
        "   ",
        "not json",
        "{\"message_v40\": [",  // cut short
        "[{\"message_v40\": []}]",
        "\"a string\"",
        "42",
        "null",
        "true",
        std::string(100000, '['),  // nesting far deeper than any document
        std::string("\x1bLJ\x02\x00", 5),
    };
    for (const std::string& text : bad_documents) {
        // Shortened, because one of the texts is 100000 characters long.
        SCOPED_TRACE(text.substr(0, 40));
        // A new capture for each text, so the count below covers just the three refusals of this
        // round.
        testkit::log_capture log;
        EXPECT_FALSE(lobby_config::apply_common_document(text));
        EXPECT_FALSE(lobby_config::apply_package_document(text));
        EXPECT_FALSE(lobby_config::apply_gamelist_document(text));
        EXPECT_TRUE(snapshot::take() == before);
        // Each refusal says why in one line.
        ASSERT_EQ(log.lines().size(), 3u) << log.joined();
        for (const std::string& line : log.lines()) {
            EXPECT_NE(line.find("configuration document not read: "), std::string::npos) << line;
        }
    }

    // The same through the archives.
    write_zip("0.zip", {{"1.json", "[1, 2]"}});
    write_zip("1.zip", {{"107.json", "nope"}});
    write_zip("2.zip", {{"gamelist.json", ""}});
    testkit::log_capture log;
    EXPECT_FALSE(lobby_config::parse_common_data());
    EXPECT_FALSE(lobby_config::parse_package_data());
    EXPECT_FALSE(lobby_config::parse_gamelist_data());
    // An empty entry is reported like one that is not in the archive.
    EXPECT_TRUE(log.contains("no entry gamelist.json")) << log.joined();
    EXPECT_TRUE(snapshot::take() == before);
}

TEST_F(config_fixture, MembersOfTheWrongTypeReadAsAbsent) {
    // Each document is an object, so it parses; what its members hold must
    // not throw or stop the parse, and each member reads as its default.
    const char* const common_documents[] = {
        "{\"message_v40\": {\"id\": 1}, \"message_v50\": \"x\"}",
        "{\"message_v40\": [1, \"a\", null, [], {\"id\": \"5\", \"text\": 7}]}",
        "{\"game_version\": [{\"id\": [], \"version\": {}, \"script\": \"yes\", \"name\": 5}]}",
        "{\"manualpayurl\": 5, \"feedbackurl\": [], \"recharge\": {}}",
        "{\"pushservices\": [{\"address\": 1.5, \"port\": \"9004\"}]}",
        "{\"prop_data\": [{\"id\": 1e300, \"mask\": -1, \"sale\": \"true\", \"use\": {}}]}",
        "{\"product\": [{\"props\": {\"id\": 1}, \"status\": [[1, 2], {\"id\": \"x\", \"cnt\": null}]}]}",
        "{\"http_address\": [{\"id\": 9223372036854775807, \"address\": {\"a\": 1}}]}",
        "{\"broken_guide\": [{\"grade\": 1, \"products\": \"1006\"}, {\"grade\": 2, \"products\": [\"a\", {}]}]}",
        "{\"status_data\": [{\"id\": -5, \"props\": \"1,2\", \"mask\": \"3\", \"prop_use\": []}]}",
        "{\"noble_data\": 7}",
    };
    // Only the return value matters in this loop; the values that such members give are checked
    // with the documents after it.
    for (const char* doc : common_documents) {
        SCOPED_TRACE(doc);
        EXPECT_TRUE(lobby_config::apply_common_document(doc));
    }
    // A string id reads as 0, a number text as its digits; the packs' counts as 0.
    ASSERT_TRUE(lobby_config::apply_common_document(
        "{\"message_v40\": [{\"id\": \"5\", \"text\": 7}], \"http_address\": [{\"id\": 3.9, \"address\": 12}],"
        " \"broken_guide\": [{\"grade\": 2, \"products\": [\"a\", {}]}],"
        " \"status_data\": [{\"id\": -5, \"props\": \"1,2\"}], \"prop_data\": [{\"id\": 1e300, \"mask\": -1}]}"));
    // The text "5" is not converted to a number, so the message is filed under id 0, while the
    // number 7 becomes the text "7".
    EXPECT_EQ(g()->common_messages, (std::map<int32_t, std::string>{{0, "7"}}));
    // The fraction of 3.9 is cut off, which gives id 3, and the number 12 becomes the text "12".
    EXPECT_EQ(g()->url_map, (std::map<int32_t, std::string>{{3, "12"}}));
    EXPECT_TRUE(g()->broken_guides[2].product.empty());
    ASSERT_EQ(g()->status_describes.size(), 1u);
    // The negative id is kept and not replaced by a default: 99995 is 100000 - 5.
    EXPECT_EQ(g()->status_describes[0].id, 99995);
    // A text is not split at its commas where a list is expected; it gives no entries.
    EXPECT_TRUE(g()->status_describes[0].props.empty());
    // 1e300 is far beyond an integer's range and reads as 0, so the record is found under key 0.
    ASSERT_EQ(g()->prop_describes.count(0), 1u);
    // The mask is unsigned with 32 bits, so -1 turns into all bits set.
    EXPECT_EQ(g()->prop_describes[0].mask, 0xFFFFFFFFu);

    const char* const package_documents[] = {
        "{\"message_v50\": 1, \"game\": {\"id\": 1}}",
        "{\"game\": [{\"id\": 1, \"list\": \"10,20\"}], \"gamehall\": \"1_1\"}",
        "{\"gamehall\": {\"1_1\": [1, 2]}}",
        ("{\"gamehall\": {\"1_1\": {\"products\": {\"price\": 6}, \"monthly_card\": [{\"iid\": 4001, \"price\": \"30\"}],"
         " \"updateurl\": [], \"message\": [{\"id\": {}, \"text\": []}]}}}"),
    };
    for (const char* doc : package_documents) {
        SCOPED_TRACE(doc);
        EXPECT_TRUE(lobby_config::apply_package_document(doc));
    }
    // A number where "iid" expects a text gives its digits; a text price reads 0.
    ASSERT_EQ(g()->products.size(), 1u);
    EXPECT_EQ(g()->products[0].id, "4001");
    EXPECT_EQ(g()->products[0].price, 0);

    // Set by hand, so that this part does not depend on what the package documents above left
    // there. The documents below name the same game 10.
    g()->game_items = {struct_game_item{1, {10}}};
    const char* const gamelist_documents[] = {
        "{\"game\": \"10\", \"room\": {}, \"route\": \"127.0.0.1\", \"friend\": 5}",
        "{\"game\": [{\"id\": \"10\"}], \"room\": [{\"gameid\": 10.0, \"rule\": {}}]}",
        "{\"friend\": [{\"id\": 10, \"items\": [{\"kind\": \"1\", \"items\": [1, 2, {\"id\": []}]}]}]}",
        "{\"node_list\": [{\"games\": {\"0\": 1}, \"petrule\": 5, \"mask\": \"1\"}], \"guide_list\": [[]]}",
    };
    for (const char* doc : gamelist_documents) {
        SCOPED_TRACE(doc);
        EXPECT_TRUE(lobby_config::apply_gamelist_document(doc));
    }
    // The node itself is an object and stays a record, although "games", "petrule" and "mask" hold
    // the wrong types.
    EXPECT_EQ(g()->node_list.size(), 1u);
    EXPECT_TRUE(g()->guide_list.empty());  // an element that is not an object is no record
}
