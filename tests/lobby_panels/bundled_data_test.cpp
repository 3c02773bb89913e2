// The bundled login server's sample configuration as the game page reads
// it: the nodes keyed by the sample groups with their masks and pet rules
// (GBK messages carried through the URL-encoded rule text), and the sites of
// game 101 with their rule values.
#include <fstream>

#include "config_zips.h"
#include "net/lobby_config_parsers.h"
#include "panels_fixture.h"
#include "scenes/lobby/lobby_mascot_panel.h"
#include "scenes/lobby/lobby_site_panel.h"

namespace panels_test {
namespace {

class BundledDataTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        devserver::ConfigZips zips;
        std::string error;
        ASSERT_TRUE(devserver::build_config_zips(std::string(HALL_SOURCE_DIR) + "/devserver/data/config", zips, error))
            << error;
        const char* const names[] = {"0.zip", "1.zip", "2.zip"};
        for (size_t i = 0; i < zips.size(); ++i) {
            std::ofstream((folder_ / names[i]).string(), std::ios::binary)
                .write(reinterpret_cast<const char*>(zips[i].data()), static_cast<std::streamsize>(zips[i].size()));
        }
        engine::FileUtils::getInstance()->purgeCachedEntries();
        // The build of the packaged "config.xml": app 107, channel 1, package 1.
        ASSERT_TRUE(get_share_global_data()->load_build_parameters(
            "<root><config name=\"gameid\" value=\"107\"/><config name=\"channelid\" value=\"1\"/>"
            "<config name=\"packageid\" value=\"1\"/><config name=\"keyword\" value=\"gamehall\"/>"
            "<config name=\"version\" value=\"120\"/></root>"));
        get_share_global_data()->set_local_module();
        get_share_global_data()->set_server_words(0, 32, 0x800, 0);
        ASSERT_TRUE(lobby_config::parse_common_data());
        ASSERT_TRUE(lobby_config::parse_package_data());
        ASSERT_TRUE(lobby_config::parse_gamelist_data());
    }
};

TEST_F(BundledDataTest, NodesOfTheSampleGroups) {
    struct row {
        int id;
        uint32_t mask;
        bool pet;
    };
    for (const row& r : std::vector<row>{{101, 0x1001F, true}, {102, 0x10019, false}, {104, 0x6, false},
                                         {106, 0x10011, true}}) {
        SCOPED_TRACE(r.id);
        struct_node_data node;
        ASSERT_TRUE(get_share_global_data()->get_node_data(node, r.id));
        EXPECT_EQ(node.mask, r.mask);
        EXPECT_EQ(!node.petrule.empty(), r.pet);
    }
}

TEST_F(BundledDataTest, ThePetRuleSpeaksChineseThroughItsGbkMessage) {
    // No task to claim and little gold: the top-up line and the shop.
    get_share_global_data()->set_self_gold(500);
    UIPetsPanel* panel = UIPetsPanel::create(101);
    ASSERT_NE(panel, nullptr);
    panel->enter();
    EXPECT_EQ(panel->get_bubble_text(), "金币不多了，去商城补充一些吧");
    EXPECT_EQ(panel->get_tap_command(), "open:1");
    EXPECT_EQ(panel->get_animation_list(), std::vector<int>{3});

    // A claimable task of a node label: the task line.
    struct_task_data task;
    task.task_id = 9;
    task.status = 2;
    task.label = 1;
    get_share_global_web_data()->task_list.push_back(task);
    get_share_game_observer()->send("MSG_WEB_TASK_DATA_UPDATA", nullptr);
    EXPECT_EQ(panel->get_bubble_text(), "任务奖励可以领取啦，点我去领！");
    EXPECT_EQ(panel->get_animation_list(), (std::vector<int>{2, 3}));
}

TEST_F(BundledDataTest, SitesOfGame101WithTheirRuleValues) {
    UISitePanel* panel = UISitePanel::create(101);
    ASSERT_NE(panel, nullptr);
    // Sites 100, 200, 300 and the friend site 400 (kind 5 sites are not
    // listed by the site look-up).
    ASSERT_EQ(panel->get_items().size(), 4u);
    const UISiteItem* limited = panel->get_items()[2];
    EXPECT_EQ(limited->get_site().id, 300);
    ASSERT_NE(limited->get_caption(), nullptr);
    EXPECT_EQ(limited->get_caption()->getText(), "底分300");
    EXPECT_EQ(limited->get_level_name()->getText(), "限额练习场");
    EXPECT_EQ(class_tools::get_rule_value(limited->get_site().rule, "topup", std::string("'30'")), "30");
    EXPECT_EQ(class_tools::get_rule_value(limited->get_site().rule, "min_grade", 0), 2);
    EXPECT_EQ(panel->get_items()[3]->site_command(), "create:101");
}

}  // namespace
}  // namespace panels_test
