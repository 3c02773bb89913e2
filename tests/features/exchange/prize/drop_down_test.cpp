// The region drop-down list: where its entries go (6 and 7 entries), long
// names in a smaller font and cut on the button at whole characters, the
// "other" value, the province signs, an empty list, and the button tapped
// twice.
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "features/exchange/UIDropDownListBox.h"
#include "prize_fixture.h"
#include "ui/kit/UILabelEx.h"

namespace prize_test {
namespace {

class DropDown : public PrizeTest {
protected:
    void SetUp() override {
        PrizeTest::SetUp();
        list_ = UIDropDownListBox::create();
        ASSERT_NE(list_, nullptr);
        list_->setPosition(Vec2(480, 480));
        UIBaseView::main_root()->addChild(list_);
        for (const char* name : {"MSG_UPDATE_ADDRESS_DATA", "MSG_UPDATE_ADDRESS_DISPLAY"}) {
            get_share_game_observer()->insert_listener(&recorder_, &Recorder::on_message, name);
        }
        recorder_.names = &posted_;
    }
    void TearDown() override {
        for (const char* name : {"MSG_UPDATE_ADDRESS_DATA", "MSG_UPDATE_ADDRESS_DISPLAY"}) {
            get_share_game_observer()->delete_listener(&recorder_, name);
        }
        PrizeTest::TearDown();
    }
    struct Recorder : engine::Ref {
        std::vector<std::string>* names = nullptr;
        std::string last;
        void on_message(engine::Ref*) { names->push_back("message"); }
    };
    static std::vector<std::string> texts(size_t n) {
        std::vector<std::string> out;
        for (size_t i = 0; i < n; ++i) out.push_back("市" + std::to_string(i));
        return out;
    }
    UIDropDownListBox* list_ = nullptr;
    Recorder recorder_;
    std::vector<std::string> posted_;
};

TEST_F(DropDown, EntriesArePlacedFromTheTopUpToSixAndFromTheBottomBeyond) {
    const std::pair<size_t, std::vector<float>> cases[] = {
        {6, {200, 160, 120, 80, 40, 0}},
        {7, {260, 220, 180, 140, 100, 60, 20}},
        {1, {200}},
    };
    for (const auto& [n, ys] : cases) {
        SCOPED_TRACE(n);
        list_->set_menu_data(texts(n));
        ASSERT_EQ(list_->get_entries().size(), n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(list_->get_entries()[i]->getPosition(), Vec2(90, ys[i])) << i;
            EXPECT_EQ(list_->get_entries()[i]->get_text(), "市" + std::to_string(i));
        }
        EXPECT_FLOAT_EQ(list_->get_scroll_list()->getInnerContainer()->getContentSize().width, 196);
        EXPECT_FALSE(list_->get_drag_panel_display());
    }
    // A refill keeps the entries it no longer needs, hidden.
    list_->set_menu_data(texts(2));
    size_t shown = 0;
    for (engine::Node* child : list_->get_scroll_list()->getInnerContainer()->getChildren()) {
        shown += child->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 2u);
    EXPECT_EQ(list_->get_scroll_list()->getInnerContainer()->getChildren().size(), 7u);
}

TEST_F(DropDown, TheSevenEntryListIsFortyPerEntryHigh) {
    list_->set_menu_data(texts(7));
    EXPECT_FLOAT_EQ(list_->get_scroll_list()->getInnerContainerSize().height, 280);
}

TEST_F(DropDown, LongNamesShrinkInTheListAndAreCutOnTheButtonAtWholeCharacters) {
    const std::string long_name = "新疆维吾尔自治区伊犁哈萨克自治州";
    list_->set_menu_data(std::vector<std::string>{long_name, "北京"});
    UIDropDownListBoxItem* entry = list_->get_entries()[0];
    EXPECT_LT(entry->get_name_label()->getFontSize(), 22);
    EXPECT_LE(entry->get_name_label()->getContentSize().width, 140);
    EXPECT_EQ(entry->get_name_label()->getString(), long_name);  // never shortened
    EXPECT_EQ(list_->get_entries()[1]->get_name_label()->getFontSize(), 22);

    const std::string emoji = "\xF0\x9F\x8F\xA0";  // a four-byte character
    for (const std::string& text : {long_name, emoji + emoji + emoji + emoji + emoji + emoji + "路", std::string("北京")}) {
        SCOPED_TRACE(text);
        list_->set_lable_display(text);
        const std::string shown = list_->get_display_label()->getString();
        EXPECT_EQ(text.compare(0, shown.size(), shown), 0);
        const std::vector<std::string> chars = UILabelEx::split_characters(shown);
        engine::ui::Text* probe = engine::ui::Text::create("", "", 28);
        std::string shorter;
        for (size_t i = 0; i + 1 < chars.size(); ++i) shorter += chars[i];
        probe->setText(shorter);
        if (shown.size() < text.size()) {
            EXPECT_GT(list_->get_display_label()->getContentSize().width, 100);
            EXPECT_LE(probe->getContentSize().width, 100);  // one character fewer fits
        }
        EXPECT_EQ(UILabelEx::split_characters(text).size() >= chars.size(), true);
        EXPECT_EQ(list_->get_cur_label(), text);  // the value is the whole text
    }
    EXPECT_EQ(list_->get_display_label()->getString(), "北京");
}

TEST_F(DropDown, AnyTextHoldingOtherIsTheValueZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"其他市", "0"}, {"其他", "0"}, {"市其他区", "0"}, {"其它", "其它"}, {"广州市", "广州市"}};
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        list_->set_lable_display(std::string(text));
        EXPECT_EQ(list_->get_cur_label(), value);
    }
    list_->set_lable_display(UIDropDownListBox::kPromptCity);
    EXPECT_EQ(list_->get_cur_label(), "");
    EXPECT_EQ(list_->get_display_label()->getString(), "请选择市");
    list_->set_lable_display(9);  // another kind keeps the text
    EXPECT_EQ(list_->get_display_label()->getString(), "请选择市");
}

TEST_F(DropDown, ProvinceRecordsShowEachSignOnce) {
    std::vector<struct_address_data> provinces(4);
    const char* names[] = {"安徽", "澳门", "北京", "重庆"};
    const char* signs[] = {"A", "A", "B", "C"};
    for (size_t i = 0; i < 4; ++i) {
        provinces[i].name = names[i];
        provinces[i].sign = signs[i];
    }
    list_->set_menu_data(provinces);
    const bool marked[] = {true, false, true, true};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(list_->get_entries()[i]->get_text(), names[i]);
        EXPECT_EQ(list_->get_entries()[i]->get_sign_label()->isVisible(), marked[i]);
        if (marked[i]) {
            EXPECT_EQ(list_->get_entries()[i]->get_sign_label()->getString(), signs[i]);
        }
    }
}

TEST_F(DropDown, ChoosingByTextActsAsATapAndAnEmptyListRefuses) {
    EXPECT_FALSE(list_->set_item_with_string("北京"));
    EXPECT_EQ(list_->get_cur_label(), "");
    list_->set_menu_data(std::vector<std::string>{"北京", "上海"});
    EXPECT_FALSE(list_->set_item_with_string("广州"));
    EXPECT_TRUE(list_->set_item_with_string("上海"));
    EXPECT_EQ(list_->get_cur_label(), "上海");
    EXPECT_EQ(list_->get_chosen(), list_->get_entries()[1]);
    EXPECT_TRUE(list_->get_entries()[1]->get_highlight()->isVisible());
    advance(0.1);
    EXPECT_EQ(posted_.size(), 1u);  // "MSG_UPDATE_ADDRESS_DATA", queued
    list_->set_menu_data(std::vector<std::string>{"北京"});
    EXPECT_EQ(list_->get_cur_label(), "上海");  // a refill keeps the value
    EXPECT_EQ(list_->get_chosen(), nullptr);
}

TEST_F(DropDown, TappingTheButtonTwiceClosesThePanelAgainAndSetsTheFlagBothTimes) {
    list_->set_menu_data(texts(3));
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        list_->set_select_status(false);
        ASSERT_TRUE(tap(list_->get_display_button()));
        EXPECT_EQ(list_->get_drag_panel_display(), open);
        EXPECT_TRUE(list_->get_is_select());
    }
    advance(0.1);
    EXPECT_EQ(posted_.size(), 2u);
    // A tap on an entry chooses it and closes the panel.
    ASSERT_TRUE(tap(list_->get_display_button()));
    ASSERT_TRUE(tap(list_->get_entries()[2]));
    EXPECT_EQ(list_->get_cur_label(), "市2");
    EXPECT_FALSE(list_->get_drag_panel_display());
}

}  // namespace
}  // namespace prize_test
