// layer_room: the full-screen layer of the lobby scene. It carries the
// background, the top bar (player, currencies, promotions, settings) and the
// bottom bar (feature buttons, contest, one start button), the four views
// with their animated switching, the bugle strip, the red-packet countdown,
// the more-games panel and the noble banner.
//
// Views: 1 the game list, 2 a game's node and variants, 3 a variant's sites
// and its game's node, 4 the contest. Which view shows lives in the
// operation stack of class_global_data (its top is the view shown now), so
// the path survives a game. do_switch fades panels (0.2 s each), slides the
// top bar to change its part and its return or close button, and slides the
// bottom bar to change its start button. Every step stops the widget's
// running actions first, so a switch started during another one wins and
// the callbacks of the stopped actions never run.
//
// While it lives the layer is a listener of the room client, of the push
// client and of 17 bus messages; its destructor removes it from all of them.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_group.h"
#include "net/class_auxi_callback.h"
#include "net/class_game_room_types.h"
#include "net/class_push_callback.h"

namespace engine {
namespace ui {
class ImageView;
}
}  // namespace engine
class UIBugle;
class UIButtonEx;
class UIContest;
class UIGamePanel;
class UILabelEx;
class UINobleEnterPanel;
class UINodePanel;
class UIRulePanel;
class UISitePanel;
class UISwitchPanel;

class layer_room : public engine::ui::Layout,
                   public class_room_callback,
                   public class_auxi_callback,
                   public class_push_callback,
                   public engine::ui::KeypadDelegate {
public:
    static constexpr float kTickSeconds = 0.02f;
    static constexpr float kFade = 0.2f;
    static constexpr float kBarHeight = 100;
    // Sizes of the see-through bar buttons (their animations cover them) and
    // of the returning-player button.
    static constexpr engine::Size kPromotionSize{80, 80};
    static constexpr engine::Size kShopSize{100, 100};
    static constexpr engine::Size kRegressionSize{80, 70};
    // Red dots placed away from the usual third of the button.
    static constexpr float kPromotionTipShift = -5;
    static constexpr engine::Vec2 kNoticeTip{25, 18};
    static constexpr engine::Vec2 kPackageTip{18, 18};
    static constexpr engine::Vec2 kShopTip{39, 39};

    // The bus messages the layer listens to, in registration order.
    static const std::vector<std::string>& bus_messages();

    layer_room();
    ~layer_room() override;
    static layer_room* create();
    bool init() override;
    std::string getDescription() const override { return "layer_room"; }

    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // class_room_callback
    void on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) override;
    // class_auxi_callback
    void on_auxi_result(int kind, int code, std::string text) override;

    void on_update(float dt);
    void on_update_by_second(float dt);

    // ---- idle-time downloads and update results ----
    // Every 15 s of lobby time (on Wi-Fi, with the feature bit, nothing else
    // downloading) one game of the silent queue is brought up to date.
    void on_update_silence_download(float dt);
    void on_silence_download_result(int code, std::string text);
    // A foreground update ended: on success the command is posted as a task.
    void on_update_result(int code, std::string command);
    // "确定" of the box that offers to uninstall an older partner app: asks
    // the host to uninstall the package named by "partner_packagename".
    void on_btn_messagebox_delete_app(int result, void* data);

    // ---- view switching ----
    void do_switch(int from_view, int from_param1, int from_param2, int to_view, int to_param1, int to_param2);
    void do_switch_top_part(int from_view, int from_param1, int from_param2, int to_view, int to_param1,
                            int to_param2);
    void do_switch_bottom_part(int from_view, int from_param1, int from_param2, int to_view, int to_param1,
                               int to_param2);
    UIRulePanel* select_rule_panel(int game);
    UISitePanel* select_site_panel(int rule);
    UINodePanel* select_node_panel(int game);
    void do_action_out(engine::Node* widget, float delay, float duration);
    void do_layout_rule(int rule);
    void do_layout_rule_start(int game);
    void on_scheduleonce_customer_bubble(float dt);

    // ---- bars ----
    void do_layout_top();
    void do_layout_bottom();
    // Fills the top bar from the own data (nickname, gold, ingots, tickets).
    void on_update_user_data(engine::Ref* object);
    // The shop dot (a month card's award open or a luck bag to draw), the
    // exchange dot (web exchange tips) and the activity dot (the activity
    // package is outdated); each only with its button's feature bit.
    void update_shop_dot();
    void update_exchange_dot();
    void update_activity_dot();

    using touch_type = engine::ui::Widget::TouchEventType;
    void on_btn_head(engine::Ref* sender, touch_type type);
    void on_btn_noble(engine::Ref* sender, touch_type type);
    void on_btn_rule(engine::Ref* sender, touch_type type);
    void on_btn_return(engine::Ref* sender, touch_type type);
    void on_btn_close(engine::Ref* sender, touch_type type);
    void on_btn_gold(engine::Ref* sender, touch_type type);
    void on_btn_ingot(engine::Ref* sender, touch_type type);
    void on_btn_lotter(engine::Ref* sender, touch_type type);
    void on_btn_shop_first(engine::Ref* sender, touch_type type);
    void on_btn_cornucopia(engine::Ref* sender, touch_type type);
    void on_btn_regression(engine::Ref* sender, touch_type type);
    void on_btn_newbie_task(engine::Ref* sender, touch_type type);
    void on_btn_setting(engine::Ref* sender, touch_type type);
    void on_btn_notice(engine::Ref* sender, touch_type type);
    void on_btn_package(engine::Ref* sender, touch_type type);
    void on_btn_shop(engine::Ref* sender, touch_type type);
    void on_btn_activity(engine::Ref* sender, touch_type type);
    void on_btn_exchange(engine::Ref* sender, touch_type type);
    void on_btn_task(engine::Ref* sender, touch_type type);
    void on_btn_customer(engine::Ref* sender, touch_type type);
    void on_btn_bank(engine::Ref* sender, touch_type type);
    void on_btn_contest(engine::Ref* sender, touch_type type);
    void on_btn_site_start(engine::Ref* sender, touch_type type);
    void on_btn_rule_start(engine::Ref* sender, touch_type type);
    void on_btn_more_game(engine::Ref* sender, touch_type type);

    // Message-box and SDK answers.
    void on_btn_messagebox_exit(int result, void* data);
    void on_btn_messagebox_return(int result, void* data);

    // Bus handlers that the lobby's event handlers fill in; until then they
    // only keep the layer registered.
    void on_bus_message(engine::Ref* object);

    // ---- task commands (layer_room_commands.cpp) ----
    // "MSG_DO_TASK": the posted engine string is one task command.
    void on_do_task(engine::Ref* object);
    // Carries out one command "verb:arguments"; anything malformed, an
    // unknown verb or a failed gate does nothing.
    void do_task(const std::string& command);

    // ---- lobby events (layer_room_events.cpp) ----
    // The handler registered for a bus message of bus_messages().
    static void (layer_room::*bus_handler(const std::string& name))(engine::Ref*);
    void on_update_task_data(engine::Ref* object);
    void on_update_tip_shop(engine::Ref* object);
    void on_update_tip_exchange(engine::Ref* object);
    void on_update_mail_data(engine::Ref* object);
    void on_update_notice_data(engine::Ref* object);
    void on_update_regression_data(engine::Ref* object);
    void on_update_tip_notice(engine::Ref* object);
    void on_update_tip_mail(engine::Ref* object);
    void on_update_tip_active(engine::Ref* object);
    void on_update_tip_package(engine::Ref* object);
    void on_update_pay_success(engine::Ref* object);
    void on_update_ingot_pay_success(engine::Ref* object);
    void on_switch_account(engine::Ref* object);
    void on_update_prop_has_changed(engine::Ref* object);
    void on_update_tip_money_box(engine::Ref* object);
    // class_push_callback
    void on_push_message(std::string text, std::string second_text) override;
    void on_push_bugle(std::string text, std::string second_text) override;
    void on_push_action(int id, std::string json) override;
    void on_push_mail() override;
    void on_push_task(CMD_PUSH_TASK task) override;
    void on_push_noble_enter(int a, int b, int c, int level, std::string text) override;
    void on_push_noble_level_change(int a, int old_level, int new_level) override;
    void on_push_redpacket_status(int id, int game, int status, int end_time, std::string text) override;
    void on_push_redpacket_result(int id, int code, std::string text) override;
    void on_push_contest_data(int game, int room, int seconds, int kind, std::string title) override;
    // "确定" of the boxes that offer to enter a game (value: a game id, or a
    // room entry code game id x 1000 + room id).
    void on_btn_messagebox_enter(int value, void* data);
    int get_redpacket_id() const { return redpacket_id_; }
    int get_redpacket_end() const { return redpacket_end_; }
    const std::string& get_redpacket_text() const { return redpacket_text_; }
    int get_task_reloads() const { return task_updates_; }
    UINobleEnterPanel* noble_banner() const { return noble_banner_; }
    UIBugle* bugle() const { return bugle_; }

    // ---- hints after a login or a game (layer_room_hints.cpp) ----
    void on_do_hint_from_logon();
    void on_do_hint_from_game();
    bool is_login_award_queued() const { return login_award_queued_; }
    // The hint count of the last after-login run (read by tests).
    int get_last_hint_count() const { return last_hint_count_; }

    // ---- read by tests ----
    struct view_op {
        int view = 0;
        int param1 = 0;
        int param2 = 0;
    };
    view_op get_home_view() const { return home_; }
    int get_prop_baseline() const { return prop_baseline_; }
    int get_dress_baseline() const { return dress_baseline_; }
    const std::vector<int>& get_silent_queue() const { return silent_queue_; }
    bool is_silent_finished() const { return silent_finished_; }
    engine::ui::Widget* top_bar() const { return top_bar_; }
    engine::ui::Widget* bottom_bar() const { return bottom_bar_; }
    engine::ui::Widget* lobby_top() const { return lobby_top_; }
    engine::ui::Widget* rule_top() const { return rule_top_; }
    engine::ui::Widget* contest_top() const { return contest_top_; }
    UIButtonEx* button(const std::string& name) const;
    engine::ui::Widget* widget(const std::string& name) const;
    UIGamePanel* game_panel() const { return game_panel_; }
    UIContest* contest_panel() const { return contest_; }
    UISwitchPanel* switch_panel() const { return switch_panel_; }
    UIRulePanel* current_rule_panel() const { return curr_rule_; }
    UISitePanel* current_site_panel() const { return curr_site_; }
    UINodePanel* current_node_panel() const { return curr_node_; }
    size_t panel_count() const { return rule_panels_.size() + site_panels_.size() + node_panels_.size(); }
    engine::ui::ImageView* redpacket_image() const { return redpacket_image_; }
    engine::ui::TextBMFont* redpacket_label() const { return redpacket_label_; }
    void set_redpacket(int id, int end_time, std::string text);

private:
    void build_top_bar();
    void build_bottom_bar();
    void build_box(engine::ui::Widget*& box, UILabelEx*& label, const char* icon, bool visible);
    UIButtonEx* make_button(engine::Node* parent, const std::string& name, const std::string& picture,
                            void (layer_room::*handler)(engine::Ref*, touch_type), bool visible);
    // A see-through button: the clear picture stretched to the size its
    // animation covers, so that the whole area takes the touch.
    UIButtonEx* make_clear_button(engine::Node* parent, const std::string& name, engine::Size size,
                                  void (layer_room::*handler)(engine::Ref*, touch_type), bool visible);
    // Puts a button's red dot at (width / 3 + dx, height / 3) of the button.
    static void place_tip(UIButtonEx* button, float dx = 0);
    void show_panel(engine::ui::Widget* panel, float delay);
    void hide_panel(engine::ui::Widget* panel);
    void node_step(int from_game, int to_game);
    void show_swap(engine::ui::Widget* out, engine::ui::Widget* in, float delay);
    void play(const char* sound);
    bool pressed(touch_type type) const { return type == touch_type::ENDED; }
    void on_return_after_box(float dt);

    engine::ui::ImageView* background_ = nullptr;
    engine::ui::Widget* top_bar_ = nullptr;
    engine::ui::Widget* lobby_top_ = nullptr;
    engine::ui::Widget* rule_top_ = nullptr;
    engine::ui::Widget* contest_top_ = nullptr;
    UIButtonEx* return_ = nullptr;
    UIButtonEx* close_ = nullptr;
    engine::ui::Widget* head_ = nullptr;
    UILabelEx* nickname_ = nullptr;
    UIButtonEx* top_noble_ = nullptr;
    engine::ui::ImageView* rule_title_ = nullptr;
    UIButtonEx* rules_ = nullptr;
    engine::ui::ImageView* contest_title_ = nullptr;
    UILabelEx* gold_label_ = nullptr;
    engine::ui::Widget* gold_box_ = nullptr;
    UILabelEx* lottery_label_ = nullptr;
    engine::ui::Widget* lottery_box_ = nullptr;
    UILabelEx* ingot_label_ = nullptr;
    engine::ui::Widget* ingot_box_ = nullptr;
    UIButtonEx* shop_first_ = nullptr;
    UIButtonEx* cornucopia_ = nullptr;
    UIButtonEx* regression_ = nullptr;
    UIButtonEx* newbie_task_ = nullptr;
    UIButtonEx* package_ = nullptr;
    UIButtonEx* notice_ = nullptr;
    UIButtonEx* setting_ = nullptr;
    engine::ui::Widget* bottom_bar_ = nullptr;
    UIButtonEx* shop_ = nullptr;
    UIButtonEx* activity_ = nullptr;
    UIButtonEx* bottom_noble_ = nullptr;
    UIButtonEx* exchange_ = nullptr;
    UIButtonEx* task_ = nullptr;
    UIButtonEx* customer_ = nullptr;
    UIButtonEx* bank_ = nullptr;
    UIButtonEx* more_game_ = nullptr;
    UIButtonEx* site_start_ = nullptr;
    UIButtonEx* rule_start_ = nullptr;
    engine::ui::Text* rule_start_title_ = nullptr;
    UIButtonEx* contest_btn_ = nullptr;
    engine::ui::Widget* root_ = nullptr;
    UIBugle* bugle_ = nullptr;
    UIGamePanel* game_panel_ = nullptr;
    UIContest* contest_ = nullptr;
    UISwitchPanel* switch_panel_ = nullptr;
    UINobleEnterPanel* noble_banner_ = nullptr;
    std::map<int, UIRulePanel*> rule_panels_;
    std::map<int, UISitePanel*> site_panels_;
    std::map<int, UINodePanel*> node_panels_;
    UIRulePanel* curr_rule_ = nullptr;
    UISitePanel* curr_site_ = nullptr;
    UINodePanel* curr_node_ = nullptr;
    engine::ui::ImageView* redpacket_image_ = nullptr;
    engine::ui::TextBMFont* redpacket_label_ = nullptr;
    int prop_baseline_ = 0;
    int dress_baseline_ = 0;
    int notice_waits_ = 1;
    int mail_waits_ = 1;
    int task_updates_ = 0;
    view_op home_;
    int redpacket_id_ = 0;
    int redpacket_end_ = 0;
    std::string redpacket_text_;
    bool silent_finished_ = false;
    std::vector<int> silent_queue_;
    bool login_award_queued_ = false;
    int last_hint_count_ = 0;
    bool switching_account_ = false;
    void on_switch_account_after(float dt);
    void open_notice_once();
    std::map<std::string, engine::ui::Widget*> named_;
    bus_listening listening_{this};
};
