/*
 * Asks for the daily matches of one game and shows them as a column of tabs beside one ranking
 * panel. ShowMatch stores the game id and shows the popup; on_enter_start sends the request, and
 * the reply fills matches_, from which reload_tab builds the tabs and picks chosen_. reload_range
 * then shows the panel for chosen_, as it also does after a tap. reload_tab has to run first,
 * since reload_range does nothing while chosen_ is null.
 */
#include "features/contest/UIMatch.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/contest/contest_requests.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIMatch* g_match = nullptr;
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

const Vec2 kClosePlace(420, 238);
const Vec2 kColumnCorner(-404, -276);
const Vec2 kPanelPlace(-193, -275);
constexpr float kTabCentreX = 108;
constexpr int kStatusRunning = 1;
constexpr int kStatusEnded = 2;
// The longest game id text that still fits an int.
constexpr size_t kMaxIdDigits = 10;

// The game id of the text: decimal digits within the int range; else false.
bool decimal_id(const std::string& text, int& out) {
    // The length limit keeps value far below the long long range, so the int range can wait until
    // the end: "2147483647" passes and "2147483648" fails. A sign or a space fails too, and out is
    // left untouched on failure.
    if (text.empty() || text.size() > kMaxIdDigits) return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}
}  // namespace

UIMatch::~UIMatch() {
    if (g_match == this) g_match = nullptr;
}

bool UIMatch::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/match/back.png"));
    UIPopups::setSize(engine::Size(kWidth, kHeight));
    close_->loadTextureNormal(popup_kit::common_file("common/match/btn_close.png"));
    close_->setPosition(kClosePlace);
    column_ = engine::ui::ScrollView::create();
    if (column_ == nullptr) return false;
    column_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    column_->setSize(engine::Size(kColumnWidth, kColumnHeight));
    column_->setPosition(kColumnCorner);
    addChild(column_);
    return true;
}

bool UIMatch::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UIMatch* UIMatch::Instance() { return UIBaseView::single_instance(g_match); }

void UIMatch::ShowMatch(std::string id) {
    int game_id = 0;
    if (!decimal_id(id, game_id)) return;  // no game: nothing to ask for
    UIMatch* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    // Stored before the popup is shown, because the request sent on entering reads it. The text is
    // rebuilt from the number, so "007" is kept as "7".
    popup->game_id_ = std::to_string(game_id);
    popup->setVisible(true);
}

void UIMatch::on_enter_start() {
    request_match_lists();
    UIPopups::on_enter_start();
}

void UIMatch::on_leave_finish() {
    UIPopups::on_leave_finish();
    // Hidden on leaving, so that the next showing does not start with the panel of an earlier
    // game.
    for (auto& entry : panels_) entry.second->setVisible(false);
}

void UIMatch::request_match_lists() {
    int game_id = 0;
    if (!decimal_id(game_id_, game_id)) return;
    call_.get(web_api::kDailyMatch, {{"{GAMEID}", game_id}}, contest_requests::quiet_policy(),
              [this](const hall_reply::web_reply& reply) { on_http_match_lists(reply); });
}

void UIMatch::on_http_match_lists(const hall_reply::web_reply& reply) {
    // The matches may be the data itself or sit under "lists". A null list counts as no matches
    // and still empties the column; a number or a text ends the handling before the tabs are
    // touched.
    const Json::Value* list = &reply.resdata;
    if (reply.resdata.isObject() && reply.resdata.isMember("lists")) list = &reply.resdata["lists"];
    matches_.clear();
    if (list->isArray() || list->isObject()) {
        for (const Json::Value& element : *list) {
            struct_match_data match;
            if (!element.isNull() && !element.isObject()) return;  // no record: the handling ends here
            if (!read_match_data(element, match_read_mode::strict, match)) return;
            matches_.push_back(std::move(match));
        }
    } else if (!list->isNull()) {
        return;
    }
    reload_tab();
    reload_range();
}

void UIMatch::clear_tab() {
    // Hidden tabs stay children of the column for reuse, so their touch is turned off here and on
    // again in get_a_tab. chosen_ must be dropped with them, since its tab may come back holding
    // another match.
    pool_.clear([](UIMatchTab* tab) { tab->setTouchEnabled(false); });
    chosen_ = nullptr;
}

UIMatchTab* UIMatch::get_a_tab() {
    UIMatchTab* tab = pool_.take([this]() -> UIMatchTab* {
        UIMatchTab* made = UIMatchTab::create();
        if (made == nullptr) return nullptr;
        made->addTouchEventListener(this, &UIMatch::on_btn_tab);
        column_->addChild(made);
        return made;
    });
    if (tab != nullptr) tab->setTouchEnabled(true);
    return tab;
}

void UIMatch::reload_tab() {
    clear_tab();
    // The container is at least as tall as the view, and places count up from its bottom, so tabs
    // are set down from height: 8 tabs give a height of 768 and centres at 721, 625, 529 and so
    // on.
    const float height = std::max(kTabStep * static_cast<float>(matches_.size()), kColumnHeight);
    column_->setInnerContainerSize(engine::Size(kColumnWidth, height));
    UIMatchTab* running = nullptr;
    UIMatchTab* ended = nullptr;
    for (size_t i = 0; i < matches_.size(); ++i) {
        UIMatchTab* tab = get_a_tab();
        if (tab == nullptr) continue;
        tab->set_data(matches_[i]);
        tab->setVisible(true);
        tab->setTouchEnabled(true);
        tab->setPosition(Vec2(kTabCentreX, height - kTabTopGap - kTabStep * static_cast<float>(i)));
        tab->setBright(true);
        // When several matches share a status, the last one wins. A running match goes before an
        // ended one, and the first tab serves when there is neither.
        if (matches_[i].status == kStatusRunning) running = tab;
        if (matches_[i].status == kStatusEnded) ended = tab;
    }
    const std::vector<UIMatchTab*>& tabs = pool_.rows();
    if (tabs.empty()) return;
    chosen_ = running != nullptr ? running : ended != nullptr ? ended : tabs.front();
    chosen_->setBright(false);
    const size_t n = tabs.size();
    const size_t k = static_cast<size_t>(std::find(tabs.begin(), tabs.end(), chosen_) - tabs.begin());
    // n is tested first because n - kBottomTabs is unsigned and would wrap below 5 tabs. Of 8
    // tabs, index 3 or later jumps to the bottom; index 1, at y 625, lowers the container by 625 -
    // 432 = 193, which puts that tab at the top of the view.
    if (n >= static_cast<size_t>(kBottomTabs) && k >= n - kBottomTabs) {
        column_->jumpToBottom();
    } else {
        const float lift = std::max(0.0f, std::floor(chosen_->getPositionY() - kTopRowFrom));
        column_->getInnerContainer()->setPositionY(-lift);
    }
}

void UIMatch::reload_range() {
    if (chosen_ == nullptr) return;
    for (auto& entry : panels_) entry.second->setVisible(false);
    UIRangePanel* panel = get_a_panel(chosen_->get_data().id);
    if (panel == nullptr) return;
    panel->set_match_data(chosen_->get_data());
    panel->setVisible(true);
}

UIRangePanel* UIMatch::get_a_panel(int match_id) {
    const auto found = panels_.find(match_id);
    if (found != panels_.end()) return found->second;
    UIRangePanel* panel = UIRangePanel::create();
    // A panel that could not be made is not stored, so the next call for this match tries again.
    if (panel == nullptr) return nullptr;
    panel->setPosition(kPanelPlace);
    addChild(panel);
    panels_[match_id] = panel;
    return panel;
}

void UIMatch::on_btn_tab(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* tapped = dynamic_cast<UIMatchTab*>(sender);
    if (tapped == nullptr) return;
    class_tools::play_effect("sound/click.mp3");
    for (UIMatchTab* tab : pool_.rows()) {
        tab->setBright(true);
        // Tabs are compared by id, the same key the panels use: tabs with equal ids are marked
        // together, and the last of them becomes chosen_.
        if (tab->get_data().id == tapped->get_data().id) {
            tab->setBright(false);
            chosen_ = tab;
        }
    }
    reload_range();
}
