// The product records as the package configuration fills them: ids by
// array, amounts, first-match look-ups of twin ids, a section without
// arrays, and a document without the build's section.
#include <gtest/gtest.h>

#include "config/config_test_support.h"
#include "net/lobby_config_documents.h"

namespace {

class ProductRecords : public config_test::config_fixture {
protected:
    // A package document whose build section (area 1, channel 1) holds body.
    static std::string section(const std::string& body) { return "{\"gamehall\": {\"1_1\": {" + body + "}}}"; }
};

TEST_F(ProductRecords, IdsAmountsAndKindsByArray) {
    ASSERT_TRUE(lobby_config::apply_package_document(section(
        "\"products\": [{\"id\": \"g6\", \"desc\": \"\", \"price\": 6, \"gold\": 60000},"
        "               {\"id\": \"g6b\", \"price\": 6, \"gold\": 70000}],"
        "\"monthly_card\": [{\"id\": \"m1\", \"iid\": 3041, \"price\": 6},"
        "                   {\"id\": \"m2\", \"iid\": \"3042\", \"price\": 30, \"totalgold\": 150000}],"
        "\"first_produces\": [{\"id\": \"f6\", \"price\": 6, \"gold\": 5}]")));
    struct expected {
        const char* id;
        const char* alias;
        int type, price, amount;
    };
    const expected rows[] = {
        {"1006", "g6", 1, 6, 60000}, {"1006", "g6b", 1, 6, 70000}, {"3041", "m1", 4, 6, 0},
        {"3042", "m2", 4, 30, 150000}, {"3006", "f6", 3, 6, 0},
    };
    ASSERT_EQ(g()->products.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const struct_product_data& p = g()->products[i];
        EXPECT_EQ(p.id, rows[i].id);
        EXPECT_EQ(p.alias, rows[i].alias);
        EXPECT_EQ(p.type, rows[i].type);
        EXPECT_EQ(p.price, rows[i].price);
        EXPECT_EQ(p.amount, rows[i].amount);
        EXPECT_EQ(p.reserved, 0);
    }
    EXPECT_TRUE(g()->products[0].desc.empty());
    // Twin ids: the look-up finds the first.
    struct_product_data found;
    ASSERT_TRUE(g()->get_product_data_by_id(found, "1006"));
    EXPECT_EQ(found.alias, "g6");
}

TEST_F(ProductRecords, ASectionWithoutArraysEmptiesTheListAndNoSectionKeepsIt) {
    ASSERT_TRUE(lobby_config::apply_package_document(section("\"products\": [{\"id\": \"g6\", \"price\": 6}]")));
    ASSERT_EQ(g()->products.size(), 1u);
    ASSERT_TRUE(lobby_config::apply_package_document("{\"gamehall\": {\"9_9\": {\"products\": []}}}"));
    EXPECT_EQ(g()->products.size(), 1u);
    ASSERT_TRUE(lobby_config::apply_package_document(section("\"updateurl\": \"http://127.0.0.1/u\"")));
    EXPECT_TRUE(g()->products.empty());
}

}  // namespace
