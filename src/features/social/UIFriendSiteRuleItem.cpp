/*
 * Builds a tab button in create and init, then setFriendSiteData binds it to one game by storing
 * the entry and deriving its pictures and tag from the id.
 */
#include "features/social/UIFriendSiteRuleItem.h"

#include "core/class_tools.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kNormalLabel = "common/friendsite/create/{ID}_1.png";
const char* const kSelectedLabel = "common/friendsite/create/{ID}_2.png";
}  // namespace

UIFriendSiteRuleItem* UIFriendSiteRuleItem::create() {
    auto* item = engine::createAutoreleased<UIFriendSiteRuleItem>();
    if (item == nullptr) return nullptr;
    return item;
}

bool UIFriendSiteRuleItem::init() {
    if (!UIControlBtn::init()) return false;
    setBright(true);
    setPressedActionEnabled(false);
    return true;
}

void UIFriendSiteRuleItem::setFriendSiteData(const struct_friendsite& site) {
    // Stored by value, so the getters keep answering after the caller's record is gone; a second
    // call replaces entry, pictures and tag together.
    site_ = site;
    set_loadtextures_imageview(
        popup_kit::common_file(class_tools::string_replace_key_with_integer(kNormalLabel, "{ID}", site.id)),
        popup_kit::common_file(class_tools::string_replace_key_with_integer(kSelectedLabel, "{ID}", site.id)));
    setTag(site.id);
}
