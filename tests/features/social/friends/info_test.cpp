// The friend-room info popup: what it shows, the one task command of OK and
// the closing that enters nothing.
#include <cstdlib>

#include "engine/render_texture.h"
#include "features/social/UIFriendSiteInfoPanel.h"
#include "friends_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace friends_test {
namespace {

class Info : public FriendsTest {
protected:
    UIFriendSiteInfoPanel* open(const std::string& nickname, const std::string& name, int game, int room,
                                int number) {
        UIFriendSiteInfoPanel::ShowFriendSiteInfoPanel(nickname, name, "经典场", game, room, number);
        advance(0.2);
        return UIFriendSiteInfoPanel::Instance();
    }
};

TEST_F(Info, OkPostsOnceAndHidesEachOpeningReplacesTheRoom) {
    task_log tasks;
    UIFriendSiteInfoPanel* popup = open("甲", "好友斗地主", 102, 401, 123456);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_nickname()->getText(), "甲");
    EXPECT_EQ(popup->get_name()->getText(), "好友斗地主");
    ASSERT_TRUE(tap(popup->get_ok()));
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(tasks.texts, strings{"enter_friendsite:102|401|123456"});

    EXPECT_EQ(open("乙", "好友麻将", 101, 7, 654321), popup);
    EXPECT_EQ(popup->get_nickname()->getText(), "乙");
    EXPECT_EQ(popup->get_name()->getText(), "好友麻将");
    ASSERT_TRUE(tap(popup->get_ok()));
    advance(0.3);
    EXPECT_EQ(tasks.texts, (strings{"enter_friendsite:102|401|123456", "enter_friendsite:101|7|654321"}));
}

TEST_F(Info, ClosingPostsNothing) {
    task_log tasks;
    UIFriendSiteInfoPanel* popup = open("甲", "好友斗地主", 102, 401, 123456);
    ASSERT_TRUE(tap(popup->get_close()));
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(tasks.texts.empty());
    open("甲", "好友斗地主", 102, 401, 123456);
    engine::testing::pressBack();
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(tasks.texts.empty());
    EXPECT_EQ(popup->getDescription(), "UIFriendSiteInfoPanel");
    EXPECT_EQ(popup->get_ok()->getPosition(), engine::Vec2(0, -125));
}

// The pictures on the popup's panel whose file name ends with `name`.
std::vector<engine::ui::ImageView*> pictures_named(UIFriendSiteInfoPanel* popup, const std::string& name) {
    std::vector<engine::ui::ImageView*> out;
    for (engine::Node* child : popup->get_back()->getChildren()) {
        auto* picture = dynamic_cast<engine::ui::ImageView*>(child);
        const std::string file = picture != nullptr ? picture->getTextureFile() : std::string();
        if (file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0) {
            out.push_back(picture);
        }
    }
    return out;
}

// How many pixels of the screen inside the node's box change when the node is drawn.
int pixels_drawn_by(engine::Node* scene, engine::Node* node) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    auto draw = [&] {
        engine::RenderTexture* canvas =
            engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        canvas->beginWithClear(0.2f, 0.3f, 0.4f, 1.0f);
        canvas->visit(scene);
        canvas->end();
        return canvas;
    };
    node->setVisible(false);
    engine::RenderTexture* without = draw();
    node->setVisible(true);
    engine::RenderTexture* with = draw();
    const engine::Size own = node->getContentSize();
    const engine::Rect box = node->getNodeToWorldTransform().apply(engine::Rect(0, 0, own.width, own.height));
    int count = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
        for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
            const engine::Color4B a = with->getRenderer()->getPixel(x, y);
            const engine::Color4B b = without->getRenderer()->getPixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++count;
        }
    }
    return count;
}

TEST_F(Info, TheFramesLeaveTheirCaptionsWhole) {
    UIFriendSiteInfoPanel* popup = open("玩家10001", "好友斗地主", 102, 401, 123456);
    ASSERT_NE(popup, nullptr);
    advance(0.5);  // the opening animation has ended
    const std::vector<engine::ui::ImageView*> frames = pictures_named(popup, "info/img_back.png");
    ASSERT_EQ(frames.size(), 2u);
    for (const char* caption_file : {"info/label_nickname.png", "info/label_gamename.png"}) {
        SCOPED_TRACE(caption_file);
        const std::vector<engine::ui::ImageView*> captions = pictures_named(popup, caption_file);
        ASSERT_EQ(captions.size(), 1u);
        for (engine::ui::ImageView* frame : frames) frame->setVisible(false);
        const int alone = pixels_drawn_by(scene_, captions[0]);
        for (engine::ui::ImageView* frame : frames) frame->setVisible(true);
        const int shown = pixels_drawn_by(scene_, captions[0]);
        EXPECT_GT(alone, 100) << "the caption draws its words";
        EXPECT_EQ(shown, alone) << "a frame is drawn over the caption's words";
    }
}

}  // namespace
}  // namespace friends_test
