// The common configuration ("1.json" of "0.zip"): every record set from one
// document, GBK display texts stored as UTF-8 while URL templates, hosts and
// discount-pack texts stay byte for byte, the id rules of props and timed
// rights, and what a second parse replaces.
#include "config_test_support.h"
#include "net/lobby_config_documents.h"
#include "net/lobby_config_parsers.h"

using config_test::config_fixture;
using config_test::gbk;
using config_test::quoted;

namespace {

// Builds the document piece by piece because it mixes encodings: texts passed through gbk() are
// GBK bytes, while the plain literals, such as the product name, stay UTF-8. The result is
// therefore not valid text in either encoding as a whole. quoted() escapes quotes and backslashes
// byte by byte, which matters since the second byte of a GBK character can equal a backslash.
// Repeated ids, absent members and ids of different ranges are put in on purpose for the checks
// below.
std::string full_document() {
    return std::string("{\n // comments are allowed\n") +
           " \"message_v40\": [{\"id\": 5, \"text\": " + quoted(gbk("旧的维护通知")) + "}, {\"id\": 6, \"text\": " +
           quoted(gbk("金币不足")) + "}],\n" +
           " \"message_v50\": [{\"id\": 5, \"text\": " + quoted(gbk("服务器维护中")) + "}],\n" +
           " \"game_version\": [{\"id\": 101, \"version\": 12, \"desc\": " + quoted(gbk("修复问题")) +
           ", \"script\": true, \"remove\": false, \"name\": " + quoted(gbk("斗地主")) + "}],\n" +
           " \"manualpayurl\": \"http://127.0.0.1/pay?u={USERID}\",\n" +
           " \"feedbackurl\": \"http://127.0.0.1/fb\",\n" +
           " \"private_shareurl\": \"http://127.0.0.1/ps\",\n" +
           " \"recharge\": \"http://127.0.0.1/rc\",\n" +
           " \"pushservices\": [{\"address\": \"127.0.0.1\", \"port\": 9004}, {\"address\": \"push2\", \"port\": 9005}],\n" +
           " \"sharedata\": [{\"id\": 107, \"title\": " + quoted(gbk("一起玩")) + ", \"message\": " +
           quoted(gbk("好友约局")) + ", \"username\": \"gh_1\", \"path\": \"pages/a\", \"kind\": 1}, {\"id\": 107}],\n" +
           " \"prop_data\": [{\"id\": 1020, \"type\": 2, \"name\": " + quoted(gbk("记牌器")) +
           ", \"use\": true, \"sale\": true}, {\"id\": 1031, \"use\": false}, {\"id\": 1012, \"use\": true, \"mask\": 4294967295}],\n" +
           " \"product\": [{\"id\": 1, \"type\": 1, \"price\": 6, \"name\": \"新手礼包\", \"desc\": \"raw\",\n" +
           "   \"props\": [{\"id\": 1, \"cnt\": 100}, {\"id\": 1, \"cnt\": 60000}], \"status\": [{\"id\": 101020, \"cnt\": 3600}]}],\n" +
           " \"prop_shop\": [{\"id\": 2, \"fund_desc\": " + quoted(gbk("立即到账")) + ", \"prop_name\": " +
           quoted(gbk("小喇叭")) + ", \"logo\": 1012, \"price\": 20, \"prop_count\": 5, \"fund_name\": " +
           quoted(gbk("20元宝")) + ", \"pay_type\": 2}],\n" +
           " \"http_address\": [{\"id\": 7, \"address\": \"a&quot;b&quot;\"}, {\"id\": 9, \"address\": \"old\"},"
           " {\"id\": 9, \"address\": \"http://127.0.0.1:8080/x?n={" + "NAME}\"}, {\"id\": 8, \"address\": " +
           quoted(gbk("http://127.0.0.1/金币")) + "}],\n" +
           " \"broken_guide\": [{\"grade\": 1, \"price\": 6, \"base_product\": 12, \"base_product_gold\": 60000, "
           "\"products\": [], \"fail_to_offer\": 1}, {\"grade\": 2, \"base_product\": 1030, \"products\": [1030, 1050]}],\n" +
           " \"status_data\": [{\"id\": 1007, \"name\": " + quoted(gbk("月卡特权")) +
           ", \"show\": true, \"props\": [4001, 4002]}, {\"id\": 100001}, {\"id\": 200001, \"mask\": 3, \"prop_use\": 2}],\n" +
           " \"noble_data\": [{\"id\": 2, \"minpay\": 100, \"name\": " + quoted(gbk("白银贵族")) +
           "}, {\"id\": 1, \"minpay\": 6, \"name\": " + quoted(gbk("青铜贵族")) + "}]\n}";
}

}  // namespace

TEST_F(config_fixture, CommonDocumentFillsEveryRecordSet) {
    // The archive goes into the test's fresh folder and the parser is then called without
    // arguments, so the archive name and the entry name are the whole link between the two.
    write_zip("0.zip", {{"1.json", full_document()}});
    ASSERT_TRUE(lobby_config::parse_common_data());

    // "message_v50" wins over "message_v40"; texts converted from GBK.
    EXPECT_EQ(g()->common_messages, (std::map<int32_t, std::string>{{5, "服务器维护中"}, {6, "金币不足"}}));
    // The count is checked before indexing, because indexing a map with an absent key would insert
    // an empty record and the checks would then run on that.
    ASSERT_EQ(g()->game_versions.count(101), 1u);
    const struct_version_data& v = g()->game_versions[101];
    EXPECT_EQ(v.version, 12);
    EXPECT_EQ(v.desc, "修复问题");
    EXPECT_EQ(v.name, "斗地主");
    EXPECT_TRUE(v.script);
    EXPECT_FALSE(v.remove);

    // The placeholder {USERID} is stored as written; parsing does not fill it in.
    EXPECT_EQ(g()->manualpay_address, "http://127.0.0.1/pay?u={USERID}");
    EXPECT_EQ(g()->feedback_address, "http://127.0.0.1/fb");
    EXPECT_EQ(g()->share_private_address, "http://127.0.0.1/ps");
    EXPECT_EQ(g()->recharge_address, "http://127.0.0.1/rc");

    // ASSERT leaves the test when the size is wrong, which keeps the indexing below inside the
    // vector. The same guard stands before the other lists.
    ASSERT_EQ(g()->push_services.size(), 2u);
    EXPECT_EQ(g()->push_services[1].address, "push2");
    EXPECT_EQ(g()->push_services[1].port, 9005);

    // A repeated share id gives a second record.
    ASSERT_EQ(g()->share_list.size(), 2u);
    EXPECT_EQ(g()->share_list[0].title, "一起玩");
    EXPECT_EQ(g()->share_list[0].message, "好友约局");
    EXPECT_EQ(g()->share_list[0].path, "pages/a");
    // The second record was given only its id, so its texts are empty rather than copied from the
    // first record with the same id.
    EXPECT_EQ(g()->share_list[1].id, 107);
    EXPECT_TRUE(g()->share_list[1].title.empty());

    // Prop overrides: 1020 never usable, 1031 always; an absent sale is false.
    EXPECT_FALSE(g()->prop_describes[1020].use);
    // Only "use" is overridden by id: the file says true for 1020 and false for 1031, and both are
    // turned round. "sale" keeps the file's value.
    EXPECT_TRUE(g()->prop_describes[1020].sale);
    EXPECT_EQ(g()->prop_describes[1020].name, "记牌器");
    EXPECT_TRUE(g()->prop_describes[1031].use);
    EXPECT_FALSE(g()->prop_describes[1031].sale);
    EXPECT_EQ(g()->prop_describes[1031].mask, 0u);
    // The file holds 4294967295, which does not fit a signed 32-bit integer, so the mask has to be
    // read as unsigned.
    EXPECT_EQ(g()->prop_describes[1012].mask, 0xFFFFFFFFu);

    // Discount packs keep their texts as in the file; a repeated prop id keeps the last count.
    ASSERT_EQ(g()->product_configs.size(), 1u);
    EXPECT_EQ(g()->product_configs[0].name, "新手礼包");
    // The counts of a repeated id are not added up: 100 followed by 60000 gives 60000, not 60100.
    EXPECT_EQ(g()->product_configs[0].props, (std::map<int32_t, int32_t>{{1, 60000}}));
    // The status ids of a pack are stored unchanged, so 101020 stays 101020. The shift by 100000
    // checked further down applies to "status_data".
    EXPECT_EQ(g()->product_configs[0].status, (std::map<int32_t, int32_t>{{101020, 3600}}));

    ASSERT_EQ(g()->prop_products.size(), 1u);
    // Unlike the discount packs, the texts of this list are GBK in the file and must arrive as
    // UTF-8.
    EXPECT_EQ(g()->prop_products[0].fund_desc, "立即到账");
    EXPECT_EQ(g()->prop_products[0].prop_name, "小喇叭");
    EXPECT_EQ(g()->prop_products[0].fund_name, "20元宝");
    EXPECT_EQ(g()->prop_products[0].logo, 1012);

    // "&quot;" becomes a double quote; a later duplicate id replaces the earlier one.
    EXPECT_EQ(g()->url_map[7], "a\"b\"");
    // The address "old" came first under id 9. The placeholder {NAME} is still in the text, left
    // for whoever uses the template.
    EXPECT_EQ(g()->url_map[9], "http://127.0.0.1:8080/x?n={NAME}");
    // The expected value is the GBK byte sequence itself, so a reader of url_map gets the bytes of
    // the file and not UTF-8.
    EXPECT_EQ(g()->url_map[8], gbk("http://127.0.0.1/金币"));  // templates are never converted

    // Guides are keyed by their grade, here 1 and 2. base_product is a number in the file and a
    // text in the record, so 12 becomes "12".
    EXPECT_EQ(g()->broken_guides[1].base_product, "12");
    EXPECT_TRUE(g()->broken_guides[1].product.empty());
    EXPECT_EQ(g()->broken_guides[1].fail_to_offer, 1);
    // One product is picked from [1030, 1050] and the choice is not fixed, so either one passes.
    // For grade 1 the empty list leaves the product empty.
    const std::string pick = g()->broken_guides[2].product;
    EXPECT_TRUE(pick == "1030" || pick == "1050") << pick;

    // Right ids: prop ids shifted by 100000, ids above 199999 kept.
    ASSERT_EQ(g()->status_describes.size(), 3u);
    // 1007 is shifted to 101007. The next two records share an id: 100001 is shifted to 200001,
    // and 200001 lies above 199999 and stays. Both are kept as separate records, told apart here
    // by mask and prop_use.
    EXPECT_EQ(g()->status_describes[0].id, 101007);
    EXPECT_EQ(g()->status_describes[0].name, "月卡特权");
    EXPECT_TRUE(g()->status_describes[0].show);
    EXPECT_EQ(g()->status_describes[0].props, (std::vector<int32_t>{4001, 4002}));
    EXPECT_EQ(g()->status_describes[1].id, 200001);
    EXPECT_FALSE(g()->status_describes[1].show);  // absent "show" is false
    EXPECT_EQ(g()->status_describes[2].id, 200001);
    EXPECT_EQ(g()->status_describes[2].mask, 3u);
    EXPECT_EQ(g()->status_describes[2].prop_use, 2);

    // Nobles in file order.
    ASSERT_EQ(g()->noble_table.size(), 2u);
    // The record with id 2 and minpay 100 stands first because the file has it first; the table is
    // sorted neither by id nor by payment.
    EXPECT_EQ(g()->noble_table[0].id, 2);
    EXPECT_EQ(g()->noble_table[0].name, "白银贵族");
    EXPECT_EQ(g()->noble_table[1].minpay, 6);
}

TEST_F(config_fixture, SecondCommonParseReplacesEverySet) {
    write_zip("0.zip", {{"1.json", full_document()}});
    ASSERT_TRUE(lobby_config::parse_common_data());
    // Proves that the first parse filled the set, so that the empty sets below are the work of the
    // second parse.
    ASSERT_FALSE(g()->manualpay_address.empty());

    // Only messages: every other set is emptied, the service texts too.
    write_zip("0.zip", {{"1.json", "{\"message_v40\": [{\"id\": 5, \"text\": \"A\"}],"
                                   " \"message_v50\": [{\"id\": 5, \"text\": \"B\"}]}"}});
    ASSERT_TRUE(lobby_config::parse_common_data());
    // Message 6 of the first document is gone as well, so the messages are replaced and not merged
    // across parses. Within one document "message_v50" still wins for id 5.
    EXPECT_EQ(g()->common_messages, (std::map<int32_t, std::string>{{5, "B"}}));
    EXPECT_TRUE(g()->game_versions.empty());
    EXPECT_TRUE(g()->manualpay_address.empty());
    EXPECT_TRUE(g()->recharge_address.empty());
    EXPECT_TRUE(g()->push_services.empty());
    EXPECT_TRUE(g()->share_list.empty());
    EXPECT_TRUE(g()->prop_describes.empty());
    EXPECT_TRUE(g()->product_configs.empty());
    EXPECT_TRUE(g()->prop_products.empty());
    EXPECT_TRUE(g()->url_map.empty());
    EXPECT_TRUE(g()->broken_guides.empty());
    EXPECT_TRUE(g()->status_describes.empty());
    EXPECT_TRUE(g()->noble_table.empty());
}

TEST_F(config_fixture, MissingArchiveOrEntryChangesNothing) {
    write_zip("0.zip", {{"1.json", full_document()}});
    ASSERT_TRUE(lobby_config::parse_common_data());
    // These are copies, not references, so they keep the state after the good parse for comparison
    // after the three failures.
    const auto urls = g()->url_map;
    const auto messages = g()->common_messages;

    // The first failure is an archive that can be read but lacks the entry "1.json".
    write_zip("0.zip", {{"2.json", "{}"}});
    EXPECT_FALSE(lobby_config::parse_common_data());
    // The file is removed without write_file, which would have purged the cached lookups, so the
    // purge has to follow by hand. Without it the engine could still answer from its cache.
    std::remove((folder() + "0.zip").c_str());
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_FALSE(lobby_config::parse_common_data());
    // The text starts with the signature of a zip entry but has no archive behind it, so a check
    // of the first bytes alone would not be enough to reject it. The space after \x04 also ends
    // the hex escape.
    write_file("0.zip", "PK\x03\x04 not really a zip");
    EXPECT_FALSE(lobby_config::parse_common_data());

    EXPECT_EQ(g()->url_map, urls);
    EXPECT_EQ(g()->common_messages, messages);
    EXPECT_EQ(g()->manualpay_address, "http://127.0.0.1/pay?u={USERID}");
}
