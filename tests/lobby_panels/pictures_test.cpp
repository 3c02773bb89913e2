// Pictures of the game page as the lobby lays it out, saved under
// build/lobby_panels/: a node with its variants (view 2) and a node with a
// site list (view 3), on the bundled pictures of package 7000.
#include "panels_fixture.h"
#include "scenes/lobby/lobby_node_panel.h"
#include "scenes/lobby/lobby_rule_panel.h"
#include "scenes/lobby/lobby_site_panel.h"

namespace panels_test {
namespace {

class PicturesTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        add_group(101, {101}, 1);
        add_group(102, {102, 103}, 2);
        add_room(101, 101, 1, "caption=\"底分100\"");
        add_room(101, 201, 1, "caption=\"底分5000\"");
        add_room(101, 301, 1, "caption=\"底分300\"\ncaption_ex=\"限额练习场\"");
        add_room(101, 401, 4, "");
        for (int id : {101, 102}) {
            struct_node_data node;
            node.id = id;
            node.mask = 0x1001F;
            node.petrule = "result = [[{\"message\":\"hello\",\"armature\":[1]}]]";
            get_share_global_data()->node_list.push_back(node);
        }
        get_share_global_data()->set_server_words(0, 0x10100, 0x800, 0);
    }

    // Lays the node page out as the lobby's view switch does.
    UINodePanel* node_page(int id) {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        UINodePanel* node = UINodePanel::create(id);
        node->setAnchorPoint(engine::Vec2(0, 0));
        node->setSize(engine::Size(visible.width / 2, 402));
        place(node, 0, 100);
        node->enter();
        return node;
    }

    void save(const std::string& name) {
        engine::testing::advance(1.0);
        const std::string path = (picture_folder() / name).string();
        ASSERT_TRUE(engine::Renderer::captureScene(path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
};

TEST_F(PicturesTest, ANodeWithItsVariants) {
    node_page(102);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    UIRulePanel* rules = UIRulePanel::create(102);
    rules->setAnchorPoint(engine::Vec2(0, 0));
    place(rules, visible.width - 455, 133);
    ASSERT_EQ(rules->get_items().size(), 2u);
    save("node_with_variants_1280x720.png");
}

TEST_F(PicturesTest, ANodeWithASiteList) {
    node_page(101);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    UISitePanel* sites = UISitePanel::create(101);
    sites->setAnchorPoint(engine::Vec2(0, 0));
    place(sites, visible.width - 390, 98);
    ASSERT_EQ(sites->get_items().size(), 4u);
    save("node_with_sites_1280x720.png");
}

}  // namespace
}  // namespace panels_test
