// UIFriendSiteRoomPanel: the friend rooms the player created that still
// exist on the auxiliary server, fetched (request 104) at every opening and
// after every dismissal ("MSG_LAYOUT_FRIENDSITE"). Rooms of games the
// device does not list, or of variants their entry lacks, are left out.
//
// Rows are built on demand and kept: a refreshed list hides every row and
// takes the hidden ones again, last hidden first. Closing only hides the
// popup. One popup per main layer.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/scroll_view.h"
#include "net/class_auxi_callback.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

class UIFriendSiteRoomItem;

class UIFriendSiteRoomPanel : public UIPopups, public class_auxi_callback {
public:
    static constexpr float kWidth = 664;
    static constexpr float kHeight = 466;
    static constexpr float kListWidth = 612;
    static constexpr float kListHeight = 370;
    static constexpr float kRowHeight = 115;
    static constexpr int kKindList = 104;

    UIFriendSiteRoomPanel();
    ~UIFriendSiteRoomPanel() override;

    static void ShowFriendSiteRoomPanel();
    // The popup under the main layer, or null when there is none.
    static UIFriendSiteRoomPanel* Instance();

    bool init() override;
    std::string getDescription() const override { return "UIFriendSiteRoomPanel"; }
    std::string page_name() override { return getDescription(); }

    void show();
    void request_friend_site();
    void on_layout(engine::Ref* object);

    // class_auxi_callback
    void on_auxi_result(int kind, int code, std::string text) override;

    engine::ui::ImageView* get_no_room() const { return no_room_; }
    engine::ui::ScrollView* get_list() const { return list_; }
    const std::vector<UIFriendSiteRoomItem*>& get_rows() const { return row_pool_.rows(); }
    const std::deque<UIFriendSiteRoomItem*>& get_spares() const { return row_pool_.spares(); }

private:
    engine::ui::ImageView* no_room_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    // The hidden rows come back last first.
    row_pool<UIFriendSiteRoomItem> row_pool_{row_pool<UIFriendSiteRoomItem>::reuse::newest_first};
    bus_listening listening_{this};
};
