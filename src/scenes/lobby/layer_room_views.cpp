// The lobby's view switch: panel fades, the top bar's part change, the
// bottom bar's start button, the panel caches, the rule title and the
// rule-start button, and the customer-service bubble.
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/ui/image_view.h"
#include "features/contest/UIContest.h"
#include "features/social/UIBugle.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/lobby_game_panel.h"
#include "scenes/lobby/lobby_panels.h"
#include "ui/kit/UIButtonEx.h"

using feature_bits::kModule2AllGroups;
using feature_bits::kModule2FriendSite;
using feature_bits::kModule2NewShop;
using feature_bits::kModuleExchange;
using feature_bits::kModuleLobbyList;

namespace {
using engine::CallFunc;
using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::MoveTo;
using engine::Sequence;

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// The callback holds a plain pointer, so the widget must still exist when the step runs. The
// callers here run it in a sequence on that same widget.
CallFunc* touches(engine::ui::Widget* widget, bool on) {
    return CallFunc::create([widget, on]() { widget->setTouchEnabled(on); });
}
CallFunc* visible(engine::Node* node, bool on) {
    return CallFunc::create([node, on]() { node->setVisible(on); });
}

// Gives null for a widget that is no lobby_view_panel; show_panel and hide_panel then skip the
// enter() or leave() call.
lobby_view_panel* as_panel(engine::ui::Widget* widget) { return dynamic_cast<lobby_view_panel*>(widget); }
}  // namespace

// Panels are made on first use and kept per game, so a return to a game finds the same panel. A
// failed creation is not stored, so the next call tries again.
UIRulePanel* layer_room::select_rule_panel(int game) {
    auto it = rule_panels_.find(game);
    if (it != rule_panels_.end()) return it->second;
    UIRulePanel* panel = UIRulePanel::create(game);
    if (panel == nullptr) return nullptr;
    panel->setAnchorPoint(engine::Vec2(0, 0));
    // Measured from the right edge: a visible width of 1280 puts the panel at x = 825.
    panel->setPosition(engine::Vec2(engine::Director::getInstance()->getVisibleSize().width - 455, 133));
    panel->setVisible(false);
    root_->addChild(panel);
    rule_panels_[game] = panel;
    return panel;
}

// Works like select_rule_panel, but the key is the rule, which do_switch passes as the second
// parameter of view 3.
UISitePanel* layer_room::select_site_panel(int rule) {
    auto it = site_panels_.find(rule);
    if (it != site_panels_.end()) return it->second;
    UISitePanel* panel = UISitePanel::create(rule);
    if (panel == nullptr) return nullptr;
    panel->setAnchorPoint(engine::Vec2(0, 0));
    panel->setPosition(engine::Vec2(engine::Director::getInstance()->getVisibleSize().width - 390, 98));
    panel->setVisible(false);
    root_->addChild(panel);
    site_panels_[rule] = panel;
    return panel;
}

// The cache is keyed by game and shared by views 2 and 3, which is why node_step can keep one
// panel on screen between them.
UINodePanel* layer_room::select_node_panel(int game) {
    auto it = node_panels_.find(game);
    if (it != node_panels_.end()) return it->second;
    UINodePanel* panel = UINodePanel::create(game);
    if (panel == nullptr) return nullptr;
    panel->setAnchorPoint(engine::Vec2(0, 0));
    panel->setPosition(engine::Vec2(0, 100));
    // The node panel takes the left half of the screen, 640 wide at a visible width of 1280, while
    // the rule and site panels are placed from the right edge.
    panel->setSize(engine::Size(engine::Director::getInstance()->getVisibleSize().width / 2, 402));
    panel->setVisible(false);
    root_->addChild(panel);
    node_panels_[game] = panel;
    return panel;
}

// The node ends hidden with its opacity faded out, so showing it again needs a fade-in as well as
// setVisible. Touch is turned on again only after the node is hidden; for a node that is no widget
// that last step does nothing.
void layer_room::do_action_out(engine::Node* widget, float delay, float duration) {
    auto* as_widget = dynamic_cast<engine::ui::Widget*>(widget);
    widget->runAction(Sequence::create(DelayTime::create(delay), FadeOut::create(duration), visible(widget, false),
                                       CallFunc::create([as_widget]() {
                                           if (as_widget != nullptr) as_widget->setTouchEnabled(true);
                                       })));
}

// Touch stays off until the fade-in has ended, so a half-visible panel takes no input. Stopping
// the old actions first matters when the panel is still fading out: the rest of that sequence
// would hide it again.
void layer_room::show_panel(engine::ui::Widget* panel, float delay) {
    if (panel == nullptr) return;
    panel->stopAllActions();
    panel->setOpacity(0);
    panel->setVisible(true);
    panel->setTouchEnabled(false);
    // enter() runs at once, even when the fade-in is delayed, so the panel is set up while still
    // transparent. The contest view is recognised by its pointer; other panels go through
    // lobby_view_panel.
    if (panel == contest_) {
        contest_->enter();
    } else if (lobby_view_panel* view = as_panel(panel)) {
        view->enter();
    }
    // The current pointers change at the call, not at the end of the fade, so they already name
    // the new panel while the old one is still fading.
    if (auto* rule = dynamic_cast<UIRulePanel*>(panel)) curr_rule_ = rule;
    if (auto* site = dynamic_cast<UISitePanel*>(panel)) curr_site_ = site;
    if (auto* node = dynamic_cast<UINodePanel*>(panel)) curr_node_ = node;
    panel->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(kFade), touches(panel, true)));
}

// The counterpart of show_panel: leave() and the clearing of the current pointers happen at once,
// and only the fade takes time. When one panel is both left and entered, this call must come
// first, or it would undo the showing.
void layer_room::hide_panel(engine::ui::Widget* panel) {
    if (panel == nullptr) return;
    panel->stopAllActions();
    panel->setTouchEnabled(false);
    if (panel == contest_) {
        contest_->leave();
    } else if (lobby_view_panel* view = as_panel(panel)) {
        view->leave();
    }
    // Each pointer is cleared only if it still names this panel, so hiding an older panel does not
    // drop a newer one.
    if (panel == curr_rule_) curr_rule_ = nullptr;
    if (panel == curr_site_) curr_site_ = nullptr;
    if (panel == curr_node_) curr_node_ = nullptr;
    do_action_out(panel, 0, kFade);
}

// Moves the node panel between views 2 and 3, or within one of them, where the game may stay the
// same.
void layer_room::node_step(int from_game, int to_game) {
    UINodePanel* from = select_node_panel(from_game);
    if (from == nullptr) return;
    from->stopAllActions();
    from->setTouchEnabled(false);
    // For the same game the panel only fades out and in again. It gets no leave() or enter() and
    // stays curr_node_, while touch is off until the fade ends.
    if (from_game == to_game) {
        from->runAction(Sequence::create(FadeOut::create(kFade), FadeIn::create(kFade), touches(from, true)));
        return;
    }
    hide_panel(from);
    // The delay equals the fade-out time, so the new panel starts to appear when the old one is
    // gone.
    show_panel(select_node_panel(to_game), kFade);
}

// The first parameter is a scroll position for view 1 and a game for views 2 and 3; the second is
// the rule of the site panel in view 3. Both bars are switched first, then the panels by the pair
// of views.
void layer_room::do_switch(int from_view, int from_param1, int from_param2, int to_view, int to_param1,
                           int to_param2) {
    // Only a full match of view and parameters is skipped; the same view with another game or rule
    // still runs the switch.
    if (from_view == to_view && from_param1 == to_param1 && from_param2 == to_param2) return;
    do_switch_top_part(from_view, from_param1, from_param2, to_view, to_param1, to_param2);

    bugle_->stopAllActions();
    if (to_view == 4) {
        do_action_out(bugle_, 0, kFade);
    } else {
        bugle_->runAction(Sequence::create(FadeOut::create(kFade), FadeIn::create(kFade)));
    }
    redpacket_image_->stopAllActions();
    redpacket_image_->runAction(Sequence::create(FadeOut::create(kFade), FadeIn::create(kFade)));

    do_switch_bottom_part(from_view, from_param1, from_param2, to_view, to_param1, to_param2);

    // The tens digit is the old view and the units digit the new one: from view 2 to view 3 gives
    // 23. With old view 0 there is nothing to fade out, so pairs 1 to 4 show their panels without
    // delay, while the others wait kFade for the old panels.
    const int pair = from_view * 10 + to_view;
    switch (pair) {
        case 1:  // 0 -> 1
            game_panel_->set_scroll_x(static_cast<float>(to_param1));
            show_panel(game_panel_, 0);
            break;
        case 2:
            show_panel(select_rule_panel(to_param1), 0);
            show_panel(select_node_panel(to_param1), 0);
            break;
        case 3:
            show_panel(select_site_panel(to_param2), 0);
            show_panel(select_node_panel(to_param1), 0);
            break;
        case 4:
            show_panel(contest_, 0);
            break;
        case 12:
            hide_panel(game_panel_);
            show_panel(select_rule_panel(to_param1), kFade);
            show_panel(select_node_panel(to_param1), kFade);
            break;
        case 13:
            hide_panel(game_panel_);
            show_panel(select_site_panel(to_param2), kFade);
            show_panel(select_node_panel(to_param1), kFade);
            break;
        case 14:
            hide_panel(game_panel_);
            show_panel(contest_, kFade);
            break;
        case 21:
            // The scroll position is set before show_panel, so it is in place when the panel's
            // enter() runs.
            game_panel_->set_scroll_x(static_cast<float>(to_param1));
            hide_panel(select_rule_panel(from_param1));
            hide_panel(select_node_panel(from_param1));
            show_panel(game_panel_, kFade);
            break;
        case 22:
            node_step(from_param1, to_param1);
            hide_panel(select_rule_panel(from_param1));
            show_panel(select_rule_panel(to_param1), kFade);
            break;
        case 23:
            node_step(from_param1, to_param1);
            hide_panel(select_rule_panel(from_param1));
            show_panel(select_site_panel(to_param2), kFade);
            break;
        case 24:
            hide_panel(select_rule_panel(from_param1));
            hide_panel(select_node_panel(from_param1));
            show_panel(contest_, kFade);
            break;
        case 31:
            game_panel_->set_scroll_x(static_cast<float>(to_param1));
            hide_panel(select_site_panel(from_param2));
            hide_panel(select_node_panel(from_param1));
            show_panel(game_panel_, kFade);
            break;
        case 32:
            hide_panel(select_site_panel(from_param2));
            node_step(from_param1, to_param1);
            show_panel(select_rule_panel(to_param1), kFade);
            break;
        case 33:
            // The old and new rule can be equal when only the game differs. Hiding before showing
            // then works on one panel: show_panel stops the fade-out just started and fades the
            // panel in afresh.
            hide_panel(select_site_panel(from_param2));
            show_panel(select_site_panel(to_param2), kFade);
            node_step(from_param1, to_param1);
            break;
        case 34:
            hide_panel(select_site_panel(from_param2));
            hide_panel(select_node_panel(from_param1));
            show_panel(contest_, kFade);
            break;
        case 41:
            hide_panel(contest_);
            show_panel(game_panel_, kFade);
            break;
        case 42:
            hide_panel(contest_);
            show_panel(select_rule_panel(to_param1), kFade);
            show_panel(select_node_panel(to_param1), kFade);
            break;
        case 43:
            hide_panel(contest_);
            show_panel(select_site_panel(to_param2), kFade);
            show_panel(select_node_panel(to_param1), kFade);
            break;
        default:
            break;
    }
}

// Exchanges two widgets without a fade; either may be null. The caller must have stopped their
// actions and turned touch off. The hidden widget gets touch back at once, the shown one only
// kFade after it appears.
void layer_room::show_swap(engine::ui::Widget* out, engine::ui::Widget* in, float delay) {
    if (out != nullptr) {
        out->runAction(Sequence::create(DelayTime::create(delay), visible(out, false), touches(out, true)));
    }
    if (in != nullptr) {
        in->runAction(Sequence::create(DelayTime::create(delay), visible(in, true), DelayTime::create(kFade),
                                       touches(in, true)));
    }
}

// Slides the bar up, changes its contents while it is up, and slides it down again. The buttons
// and boxes run their own sequences, timed by x and not by the bar's movement.
void layer_room::do_switch_top_part(int from_view, int, int, int to_view, int, int to_param2) {
    class_global_data* global = get_share_global_data();
    const float H = engine::Director::getInstance()->getVisibleSize().height;
    float x = 0.2f;
    // With no earlier view the bar starts in its raised position, so the button change needs no
    // delay.
    if (from_view == 0) {
        top_bar_->setPosition(engine::Vec2(0, H));
        x = 0;
    }
    // Return or close button.
    return_->stopAllActions();
    close_->stopAllActions();
    return_->setTouchEnabled(false);
    close_->setTouchEnabled(false);
    // Both pointers can name the same button. The hiding sequence is therefore started first; if
    // its step ran after the showing one, the button would end up hidden.
    UIButtonEx* shown = return_->isVisible() ? return_ : close_;
    UIButtonEx* next = global->count_operation() == 1 ? close_ : return_;
    shown->runAction(Sequence::create(DelayTime::create(x), visible(shown, false), touches(shown, true)));
    next->runAction(
        Sequence::create(DelayTime::create(x), visible(next, true), DelayTime::create(kFade), touches(next, true)));

    // Lottery or ingot box around the contest view.
    if (from_view == 4 || to_view == 4) {
        lottery_box_->stopAllActions();
        ingot_box_->stopAllActions();
        lottery_box_->setTouchEnabled(false);
        ingot_box_->setTouchEnabled(false);
        if (!global->have_local_module2(kModule2NewShop) && global->have_module(kModuleExchange)) {
            if (to_view == 4) {
                show_swap(lottery_box_, ingot_box_, x);
            } else {
                show_swap(ingot_box_, lottery_box_, x);
            }
        }
    }

    top_bar_->stopAllActions();
    top_bar_->setVisible(true);
    std::vector<engine::FiniteTimeAction*> steps;
    // From view 0 the bar is already raised, so the upward move is left out and the contents
    // change as the first step.
    if (from_view != 0) steps.push_back(MoveTo::create(kFade, engine::Vec2(0, H)));
    const bool one = global->count_operation() == 1;
    int part = 0;  // 0 none, 1 lobby, 2 rule, 3 contest
    // Part 0 keeps the present contents, as from view 1 to 2. From view 3 to 2 gives part 1, since
    // the rule part has to go. View 3 itself gets part 2, or part 1 when count_operation() is 1.
    if (to_view == 4) {
        part = 3;
    } else if (to_view == 3 && !one) {
        part = 2;
    } else if ((to_view == 3 && one) || ((to_view == 1 || to_view == 2) && (from_view == 3 || from_view == 4))) {
        part = 1;
    }
    if (part != 0) {
        // Runs when the bar is up, so the change of parts is not seen. The part and the rule are
        // captured by value, because the call has long returned by then.
        steps.push_back(CallFunc::create([this, part, to_param2]() {
            lobby_top_->setVisible(part == 1);
            rule_top_->setVisible(part == 2);
            contest_top_->setVisible(part == 3);
            do_layout_top();
            if (part != 1) do_layout_rule(to_param2);
        }));
    }
    // The lowered position is one bar height below the raised one, and each switch ends here
    // whatever steps came before.
    steps.push_back(MoveTo::create(kFade, engine::Vec2(0, H - kBarHeight)));
    top_bar_->runAction(Sequence::create(steps));
}

// The bar is lowered out of view, its start button exchanged, and the bar raised again. View 4 has
// no bottom bar, so that branch returns before the start buttons are touched.
void layer_room::do_switch_bottom_part(int from_view, int, int, int to_view, int to_param1, int) {
    class_global_data* global = get_share_global_data();
    bottom_bar_->stopAllActions();
    if (to_view == 4) {
        // With no earlier view the bar is put below the edge and hidden directly; otherwise it
        // slides down first and is hidden when it arrives.
        if (from_view == 0) {
            bottom_bar_->setPosition(engine::Vec2(0, -kBarHeight));
            bottom_bar_->setVisible(false);
        } else {
            bottom_bar_->setVisible(true);
            bottom_bar_->runAction(Sequence::create(MoveTo::create(kFade, engine::Vec2(0, -kBarHeight)),
                                                    visible(bottom_bar_, false), touches(bottom_bar_, false)));
        }
        return;
    }
    // f is the moment at which the bar is below the edge, and the start button is changed then. It
    // is 0 from view 0, where the bar begins there, and kFade otherwise.
    float f = 0;
    if (from_view == 4) {
        bottom_bar_->setVisible(true);
        // After the contest view the bar was left hidden, lowered and without touch, so this
        // sequence has to restore all three.
        bottom_bar_->runAction(Sequence::create(DelayTime::create(kFade), visible(bottom_bar_, true),
                                                MoveTo::create(kFade, engine::Vec2(0, 0)), touches(bottom_bar_, true)));
        f = kFade;
    } else if (from_view >= 1 && from_view <= 3) {
        bottom_bar_->setVisible(true);
        bottom_bar_->runAction(Sequence::create(MoveTo::create(kFade, engine::Vec2(0, -kBarHeight)),
                                                MoveTo::create(kFade, engine::Vec2(0, 0))));
        f = kFade;
    } else {
        bottom_bar_->setPosition(engine::Vec2(0, -kBarHeight));
        bottom_bar_->setVisible(true);
        bottom_bar_->runAction(MoveTo::create(kFade, engine::Vec2(0, 0)));
        f = 0;
    }

    // All three buttons are stopped, not just the visible one, because a step left over from an
    // earlier switch could show or hide a button later.
    for (UIButtonEx* start : {more_game_, site_start_, rule_start_}) {
        start->stopAllActions();
        start->setTouchEnabled(false);
    }
    // Takes the first visible button in this order. It can be the same as the next one, so its
    // hiding sequence is started before the showing one.
    UIButtonEx* old = rule_start_->isVisible() ? rule_start_
                      : site_start_->isVisible() ? site_start_
                      : more_game_->isVisible()  ? more_game_
                                                 : nullptr;
    if (old != nullptr) old->runAction(Sequence::create(DelayTime::create(f), visible(old, false), touches(old, true)));

    // In views 2 and 3 more_game_ appears only with kModuleLobbyList off and kModule2AllGroups on;
    // every other combination gives the view's own start button. View 1 shows site_start_ or,
    // without kModule2FriendSite, none.
    UIButtonEx* next = nullptr;
    if (to_view == 3) {
        next = global->have_module(kModuleLobbyList)
                   ? site_start_
                   : (global->have_module2(kModule2AllGroups) ? more_game_ : site_start_);
    } else if (to_view == 2) {
        next = (global->have_module(kModuleLobbyList) || !global->have_module2(kModule2AllGroups)) ? rule_start_
                                                                                                   : more_game_;
    } else if (to_view == 1) {
        next = global->have_module2(kModule2FriendSite) ? site_start_ : nullptr;
    }
    // With no next button the hiding of the old one is already under way, so the bar comes up
    // without a start button.
    if (next == nullptr) return;
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(DelayTime::create(f));
    // The title and tag are set just before the button appears; doing it earlier would change a
    // rule_start_ that is still on view.
    if (next == rule_start_) {
        steps.push_back(CallFunc::create([this, to_param1]() { do_layout_rule_start(to_param1); }));
    }
    steps.push_back(visible(next, true));
    // The wait matches the bar's rise, so the button takes touches only once the bar has arrived:
    // at kFade from view 0, at twice kFade from the others.
    steps.push_back(DelayTime::create(kFade));
    steps.push_back(touches(next, true));
    next->runAction(Sequence::create(steps));
}

// The {GAMEID} mark in the path is filled with the rule: rule 12 loads
// scene_room/icons/sites/12.png. The rule is also stored as the tag of rules_.
void layer_room::do_layout_rule(int rule) {
    rule_title_->loadTexture(common_file(class_tools::string_replace_key("scene_room/icons/sites/{GAMEID}.png",
                                                                         "{GAMEID}", std::to_string(rule))));
    rules_->setTag(rule);
    const float gap = engine::Director::getInstance()->getVisibleSize().width > 1100 ? 20 : 15;
    // The position uses the width of the title image, so the texture must be loaded first. With
    // the title at x = 100, an image 200 wide and a screen 1280 wide, x is 100 + 200 + 20 = 320.
    rules_->setPosition(engine::Vec2(rule_title_->getPositionX() + rule_title_->getContentSize().width + gap,
                                     rule_title_->getPositionY()));
}

// Offers the rule of this game that was played last, or the first rule if none has a stored time.
// Each early return leaves the former title and tags in place.
void layer_room::do_layout_rule_start(int game) {
    class_global_data* global = get_share_global_data();
    std::vector<int> rules;
    global->get_rule_data(rules, game);
    if (rules.empty()) return;
    int chosen = 0;
    long long best = 0;
    for (int rule : rules) {
        const long long played = global->get_config_value("last_playtime_" + std::to_string(rule), 0LL);
        // A time of 0 means no stored play. Equal times go to the later rule: 0, 500, 500, 300
        // selects the third.
        if (played != 0 && played >= best) {
            best = played;
            chosen = rule;
        }
    }
    if (best == 0) chosen = rules.front();
    if (chosen == 0) return;
    struct_game_data data;
    if (!global->get_game_data(data, chosen)) return;
    // A name equal to the description is shown once; otherwise the two are joined with a hyphen.
    const std::string title = data.name == data.desc ? data.name : data.name + "-" + data.desc;
    rule_start_title_->setText(title);
    // The title and the button carry the same rule as their tag, so both must be set together.
    rule_start_title_->setTag(chosen);
    rule_start_->setTag(chosen);
}

// Runs from the timer set in on_do_hint_from_game, so the scene and the date are tested when the
// delay is over, not when the game was left.
void layer_room::on_scheduleonce_customer_bubble(float) {
    class_global_data* global = get_share_global_data();
    if (global->get_last_scene() != 4) return;
    const std::string key = "last_popups_time_customer_bubble_" + std::to_string(global->self_user_data.user_id);
    const std::string today = class_tools::get_current_date();
    if (global->get_config_value(key, "0") == today) return;
    // Today is stored only if show_bubble reports success, so a bubble that did not appear may be
    // tried again the same day. The runs_today steps store the date before their other conditions
    // are tested.
    if (customer_->show_bubble("提建议领豪礼")) global->set_config_value(key, today);
}
