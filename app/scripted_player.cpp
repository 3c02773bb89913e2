// The runner's scripted player.
#include "scripted_player.h"

#include <cstdio>
#include <utility>

#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/scene.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/widget.h"
#include "engine/ui/ui_testing.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/lobby_game_panel.h"
#include "scenes/lobby/lobby_site_panel.h"
#include "scenes/lobby/scene_room.h"
#include "scenes/logon/UIAgreement.h"
#include "scenes/logon/UILogon.h"
#include "scenes/logon/UIRealName.h"
#include "scenes/logon/layer_logon.h"
#include "scenes/logon/scene_logon.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/UIEditBox.h"
#include "web/scene_update.h"

namespace {

// The popup of that description on the main layer when it is showing; the
// popups are looked up rather than asked for, so that none is made here.
engine::Node* shown_popup(engine::Node* root, const std::string& description) {
    if (root == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : root->getChildren()) {
        if (child->getDescription() == description && child->isVisible()) {
            return child;
        }
        if (engine::Node* inner = shown_popup(child, description)) {
            return inner;
        }
    }
    return nullptr;
}

// Shown, on a shown parent, and done with its pop-in.
bool ready(engine::Node* node) {
    if (node == nullptr || node->getNumberOfRunningActions() > 0) {
        return false;
    }
    for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

bool type_into(UIEditBox* box, const std::string& text) {
    if (box == nullptr) {
        return false;
    }
    const char* current = box->getText();
    if (current != nullptr && text == current) {
        return true;
    }
    box->setText("");
    return engine::testing::tapWidget(box) && engine::testing::typeText(text);
}


// The widget of that name under node (the game layout's buttons).
engine::ui::Widget* find_widget(engine::Node* node, const std::string& name) {
    if (node == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name) {
            if (auto* widget = dynamic_cast<engine::ui::Widget*>(child)) {
                return widget;
            }
        }
        if (engine::ui::Widget* found = find_widget(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The topmost popup showing over the running scene, done with its pop-in: a
// message box before any other (it is asked over another popup), else the
// newest.
UIPopups* shown_lobby_popup(bool* opening) {
    *opening = false;
    UIPopups* found = nullptr;
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* popup = dynamic_cast<UIPopups*>(view);
        if (popup == nullptr || !popup->isVisible() || !UIBaseView::is_under_main(popup)) {
            continue;
        }
        bool shown = true;
        for (engine::Node* n = popup; n != nullptr; n = n->getParent()) {
            shown = shown && n->isVisible();
        }
        if (!shown) {
            continue;
        }
        if (popup->getNumberOfRunningActions() > 0) {
            *opening = true;  // opening or closing: wait for it
            return nullptr;
        }
        if (found == nullptr || dynamic_cast<UIMessageBox*>(found) == nullptr) {
            found = popup;
        }
    }
    return found;
}

// The message box showing over the running scene, done with its pop-in.
UIMessageBox* shown_message_box() {
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* box = dynamic_cast<UIMessageBox*>(view);
        if (box == nullptr || !UIBaseView::is_under_main(box) || box->getNumberOfRunningActions() > 0) {
            continue;
        }
        bool shown = true;
        for (engine::Node* n = box; n != nullptr; n = n->getParent()) {
            shown = shown && n->isVisible();
        }
        if (shown) {
            return box;
        }
    }
    return nullptr;
}

// The real-name form's sample entries: a made-up adult.
const char kRealName[] = "张三";
const char kIdNumber[] = "110101199001011237";

}  // namespace

scripted_player::scripted_player(std::string account, std::string password, int game)
    : account_(std::move(account)), password_(std::move(password)), game_(game) {}

std::string scripted_player::shown_message_text() {
    UIMessageBox* box = shown_message_box();
    if (box == nullptr || box->get_message_label() == nullptr) {
        return std::string();
    }
    return box->get_message_label()->getString();
}

std::string scripted_player::where() const {
    const std::string game = std::to_string(game_);
    switch (stage_) {
    case kLogin:
        return "the player did not reach the lobby";
    case kLobby:
        return game_ > 0 ? "the player did not tap the icon of game " + game
                         : "the player did not close the lobby's popups";
    case kEntering:
        return "game " + game + " did not open";
    case kTable:
        return "the round of game " + game + " did not end";
    case kBack:
        return "the player is not back in the lobby after the round of game " + game;
    case kDone:
        break;
    }
    return failure_;
}

void scripted_player::give_up(const std::string& why) {
    std::printf("hall_runner: player gives up: %s\n", why.c_str());
    if (failure_.empty()) {
        failure_ = why;
    }
    enter_stage(kDone);
}

void scripted_player::tick(double elapsed, bool may_act) {
    now_ = elapsed;
    if (engine::network::HttpClient::getInstance()->pendingCount() > 0) last_request_ = elapsed;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const std::string name = scene != nullptr ? scene->getDescription() : std::string();
    if (name != scene_name_) {
        scene_name_ = name;
        scene_since_ = elapsed;
        lobby_counted_ = false;
    }
    if (!may_act || elapsed < next_) {
        return;
    }
    if (act()) {
        next_ = elapsed + kStepSeconds;
    }
}

bool scripted_player::lobby_came(double elapsed) const {
    if (stage_ == kDone || stage_ == kTable || stage_ == kEntering) return true;
    if (dynamic_cast<scene_room*>(engine::Director::getInstance()->getRunningScene()) == nullptr) return true;
    bool opening = false;
    if (shown_lobby_popup(&opening) != nullptr) return true;
    return !opening && UIBaseView::wait_visible().empty() && elapsed - scene_since_ >= kSettleSeconds + kQuietSeconds &&
           elapsed - last_request_ >= kQuietSeconds;
}

bool scripted_player::act() {
    switch (stage_) {
    case kLogin:
        if (dynamic_cast<scene_update*>(engine::Director::getInstance()->getRunningScene()) != nullptr) {
            // A box on the launch screen is its failure (no network, no
            // init reply, an update that needs a restart): only a person
            // can retry, the road ends here.
            const std::string failure = shown_message_text();
            if (!failure.empty()) give_up("the launch failed: " + failure);
            return false;
        }
        if (dynamic_cast<scene_room*>(engine::Director::getInstance()->getRunningScene()) != nullptr) {
            stage_ = kLobby;  // the after-login hints' popups are closed first
            stage_since_ = now_;
            closes_ = 0;
            return false;
        }
        return act_login();
    case kLobby:
    case kEntering:
    case kBack:
        return act_lobby(now_);
    case kTable:
        return act_table(now_);
    case kDone:
        break;
    }
    return false;
}

void scripted_player::enter_stage(stage next) {
    stage_ = next;
    stage_since_ = now_;
    closes_ = 0;
}

bool scripted_player::close_popup() {
    bool opening = false;
    UIPopups* popup = shown_lobby_popup(&opening);
    if (popup == nullptr) {
        if (opening) {
            last_popup_ = now_;
        }
        return opening;  // a popup on its way in or out: wait for it
    }
    last_popup_ = now_;
    if (closes_ >= kMaxCloses) {
        return false;
    }
    ++closes_;
    UIButtonEx* button = nullptr;
    if (auto* form = dynamic_cast<UIRealName*>(popup); form != nullptr && !real_name_sent_) {
        // The verification the account still needs: a player fills it in
        // (an adult's sample name and ID number).
        real_name_sent_ = true;
        std::printf("hall_runner: player fills in the real-name form\n");
        type_into(form->get_name_box(), kRealName);
        type_into(form->get_id_box(), kIdNumber);
        return ready(form->get_ok()) && engine::testing::tapWidget(form->get_ok());
    }
    if (auto* box = dynamic_cast<UIMessageBox*>(popup)) {
        button = ready(box->get_cancel()) ? box->get_cancel() : box->get_ok();
    } else if (auto* award = dynamic_cast<UIAward*>(popup)) {
        button = award->get_ok();
    }
    if (button == nullptr || !ready(button)) {
        button = popup->get_close();
    }
    std::printf("hall_runner: player closes the popup %s\n", popup->getDescription().c_str());
    if (ready(button)) {
        return engine::testing::tapWidget(button);
    }
    // No button to tap: the back key, as a player would press it, but given
    // to this popup alone. The device's key goes to the topmost view, which
    // need not be this one, and a view that passes it on lets the lobby
    // quit the hall: the road would end in the lobby with the run cut short.
    popup->retain();
    const bool passed_on = popup->on_key_back_clicked();
    if (passed_on) {
        std::printf("hall_runner: the popup %s does not take the back key\n", popup->getDescription().c_str());
    }
    popup->release();
    return true;
}

bool scripted_player::act_lobby(double now) {
    auto* scene = dynamic_cast<scene_room*>(engine::Director::getInstance()->getRunningScene());
    if (stage_ == kEntering) {
        if (dynamic_cast<scene_game*>(engine::Director::getInstance()->getRunningScene()) != nullptr) {
            std::printf("hall_runner: player is at the table of game %d\n", game_);
            enter_stage(kTable);
            taps_ = 0;
            verdict_since_ = -1.0;
            return false;
        }
        if (now - stage_since_ > kEnterSeconds) {
            give_up("game " + std::to_string(game_) + " did not open in " +
                    std::to_string(static_cast<int>(kEnterSeconds)) + " s");
            return false;
        }
        // A popup on the way (an error, an offer) is closed; the download
        // on the icon is waited for.
        if (scene != nullptr && close_popup()) return true;
        // A game of several sites shows their list: the first gold site is
        // tapped, as a player picks a room.
        return scene != nullptr && tap_first_site(scene);
    }
    if (scene == nullptr || scene->get_room_layer() == nullptr || now - scene_since_ < kSettleSeconds) {
        return false;
    }
    // The hints' popups are waited for and closed, for a bounded time.
    const bool hints_over = now - scene_since_ > kHintSeconds;
    if (!hints_over) {
        if (close_popup()) {
            return true;
        }
        if (!UIBaseView::wait_visible().empty() && closes_ < kMaxCloses) {
            last_popup_ = now;
            return false;  // the next queued popup is on its way
        }
        if (now - last_popup_ < kQuietSeconds || now - last_request_ < kQuietSeconds ||
            now - scene_since_ < kSettleSeconds + kQuietSeconds) {
            return false;  // a hint may still bring a popup
        }
    }
    bool moving = false;
    if (!lobby_counted_ && UIBaseView::wait_visible().empty() && shown_lobby_popup(&moving) == nullptr && !moving) {
        lobby_counted_ = true;
        ++clear_lobbies_;
        return true;  // the lobby is seen as it is before the player taps on
    }
    if (stage_ == kBack) {
        std::printf("hall_runner: player is back in the lobby after a round of game %d\n", game_);
        enter_stage(kDone);
        return false;
    }
    if (game_ == 0) {
        std::printf("hall_runner: player has closed the lobby's hints\n");
        enter_stage(kDone);
        return false;
    }
    UIGamePanel* panel = scene->get_room_layer()->game_panel();
    if (panel == nullptr) {
        return false;
    }
    for (UIGameItem* item : panel->get_items()) {
        if (item->get_group() == game_ && ready(item)) {
            if (!engine::testing::tapWidget(item)) {
                break;  // something covers it: looked at again next step
            }
            std::printf("hall_runner: player taps the icon of game %d\n", game_);
            enter_stage(kEntering);
            return true;
        }
    }
    if (now - stage_since_ > kEnterSeconds) {
        give_up("the lobby shows no icon of game " + std::to_string(game_));
    }
    return false;
}

bool scripted_player::tap_first_site(scene_room* scene) {
    layer_room* layer = scene->get_room_layer();
    UISitePanel* sites = layer != nullptr ? layer->current_site_panel() : nullptr;
    if (sites == nullptr || sites->get_game() != game_ || !ready(sites)) return false;
    for (UISiteItem* site : sites->get_items()) {
        if (site->get_site().mode != kGoldSiteMode || !ready(site)) continue;
        if (!engine::testing::tapWidget(site)) return false;
        std::printf("hall_runner: player taps the site %d of game %d\n", site->get_site().id, game_);
        return true;
    }
    return false;
}

bool scripted_player::act_table(double now) {
    auto* scene = dynamic_cast<scene_game*>(engine::Director::getInstance()->getRunningScene());
    if (scene == nullptr) {
        if (dynamic_cast<scene_room*>(engine::Director::getInstance()->getRunningScene()) != nullptr) {
            std::printf("hall_runner: player was sent back to the lobby\n");
            enter_stage(kBack);
        }
        return false;
    }
    layer_game* layer = scene->get_game_layer();
    if (layer == nullptr || now - scene_since_ < kSettleSeconds) {
        return false;
    }
    engine::ui::Widget* ready_button = find_widget(layer, "ready");
    engine::ui::Widget* open_button = find_widget(layer, "open");
    engine::ui::Widget* leave_button = find_widget(layer, "leave");
    const bool over = now - stage_since_ > kRoundSeconds;
    if (!over && taps_ == 0 && ready(ready_button)) {
        ++taps_;
        std::printf("hall_runner: player taps ready\n");
        return engine::testing::tapWidget(ready_button);
    }
    if (!over && taps_ == 1 && ready(open_button)) {
        ++taps_;
        std::printf("hall_runner: player opens the card\n");
        return engine::testing::tapWidget(open_button);
    }
    // The round is over once the ready button is back and the table no
    // longer plays: the verdict shows from that frame on. It is left on the
    // table for kVerdictSeconds, so that it is seen (and shot) before the
    // leave.
    const bool round_over = taps_ == 2 && ready(ready_button) && !layer->is_game_running();
    if (round_over && verdict_since_ < 0.0) {
        verdict_since_ = now;
        ++verdicts_;
        std::printf("hall_runner: player sees the round's verdict\n");
        return true;
    }
    if (round_over && now - verdict_since_ < kVerdictSeconds) {
        return false;
    }
    if ((round_over || over) && ready(leave_button)) {
        if (round_over) {
            std::printf("hall_runner: player played a round of game %d and leaves\n", game_);
        } else {
            std::printf("hall_runner: player gives up the round after %.0f s and leaves\n", kRoundSeconds);
            failure_ = "the round of game " + std::to_string(game_) + " did not end in " +
                       std::to_string(static_cast<int>(kRoundSeconds)) + " s";
        }
        enter_stage(kBack);
        return engine::testing::tapWidget(leave_button);
    }
    if (over && now - stage_since_ > 2 * kRoundSeconds) {
        give_up("the table cannot be left");
    }
    return false;
}

bool scripted_player::act_login() {
    auto* scene = dynamic_cast<scene_logon*>(engine::Director::getInstance()->getRunningScene());
    if (scene == nullptr || scene->get_layer() == nullptr) {
        return false;
    }
    layer_logon* layer = scene->get_layer();
    // A box on the login screen is the login's refusal (a wrong password,
    // an unknown account, no connection): the road ends here.
    const std::string refusal = shown_message_text();
    if (!refusal.empty()) {
        give_up("the login failed: " + refusal);
        return false;
    }
    if (auto* agreement = dynamic_cast<UIAgreement*>(shown_popup(scene, "UIAgreement"))) {
        if (!ready(agreement->get_ok())) {
            return false;
        }
        std::printf("hall_runner: player accepts the agreement\n");
        return engine::testing::tapWidget(agreement->get_ok());
    }
    if (auto* logon = dynamic_cast<UILogon*>(shown_popup(scene, "UILogon"))) {
        if (!ready(logon->get_ok())) {
            return false;
        }
        if (logons_typed_ > 0) {
            return false;  // typed once; a refusal leaves the rest to a person
        }
        ++logons_typed_;
        std::printf("hall_runner: player types the account %s and its password\n", account_.c_str());
        type_into(logon->get_account_box(), account_);
        type_into(logon->get_password_box(), password_);
        return engine::testing::tapWidget(logon->get_ok());
    }
    // Nothing is tapped while the login buttons pop in.
    for (int i = 0; i < layer_logon::kButtonCount; ++i) {
        UIButtonEx* button = layer->get_login_button(static_cast<layer_logon::login_button>(i));
        if (button->isVisible() && button->getNumberOfRunningActions() > 0) {
            return false;
        }
    }
    UIButtonEx* check = layer->get_check_box();
    if (ready(check) && check->getTag() == 0) {
        std::printf("hall_runner: player ticks the agreement box\n");
        return engine::testing::tapWidget(check);
    }
    UIButtonEx* account = layer->get_login_button(layer_logon::kAccount);
    if (ready(account) && logons_typed_ == 0) {
        std::printf("hall_runner: player taps the account button\n");
        return engine::testing::tapWidget(account);
    }
    return false;
}
