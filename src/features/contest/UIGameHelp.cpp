/*
 * ShowGameHelp stores the game asked for and calls reload_data, which fills the button column on
 * the first opening and afterwards only looks for the matching button. Both paths, and a tap on a
 * button, end in check_item, which swaps the rule pictures. A button carries its game id as its
 * tag, and that tag is what links the column to the pictures. current_ points at the chosen
 * button, which stays a child of the column.
 */
#include "features/contest/UIGameHelp.h"

#include <algorithm>
#include <cmath>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/ui/image_view.h"
#include "ui/kit/popup_kit.h"

namespace {
UIGameHelp* g_help = nullptr;
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

const Vec2 kRuleCorner(-272, -271);
const Vec2 kColumnCorner(-436, -273);
constexpr float kItemX = 88;
constexpr float kItemTopGap = 40;

bool rule_exists(int game_id, int number) {
    return class_tools::file_exist(popup_kit::common_file(UIGameHelp::rule_picture(game_id, number)));
}
}  // namespace

UIGameHelp::~UIGameHelp() {
    // Compared first, so that destroying one viewer does not clear the pointer to another that has
    // taken its place.
    if (g_help == this) g_help = nullptr;
}

UIGameHelp* UIGameHelp::create() { return engine::createAutoreleased<UIGameHelp>(); }

bool UIGameHelp::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/friendsite/rule/back.png"));
    UIPopups::setSize(engine::Size(kWidth, kHeight));
    if (popup_kit::add_picture(this, "common/friendsite/rule/title.png",
                               Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) == nullptr) {
        return false;
    }
    rule_view_ = engine::ui::ScrollView::create();
    column_ = engine::ui::ScrollView::create();
    if (rule_view_ == nullptr || column_ == nullptr) return false;
    rule_view_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    rule_view_->setBounceEnabled(true);
    rule_view_->setSize(engine::Size(kRuleWidth, kRuleHeight));
    rule_view_->setPosition(kRuleCorner);
    addChild(rule_view_);
    column_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    column_->setBounceEnabled(true);
    column_->setSize(engine::Size(kColumnWidth, kColumnHeight));
    column_->setPosition(kColumnCorner);
    addChild(column_);
    column_->setLocalZOrder(kColumnZOrder);
    return true;
}

bool UIGameHelp::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UIGameHelp* UIGameHelp::Instance() { return UIBaseView::single_instance(g_help); }

void UIGameHelp::ShowGameHelp(int game) {
    UIGameHelp* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
    // Set before reload_data, which takes the game to choose from this field and not from a
    // parameter.
    popup->game_id_ = game;
    popup->reload_data();
}

std::string UIGameHelp::rule_picture(int game_id, int number) {
    std::string path = class_tools::string_replace_key_with_integer("common/friendsite/rule/{GAMEID}/rule_{ID}.png",
                                                                    "{GAMEID}", game_id);
    return class_tools::string_replace_key_with_integer(path, "{ID}", number);
}

std::vector<int> UIGameHelp::listed_games(int game_id) const {
    const class_global_data* global = get_share_global_data();
    const std::vector<struct_game_item>& entries = global->game_items;
    std::vector<int> listed;
    // Either module bit is enough, and the game asked for then plays no part in what is listed.
    if (global->have_module(kAllEntriesModule) || global->have_module2(kAllEntriesModule2)) {
        for (const struct_game_item& entry : entries) {
            for (int32_t id : entry.list) {
                // A game listed already ends this entry.
                if (std::find(listed.begin(), listed.end(), id) != listed.end()) break;
                if (rule_exists(id, 1)) listed.push_back(id);
            }
        }
        return listed;
    }
    // Tells "no entry has this id" apart from "the entry has no game with a rule picture". The
    // second case returns an empty list and must not fall through to the search by listed game
    // below.
    bool entry_found = false;
    for (const struct_game_item& entry : entries) {
        if (entry.id != game_id) continue;
        entry_found = true;
        for (int32_t id : entry.list) {
            if (rule_exists(id, 1)) listed.push_back(id);
        }
    }
    if (entry_found) return listed;
    // The rule button passes a game id that may be no entry id: the first
    // entry that lists that game stands for it.
    for (const struct_game_item& entry : entries) {
        if (std::find(entry.list.begin(), entry.list.end(), game_id) == entry.list.end()) continue;
        for (int32_t id : entry.list) {
            if (rule_exists(id, 1)) listed.push_back(id);
        }
        // Later entries may list the same game, but only the first one is used.
        break;
    }
    return listed;
}

void UIGameHelp::reload_data() {
    // The column is kept on later openings, so a game without a button cannot gain one here; the
    // first button is chosen in its place. With no buttons at all nothing is chosen.
    if (built_) {
        UIControlBtn* asked = nullptr;
        for (UIControlBtn* item : pool_.rows()) {
            if (item->getTag() == game_id_) asked = item;
        }
        if (asked == nullptr && !pool_.rows().empty()) asked = pool_.rows().front();
        if (asked != nullptr) check_item(asked);
        return;
    }
    // Set before the games are listed, so a column that turns out empty also counts as built and
    // is not tried again.
    built_ = true;
    ++builds_;
    pool_.clear();
    const std::vector<int> listed = listed_games(game_id_);
    // The inner height never drops below the visible column, so a short list still starts at the
    // top: 3 games need 240 and get 498, while 7 games get 560.
    const float height = std::max(kItemStep * static_cast<float>(listed.size()), kColumnHeight);
    column_->setInnerContainerSize(engine::Size(kColumnWidth, height));
    UIControlBtn* asked = nullptr;
    for (size_t k = 0; k < listed.size(); ++k) {
        UIControlBtn* item = get_a_item(listed[k]);
        if (item == nullptr) continue;
        item->setBright(true);
        // y grows upwards, so places are counted down from the top: with a height of 498 the first
        // three buttons sit at 458, 378 and 298.
        item->setPosition(Vec2(kItemX, height - kItemTopGap - kItemStep * static_cast<float>(k)));
        item->setVisible(true);
        if (listed[k] == game_id_) asked = item;
    }
    if (asked == nullptr && !pool_.rows().empty()) asked = pool_.rows().front();
    if (asked != nullptr) check_item(asked);
}

UIControlBtn* UIGameHelp::get_a_item(int game_id) {
    // The listener and the parent are set once, when a button is made. The tag and the pictures
    // are set after the take, on every call, because a reused button still carries those of its
    // former game.
    UIControlBtn* item = pool_.take([this]() -> UIControlBtn* {
        UIControlBtn* made = UIControlBtn::create();
        if (made == nullptr) return nullptr;
        made->addTouchEventListener(this, &UIGameHelp::on_btn_item);
        column_->addChild(made);
        return made;
    });
    if (item == nullptr) return nullptr;
    item->setTag(game_id);
    // The key is followed by an underscore and the picture number: game 12 gives "12_1.png" and
    // "12_2.png" in that folder.
    const std::string label =
        class_tools::string_replace_key_with_integer("common/friendsite/create/{ID}_", "{ID}", game_id);
    item->set_loadtextures_imageview(popup_kit::common_file(label + "1.png"), popup_kit::common_file(label + "2.png"));
    return item;
}

void UIGameHelp::check_item(UIControlBtn* item) {
    // Choosing the current button again changes nothing, so reopening the viewer on the same game
    // keeps its pictures and its scroll position.
    if (item == nullptr || item == current_) return;
    // The chosen button is the one that is not bright. The former one is lit again before current_
    // moves on, as nothing else remembers it.
    item->setBright(false);
    if (current_ != nullptr) current_->setBright(true);
    current_ = item;
    rule_view_->removeAllChildren();
    std::vector<engine::ui::ImageView*> pictures;
    float total = 0;
    for (int n = 1; n <= kMaxRules; ++n) {
        if (!rule_exists(item->getTag(), n)) break;  // a gap hides every later picture
        engine::ui::ImageView* picture = engine::ui::ImageView::create(popup_kit::common_file(rule_picture(item->getTag(), n)));
        if (picture == nullptr) break;
        // Anchored at the middle of its top edge, so that the y set below is where the picture
        // begins.
        picture->setAnchorPoint(Vec2(0.5f, 1));
        rule_view_->addChild(picture);
        pictures.push_back(picture);
        // Heights are rounded down to whole units here and again when placing, so the stack ends
        // exactly at 0. Pictures 400.6 and 300.2 high give a total of 700, with top edges at 700
        // and 300.
        total += std::floor(picture->getSize().height);
    }
    if (pictures.empty()) return;
    const float height = std::max(kRuleHeight, total);
    rule_view_->setInnerContainerSize(engine::Size(kRuleWidth, height));
    float top = total;
    for (engine::ui::ImageView* picture : pictures) {
        picture->setPosition(Vec2(kRuleWidth / 2, top));
        top -= std::floor(picture->getSize().height);
    }
    // Done once the new inner size is set, so that a newly chosen game shows its first picture and
    // not the last game's scroll position.
    rule_view_->jumpToTop();
}

void UIGameHelp::on_btn_item(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* item = dynamic_cast<UIControlBtn*>(sender);
    // check_item makes the same test; it is repeated here so that a tap on the chosen button plays
    // no click.
    if (item == nullptr || item == current_) return;
    if (current_ != nullptr) popup_kit::play_click();
    check_item(item);
}
