// The user centre's rights and props pages over the bundled login server's
// sample data: demo1 logs in (configuration zips, then the account), and
// the pages show the sample rights ending 1, 23 and 49 hours after the
// server's start, the renewal part of a right with a held prop, a missing
// prop and a product, the month cards' renewal by the shop's month card,
// and the sample props in their order.
#include <string>
#include <vector>

#include "account/account_fixture.h"
#include "bundled_login.h"
#include "engine/texture.h"
#include "engine/ui/scale9_sprite.h"
#include "features/user/UIUserCenter.h"
#include "features/user/UIUserProp.h"
#include "features/user/UIUserRight.h"
#include "features/user/UIUserRightRenew.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;

constexpr char kAccount[] = "demo1";
constexpr char kPassword[] = "hall-demo-1";

class SamplePages : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        testkit::install_sample_packages(folder_, {"5000"});
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->status_describes.clear();
        // The fixture's closed port answers for every address beyond the
        // login server.
        std::string error;
        ASSERT_TRUE(login_.start(writable() + "config", init_host_.host(), error)) << error;
        ASSERT_TRUE(bundled_login::server::log_in(kAccount, kPassword, testkit::frames_until));
    }
    void TearDown() override {
        login_.stop();
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->status_describes.clear();
        g()->set_server_words(0, 0, 0, 0);
        AccountTest::TearDown();
    }

    template <typename Page>
    Page* open_tab(int tab) {
        UIUserCenter::ShowUserCenter();
        UIUserCenter* centre = UIUserCenter::Instance();
        if (centre == nullptr) return nullptr;
        centre->SwitchItem(tab, 0);
        advance(0.3);
        return dynamic_cast<Page*>(centre->get_page(tab));
    }
    template <typename Cell>
    static std::vector<int> tags(const std::vector<Cell*>& cells) {
        std::vector<int> out;
        for (Cell* cell : cells) out.push_back(cell->getTag());
        return out;
    }
    static std::string normal_file(engine::ui::Button* button) {
        engine::Texture2D* texture = button->getNormalRenderer()->getTexture();
        return texture != nullptr ? texture->getPath() : std::string();
    }
    static bool ends_with(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    bundled_login::server login_;
};

TEST_F(SamplePages, RightsOfDemo1EndingIn1And23And49Hours) {
    ASSERT_TRUE(g()->have_module(UIUserRight::kModuleShop));
    UIUserRight* page = open_tab<UIUserRight>(UIUserCenter::kRightsTab);
    ASSERT_NE(page, nullptr);
    // The month cards first, then the samples; the hidden right (101074)
    // and the rights without a description are not listed.
    EXPECT_EQ(tags(page->get_cells()), (std::vector<int>{101007, 101009, 101071, 101072, 101073}));
    const char* const cells[] = {"剩20小时", "剩3天", "剩2天", "剩23小时", "小于1小时"};
    for (size_t i = 0; i < page->get_cells().size() && i < 5; ++i) {
        EXPECT_EQ(page->get_cells()[i]->get_time()->getString(), cells[i]) << i;
    }

    struct detail_case {
        int right;
        const char* name;
        const char* time;
        bool renew;
        const char* count;  // "": hidden
    };
    const detail_case cases[] = {
        {101071, "双倍积分", "剩2天1小时", true, "当前剩余3个"},  // 1500 held, 1300 missing, product 3031
        {101072, "破产补助", "剩23小时", false, ""},               // no renewal
        {101073, "贵宾表情", "小于1小时", true, ""},               // its prop missing, the shop on
    };
    for (const detail_case& c : cases) {
        SCOPED_TRACE(c.right);
        page->switch_item(c.right);
        EXPECT_EQ(page->get_selected(), c.right);
        EXPECT_EQ(page->get_name()->getString(), c.name);
        EXPECT_EQ(page->get_time()->getString(), c.time);
        EXPECT_EQ(page->get_renew()->isVisible(), c.renew);
        EXPECT_EQ(page->get_count()->isVisible(), *c.count != '\0');
        if (*c.count != '\0') {
            EXPECT_EQ(page->get_count()->getString(), c.count);
        }
    }
    page->switch_item(101071);
    advance(0.1);
    save_shot("UIUserRight_sample");

    // The renewal of 101071: the held prop, then the missing prop and the
    // product (the shop is on).
    shown_views::clear();
    ASSERT_TRUE(tap(page->get_renew()));
    advance(0.5);
    EXPECT_TRUE(shown_views::was_shown("UIUserRightRenew"));
    UIUserRightRenew* renew = UIUserRightRenew::Instance();
    ASSERT_NE(renew, nullptr);
    ASSERT_EQ(renew->get_rows().size(), 3u);
    const struct {
        int id;
        const char* name;
        bool badge;
        const char* count;
        const char* button;
    } rows[] = {
        {1500, "双倍积分卡", true, "x3", "btn_use.png"},
        {1300, "实物券", true, "x0", "btn_buy.png"},
        {3031, "金币礼包", false, "", "btn_buy.png"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].id);
        UIRenewItem* row = renew->get_rows()[i];
        EXPECT_EQ(row->get_item_id(), rows[i].id);
        EXPECT_EQ(row->get_name()->getString(), rows[i].name);
        EXPECT_EQ(row->get_badge()->isVisible(), rows[i].badge);
        if (rows[i].badge) {
            EXPECT_EQ(row->get_count()->getString(), rows[i].count);
        }
        EXPECT_TRUE(ends_with(normal_file(row->get_button()), rows[i].button)) << normal_file(row->get_button());
    }
    save_shot("UIUserRightRenew_sample");

    // Each month-card right renews with its own card of the shop: one row
    // with its name and the buy picture, no empty row.
    struct card {
        int right;
        int product;
        const char* name;
    };
    for (const card& c : {card{101007, 3042, "月卡"}, card{101009, 3043, "季卡"}}) {
        SCOPED_TRACE(c.right);
        UIUserRightRenew::ShowUserRightRenew(c.right);
        advance(0.5);
        ASSERT_EQ(renew->get_rows().size(), 1u);
        UIRenewItem* row = renew->get_rows()[0];
        EXPECT_EQ(row->get_item_id(), c.product);
        EXPECT_EQ(row->get_name()->getString(), c.name);
        EXPECT_FALSE(row->get_badge()->isVisible());
        EXPECT_TRUE(ends_with(normal_file(row->get_button()), "btn_buy.png")) << normal_file(row->get_button());
    }
}

TEST_F(SamplePages, PropsOfDemo1InTheirOrder) {
    UIUserProp* page = open_tab<UIUserProp>(UIUserCenter::kPropsTab);
    ASSERT_NE(page, nullptr);
    // The exchange props first, then the group prop with its use flag, then
    // the tickets; 1001 lies below the listed ids. Every listed prop has its
    // name.
    EXPECT_EQ(tags(page->get_cells()), (std::vector<int>{1201, 1500, 200001, 1002, 1061}));
    const struct {
        const char* name;
        const char* count;
    } cells[] = {{"话费券", "x2"}, {"双倍积分卡", "x3"}, {"新手保护", "x1"}, {"奖券", "x60"}, {"特惠券", "x8"}};
    for (size_t i = 0; i < page->get_cells().size() && i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page->get_cells()[i]->get_name()->getString(), cells[i].name);
        EXPECT_EQ(page->get_cells()[i]->get_count()->getString(), cells[i].count);
    }

    struct detail_case {
        int prop;
        const char* title;
        const char* button;  // "": hidden
    };
    const detail_case cases[] = {
        {1201, "话费券", "btn_exchange.png"},
        {1500, "双倍积分卡", "btn_use.png"},
        {200001, "新手保护", "btn_use.png"},
        {1002, "奖券", ""},
    };
    for (const detail_case& c : cases) {
        SCOPED_TRACE(c.prop);
        page->switch_item(c.prop);
        EXPECT_EQ(page->get_title()->getString(), c.title);
        EXPECT_EQ(page->get_use()->isVisible(), *c.button != '\0');
        if (*c.button != '\0') {
            EXPECT_TRUE(ends_with(normal_file(page->get_use()), c.button)) << normal_file(page->get_use());
        }
    }
    page->switch_item(1201);
    advance(0.1);
    save_shot("UIUserProp_sample");
}

}  // namespace
}  // namespace user_centre_test
