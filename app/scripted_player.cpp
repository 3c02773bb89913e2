// The runner's scripted player.
#include "scripted_player.h"

#include <cstdio>
#include <utility>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/ui_testing.h"
#include "scenes/logon/UIAgreement.h"
#include "scenes/logon/UILogon.h"
#include "scenes/logon/layer_logon.h"
#include "scenes/logon/scene_logon.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"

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

}  // namespace

scripted_player::scripted_player(std::string account, std::string password)
    : account_(std::move(account)), password_(std::move(password)) {}

void scripted_player::tick(double elapsed) {
    if (elapsed < next_) {
        return;
    }
    if (act()) {
        next_ = elapsed + kStepSeconds;
    }
}

bool scripted_player::act() {
    auto* scene = dynamic_cast<scene_logon*>(engine::Director::getInstance()->getRunningScene());
    if (scene == nullptr || scene->get_layer() == nullptr) {
        return false;
    }
    layer_logon* layer = scene->get_layer();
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
