// The bundled login server's sample configuration: the zips built from the
// readable documents carry GBK display texts and URL-encoded node and guide
// rules, and the three parsers read them back into the records the samples
// describe.
#include "config_test_support.h"
#include "core/web_api.h"
#include "net/lobby_config_documents.h"
#include "net/lobby_config_parsers.h"

using config_test::config_fixture;

namespace {

const std::string kSampleFolder = std::string(HALL_SOURCE_DIR) + "/devserver/data/config";

}  // namespace

TEST_F(config_fixture, SampleZipsParseIntoTheSampleRecords) {
    devserver::ConfigZips zips;
    std::string error;
    ASSERT_TRUE(devserver::build_config_zips(kSampleFolder, zips, error)) << error;
    const char* const names[] = {"0.zip", "1.zip", "2.zip"};
    for (size_t i = 0; i < zips.size(); ++i) {
        ASSERT_FALSE(zips[i].empty()) << names[i];
        write_file(names[i], std::string(zips[i].begin(), zips[i].end()));
    }
    // The build of the packaged "config.xml": app 107, channel 1, package 1.
    g()->set_server_words(0, 32, 0, 0);
    ASSERT_TRUE(lobby_config::parse_common_data());
    ASSERT_TRUE(lobby_config::parse_package_data());
    ASSERT_TRUE(lobby_config::parse_gamelist_data());

    EXPECT_EQ(g()->get_common_message(5), "服务器正在维护，预计三十分钟后恢复");
    EXPECT_EQ(g()->get_common_message(7), "奖励已发放，请在背包中查看");  // the package file's entry wins
    EXPECT_EQ(g()->game_versions[101].name, "斗地主");
    EXPECT_EQ(g()->url_map[web_api::kEvent], "http://127.0.0.1:8080/mobile/event.php?data={\"kindid\":{KINDID}}");
    EXPECT_EQ(g()->prop_describes[1020].name, "记牌器");
    EXPECT_FALSE(g()->prop_describes[1020].use);
    EXPECT_EQ(g()->product_configs[0].name, "新手礼包");
    ASSERT_FALSE(g()->noble_table.empty());
    EXPECT_EQ(g()->noble_table[0].name, "青铜贵族");

    // Section "1_1" (no "1_1_1"): its addresses, products and messages.
    EXPECT_EQ(g()->get_update_address(), "http://127.0.0.1:8081/update/v60");
    EXPECT_EQ(g()->update_hint, "发现新版本，更新后可体验新玩法");
    ASSERT_EQ(g()->products.size(), 32u);
    EXPECT_EQ(g()->products[0].id, "1006");
    EXPECT_EQ(g()->products[0].name, "六万金币");
    // The fortune draw's day's purchase ("pay:3087") is a product of the list.
    struct_product_data fortune;
    ASSERT_TRUE(g()->get_product_data_by_id(fortune, "3087"));
    EXPECT_EQ(fortune.alias, "oracle_1");
    EXPECT_EQ(fortune.price, 1);
    EXPECT_EQ(g()->get_local_message(1), "欢迎来到游戏大厅");

    // Game 105 is in no group: neither it nor its room is kept.
    // (The sample game 106 joins them once its row is in the list.)
    ASSERT_GE(g()->game_list.size(), 4u);
    EXPECT_EQ(g()->game_list[1].name, "四川麻将");
    for (const struct_game_data& game : g()->game_list) EXPECT_NE(game.id, 105);
    for (const struct_room_data& room : g()->room_list) EXPECT_NE(room.gameid, 105);
    EXPECT_EQ(g()->room_list[0].rule, "caption=\"底分100\"min_grade=0");
    EXPECT_EQ(g()->room_list[0].name, "新手场");
    EXPECT_EQ(class_tools::get_rule_value(g()->room_list[1].rule, "min_grade", 0), 1);
    EXPECT_EQ(g()->route_list, (std::vector<std::string>{"127.0.0.1"}));
    // Friend rooms in the order of all groups (feature bit 32): 106, 101,
    // 102, 104; the mahjong has three variants, one of five options.
    std::vector<int32_t> friend_ids;
    for (const struct_friendsite& site : g()->friendsite_list) friend_ids.push_back(site.id);
    ASSERT_EQ(friend_ids, (std::vector<int32_t>{106, 101, 102, 104}));
    const struct_friendsite& mahjong = g()->friendsite_list[2];
    EXPECT_EQ(mahjong.items.size(), 3u);
    EXPECT_EQ(mahjong.items.at(1).items.at(2).desc, "十六局，消耗十八元宝");
    EXPECT_EQ(mahjong.items.at(2).items.size(), 5u);
    EXPECT_EQ(mahjong.items.at(3).items.count(12), 1u);
    EXPECT_EQ(g()->node_list[0].petrule, "result = gold >= 0");
    EXPECT_EQ(g()->guide_list[0].show_condition, "result = gold < 10000");
    EXPECT_EQ(g()->guide_list[0].describe, "首次进入斗地主领取新手金币");
}

TEST(config_zips, DisplayTextsGoInGbkAndUrlsAsWritten) {
    std::string out, error;
    ASSERT_TRUE(devserver::common_document_for_zip(
        "{\"message_v40\": [{\"id\": 1, \"text\": \"金币\\\\\"}], \"http_address\": [{\"id\": 1, \"address\": \"http://h/金\"}],"
        " \"product\": [{\"name\": \"礼包\"}]}",
        out, error))
        << error;
    // GBK bytes of the message (with a backslash after them) are in the text
    // as they are; the URL and the discount pack's name keep their UTF-8.
    EXPECT_NE(out.find(class_tools::utf2gbk("金币") + "\\\\"), std::string::npos);
    EXPECT_NE(out.find("http://h/金"), std::string::npos);
    EXPECT_NE(out.find("礼包"), std::string::npos);

    ASSERT_TRUE(devserver::gamelist_document_for_zip(
        "{\"node_list\": [{\"petrule\": \"a = 1\"}], \"friend\": [{\"id\": 1}]}", out, error));
    EXPECT_NE(out.find("a+%3D+1"), std::string::npos);
    EXPECT_EQ(out.find("\"items\""), std::string::npos);  // nothing added

    // A text GBK cannot hold, and documents that are not objects, are refused with a reason.
    EXPECT_FALSE(devserver::package_document_for_zip(
        "{\"k\": {\"1\": {\"updatehint\": \"\xF0\x9F\x98\x80\"}}}", out, error));
    EXPECT_NE(error.find("GBK"), std::string::npos);
    EXPECT_FALSE(devserver::common_document_for_zip("[1]", out, error));
    EXPECT_FALSE(devserver::gamelist_document_for_zip("{", out, error));
}
