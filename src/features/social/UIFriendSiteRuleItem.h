// UIFriendSiteRuleItem: one game of the friend-room creation popup's list, a
// tab button whose label pictures are "common/friendsite/create/{ID}_1.png"
// (normal) and "{ID}_2.png" (selected) of the game id, carrying the game's
// friend-room entry.
//
// Thread safety: main thread only.
#pragma once

#include "core/struct_config_records.h"
#include "ui/kit/UIControl.h"

class UIFriendSiteRuleItem : public UIControlBtn {
public:
    UIFriendSiteRuleItem() = default;
    ~UIFriendSiteRuleItem() override = default;

    static UIFriendSiteRuleItem* create();
    bool init() override;
    using UIControlBtn::init;
    std::string getDescription() const override { return "UIFriendSiteRuleItem"; }

    // Keeps the entry, sets the two label pictures and the tag (the game id).
    void setFriendSiteData(const struct_friendsite& site);
    struct_friendsite getFriendSiteData() const { return site_; }
    const struct_friendsite& friend_site() const { return site_; }

private:
    struct_friendsite site_;
};
