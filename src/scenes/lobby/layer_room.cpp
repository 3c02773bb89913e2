// The lobby layer: construction, start-up, ticks, the back key and the two
// leave-the-hall boxes. The bars are in layer_room_bars.cpp, the view switch
// in layer_room_views.cpp.
#include "scenes/lobby/layer_room.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/ui/image_view.h"
#include "features/contest/UIContest.h"
#include "features/social/UIBugle.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "scenes/lobby/lobby_game_panel.h"
#include "scenes/lobby/lobby_noble_banner.h"
#include "scenes/lobby/lobby_panels.h"
#include "scenes/lobby/lobby_switch_panel.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "web/class_global_web_data.h"
#include "web/scene_update.h"

using feature_bits::kAuthChannel;
using feature_bits::kModuleLobbyList;

namespace {
// Looks the name up in the package that get_resource_id() names, so callers pass just the path
// inside it.
std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// The countdown clock of the red packet: minutes and seconds, each with a
// leading 0 below 10 (minutes: below 600 seconds in all).
std::string countdown_text(int seconds) {
    // The literal 0 before a placeholder is the leading zero. Replacing "{MIN}" keeps that 0,
    // replacing "0{MIN}" swallows it, and the seconds work the same way. 65 seconds give 1 and 5,
    // so "01:05"; 754 give 12 and 34, so "12:34".
    std::string text = "0{MIN}:0{SEC}";
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    if (seconds < 600) {
        text = class_tools::string_replace_key(text, "{MIN}", std::to_string(minutes));
    } else {
        text = class_tools::string_replace_key(text, "0{MIN}", std::to_string(minutes));
    }
    if (rest < 10) {
        text = class_tools::string_replace_key(text, "{SEC}", std::to_string(rest));
    } else {
        text = class_tools::string_replace_key(text, "0{SEC}", std::to_string(rest));
    }
    return text;
}
}  // namespace

// The constructor and the destructor both walk this list, so a name added here is registered and
// removed without further change. It does need a handler in bus_handler(), which the constructor
// asks for by the same name.
const std::vector<std::string>& layer_room::bus_messages() {
    static const std::vector<std::string> names = {
        "MSG_UPDATE_SELF_DATA",        "MSG_WEB_TASK_DATA_UPDATA",       "MSG_DO_TASK",
        "MSG_WEB_DISCOUNT_DATA_UDATA", "MSG_WEB_EXCHANGE_DATA_UPDATA",   "MSG_WEB_MAIL_DATA_UPDATA",
        "MSG_WEB_NOTICE_DATA_UPDATA",  "MSG_WEB_REGRESSION_SIGN_UPDATA", "MSG_UPDATE_TIP_NOTICE",
        "MSG_UPDATE_TIP_MAIL",         "MSG_UPDATE_TIP_ACTIVITY",        "MSG_UPDATE_TIP_PACKAGE",
        "MSG_PAY_SUCCESS",             "MSG_INGOT_PAY_SUCCESS",          "MSG_SWITCH_ACCOUNT",
        "MSG_PROP_HAS_CHANGED",        "MSG_WEB_MONEY_BOX"};
    return names;
}

layer_room::layer_room() {
    get_share_game_room()->insert_listener(this);
    get_share_game_push()->insert_listener(this);
    for (const std::string& name : bus_messages()) listening_.listen(name.c_str(), bus_handler(name));
}

layer_room::~layer_room() {
    if (curr_rule_ != nullptr) curr_rule_->leave();
    if (curr_site_ != nullptr) curr_site_->leave();
    if (curr_node_ != nullptr) curr_node_->leave();
    curr_rule_ = nullptr;
    curr_site_ = nullptr;
    curr_node_ = nullptr;
    get_share_game_room()->delete_listener(this);
    get_share_game_push()->delete_listener(this);
}

layer_room* layer_room::create() { return engine::createAutoreleased<layer_room>(); }

bool layer_room::init() {
    // On this early return no child exists yet and the widget pointers are still null.
    if (!engine::ui::Layout::init()) return false;
    class_global_data* global = get_share_global_data();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;

    // 1. The root widget of the background and the view panels.
    root_ = engine::ui::Widget::create();
    root_->setSize(visible);
    root_->setAnchorPoint(engine::Vec2(0, 0));
    root_->setPosition(engine::Vec2(0, 0));
    root_->setVisible(true);
    addChild(root_);

    // 2. Background, scaled to cover the screen.
    background_ = engine::ui::ImageView::create(global->get_common_file(7000 + global->get_app_id(), "back1.jpg"));
    // The background comes from package 7000 + app id, not from the package common_file() uses. If
    // no view comes back, start-up goes on without a background.
    if (background_ != nullptr) {
        background_->setPosition(engine::Vec2(W / 2, H / 2));
        const engine::Size size = background_->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // The larger ratio covers the screen and lets the other side run over. A 1000 x 720
            // picture on a 1280 x 720 screen has ratios 1.28 and 1, so it is scaled by 1.28 and
            // its height grows to about 922. The size test above keeps a zero side out of the
            // division.
            background_->setScale(std::max(W / size.width, H / size.height));
        }
        root_->addChild(background_);
    }

    // 3. Bugle strip.
    bugle_ = UIBugle::create();
    bugle_->setPosition(engine::Vec2(W / 2 - bugle_->getContentSize().width / 2, H - 120));
    bugle_->setVisible(false);
    root_->addChild(bugle_);

    // 4. Game list and contest views.
    game_panel_ = UIGamePanel::create();
    // Of the widgets built here, this is the one whose failed creation makes init() fail as a
    // whole.
    if (game_panel_ == nullptr) return false;
    game_panel_->setAnchorPoint(engine::Vec2(0, 0));
    game_panel_->setPosition(engine::Vec2(0, 133));
    game_panel_->setVisible(false);
    root_->addChild(game_panel_);
    contest_ = UIContest::create();
    contest_->setPosition(engine::Vec2(0, 0));
    contest_->setVisible(false);
    root_->addChild(contest_);

    // 5. Red-packet countdown.
    redpacket_image_ = engine::ui::ImageView::create(common_file("scene_room/redpacket_bg.png"));
    redpacket_image_->setPosition(engine::Vec2(W / 2, 105));
    redpacket_image_->setVisible(false);
    root_->addChild(redpacket_image_);
    redpacket_label_ = engine::ui::TextBMFont::create();
    redpacket_label_->setFntFile(common_file("scene_room/fnt_redpacket.fnt"));
    redpacket_label_->setPosition(engine::Vec2(18, 0));
    redpacket_image_->addChild(redpacket_label_);

    // 6. The bars.
    build_top_bar();
    // Both bars must stand before the first view and the own-data refresh below: do_switch()
    // slides them, and on_update_user_data() writes into their labels without null checks.
    build_bottom_bar();

    // 7. More-games panel and noble banner.
    switch_panel_ = UISwitchPanel::create();
    switch_panel_->setAnchorPoint(engine::Vec2(0, 0));
    switch_panel_->setPosition(engine::Vec2(0, 0));
    switch_panel_->setVisible(false);
    // The bars are added with order 10, so 20 puts this panel over them, and the banner's 21 puts
    // it over the panel.
    addChild(switch_panel_, 20);
    noble_banner_ = UINobleEnterPanel::create();
    noble_banner_->setPosition(engine::Vec2(W / 2, H - 100));
    addChild(noble_banner_, 21);

    // 8. Home view from the hall game items.
    const std::vector<struct_game_item>& items = global->game_items;
    const bool lobby_list = global->have_module(kModuleLobbyList);
    // With the lobby list, any number of items but one opens the game list. Without it, no items
    // means view 0, which is no home at all. Otherwise the first item decides: id 10 with the list
    // {7} gives {3, 10, 7}, while {7, 8} gives {2, 10, 10}.
    if (lobby_list && items.size() != 1) {
        home_ = {1, 0, 0};
    } else if (!lobby_list && items.empty()) {
        home_ = {0, 0, 0};
    } else if (!items.empty()) {
        const struct_game_item& first = items.front();
        if (first.list.size() == 1) {
            home_ = {3, first.id, first.list.front()};
        } else {
            home_ = {2, first.id, first.id};
        }
    }

    // 9. First view.
    if (global->get_last_scene() == 2) {
        // Coming from scene 2 the old path is dropped and starts again at the home view. From
        // other scenes the stack is kept, and its top is read and shown without being pushed a
        // second time.
        global->clear_operation();
        if (home_.view != 0) {
            global->push_operation(home_.view, home_.param1, home_.param2);
            do_switch(0, 0, 0, home_.view, home_.param1, home_.param2);
        }
    } else if (global->count_operation() > 0) {
        view_op top;
        global->select_operation(top.view, top.param1, top.param2);
        do_switch(0, 0, 0, top.view, top.param1, top.param2);
    }

    // 10. Baselines of the bag's red point.
    prop_baseline_ = 0;
    dress_baseline_ = 0;
    // The baselines must be counted before on_update_user_data() runs below. Against baselines of
    // 0, items the player already owns would count as new and light the bag's mark.
    for (const auto& entry : global->prop_map) {
        if (entry.first >= 1200 && entry.first <= 1500) ++prop_baseline_;
        if (entry.first >= 3000 && entry.first <= 3299) ++dress_baseline_;
    }

    // 11. The top bar from the own data.
    on_update_user_data(nullptr);

    // 12. Ticks.
    schedule(&layer_room::on_update, kTickSeconds);
    schedule(&layer_room::on_update_by_second, 1.0f);

    // 13. Games to fetch quietly: types 3, 1 and 2 in this order.
    silent_finished_ = false;
    silent_queue_.clear();
    // The outer loop runs over the types, so the queue is sorted by type and keeps the game_list
    // order within one. Games A (type 1), B (type 3) and C (type 2), all outdated, are queued as
    // B, A, C.
    for (int type : {3, 1, 2}) {
        for (const struct_game_data& game : global->game_list) {
            if (game.type != type) continue;
            if (global->get_local_game_version(game.id) < global->get_newest_game_version(game.id)) {
                silent_queue_.push_back(game.id);
            }
        }
    }

    // 14. The hints after a login or a game; 15. fetch the own data and the
    // shared web data again.
    if (global->get_last_scene() == 2) {
        on_do_hint_from_logon();
    } else if (global->get_last_scene() == 4) {
        on_do_hint_from_game();
    }
    // The requests go out last, when the widgets their answers may refresh have been built.
    global->request_user_data();
    get_share_global_web_data()->request_web_data();
    return true;
}

void layer_room::on_update(float dt) {
    get_share_global_data()->update(dt);
    on_update_silence_download(dt);
    // Visibility is rewritten from running() on each tick, so showing or hiding the strip by hand
    // lasts until the next tick at most.
    if (bugle_ != nullptr) bugle_->setVisible(bugle_->running());
}

void layer_room::set_redpacket(int id, int end_time, std::string text) {
    redpacket_id_ = id;
    redpacket_end_ = end_time;
    redpacket_text_ = std::move(text);
    // Showing the picture is what starts the countdown, since on_update_by_second() skips a hidden
    // one. The label keeps its previous text until that timer next fires.
    redpacket_image_->setVisible(true);
}

void layer_room::on_update_by_second(float) {
    if (redpacket_image_ == nullptr || !redpacket_image_->isVisible()) return;
    // The end time is widened to 64 bits before the subtraction. A remainder of exactly 0 still
    // counts as running and shows "00:00"; hiding begins at -1.
    const int64_t left = static_cast<int64_t>(redpacket_end_) - get_share_global_data()->get_server_time();
    if (left < 0) {
        // Past the end (however far, e.g. after the clock jumped): hide.
        redpacket_image_->setVisible(false);
        return;
    }
    const std::string clock = countdown_text(static_cast<int>(left));
    // The replacement works on the stored template and leaves it unchanged, so {TIME} is there
    // again for the next second. "Ends in {TIME}" with 65 seconds left shows "Ends in 01:05".
    redpacket_label_->setText(class_tools::string_replace_key(redpacket_text_, "{TIME}", clock));
}

void layer_room::keyBackClicked() {
    // The key is offered in a fixed order: UIBaseView, the more-games panel, the return button,
    // and last the ways out of the program. The first taker ends the call.
    if (UIBaseView::onKeyBackClicked() == false) return;
    if (switch_panel_->isVisible()) {
        switch_panel_->leave();
        return;
    }
    if (return_->isVisible()) {
        // ENDED makes the key pass the handler's pressed() test like a finished tap. A visible
        // button that takes no touch still uses up the key, so the exit question does not appear.
        if (return_->isTouchEnabled()) on_btn_return(return_, touch_type::ENDED);
        return;
    }
    if (get_share_global_data()->have_module_auth(kAuthChannel)) {
        class_tools::channel_logout(this, java_result_selector(&layer_room::on_btn_messagebox_exit));
        return;
    }
    UIMessageBox::ShowMessageBox("确认退出游戏？", "提示", 1, "确定", "取消", this,
                                 messagebox_selector(&layer_room::on_btn_messagebox_exit), nullptr, nullptr, 0,
                                 nullptr);
}

// Serves both the channel's logout answer and the exit box. The arguments are ignored, so being
// called at all ends the program.
void layer_room::on_btn_messagebox_exit(int, void*) { engine::Director::getInstance()->end(); }

void layer_room::on_btn_messagebox_return(int, void*) {
    // The box's handler runs inside the box's own callback: take the scene
    // down only after it has returned.
    scheduleOnce(&layer_room::on_return_after_box, 0.0f);
}

void layer_room::on_return_after_box(float) {
    // Set before the restart, so that the value is already in place when the scenes start over.
    get_share_global_data()->set_temp_value("auth_auto", 0);
    scene_update::restart();
}

void layer_room::on_bus_message(engine::Ref*) {}
