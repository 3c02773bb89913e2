/*
 * Turns the lobby's social calls into text lines handed to feature_calls::record(), with nothing
 * put on the screen; UIBugle is a layout with a size and no content.
 */
#include "features/social/lobby_social_calls.h"

#include "features/feature_calls.h"
#include "features/feature_seam_view.h"

UIBugle* UIBugle::create() { return engine::createAutoreleased<UIBugle>(); }

bool UIBugle::init() {
    if (!engine::ui::Layout::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));
    return true;
}

void UIBugle::play(std::string text, int times, std::string second_text) {
    // The arguments are joined without quotes: play("hi", 2, "") records "UIBugle::play(hi,2,)".
    feature_calls::record("UIBugle::play(" + text + "," + std::to_string(times) + "," + second_text + ")");
}

void UISystemNotice::ShowSystemNotice() { feature_calls::record("UISystemNotice::ShowSystemNotice()"); }

void UIFriendSitePanel::ShowFriendSitePanel(int game) {
    feature_calls::record("UIFriendSitePanel::ShowFriendSitePanel(" + std::to_string(game) + ")");
}

void UIMail::ShowMail() { feature_calls::record("UIMail::ShowMail()"); }

void UIOfficial::ShowOfficial() { feature_calls::record("UIOfficial::ShowOfficial()"); }

// Looked up by name, and unlike the calls above not recorded.
feature_seam_view* UISystemNotice::Instance() { return feature_seam_view::get("UISystemNotice"); }
