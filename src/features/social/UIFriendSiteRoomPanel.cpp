/*
 * Asks the auxiliary client for the player's rooms and lays the answer out as rows of a vertical
 * scroll list. Opening the popup and the layout message both lead to request_friend_site, which
 * raises the loading cover; on_auxi_result lowers it, hides the old rows and then fills the list,
 * shows the no-room picture or hints the error text. Rows come from the pool, so a refill writes
 * new room data into existing widgets where it can.
 */
#include "features/social/UIFriendSiteRoomPanel.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "features/social/UIFriendSiteRoomItem.h"
#include "net/class_game_auxi.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_kit.h"

namespace {
UIFriendSiteRoomPanel* g_instance = nullptr;

const char* const kBackPicture = "common/friendsite/room/back.png";
const char* const kTitlePicture = "common/friendsite/room/title.png";
const char* const kNoRoomPicture = "common/friendsite/room/noroom.png";
const char* const kLayoutMessage = "MSG_LAYOUT_FRIENDSITE";
// Lower left corner of the list: -306 is half of the 612 list width, which centres it, and with a
// height of 370 it reaches from -205 up to 165.
const engine::Vec2 kListAt(-306, -205);
}  // namespace

UIFriendSiteRoomPanel::UIFriendSiteRoomPanel() {
    listening_.listen(kLayoutMessage, &UIFriendSiteRoomPanel::on_layout);
}

UIFriendSiteRoomPanel::~UIFriendSiteRoomPanel() {
    // Clears the pointer only if it still names this popup, so destroying an old one cannot drop a
    // newer one.
    if (g_instance == this) g_instance = nullptr;
}

UIFriendSiteRoomPanel* UIFriendSiteRoomPanel::Instance() {
    return g_instance != nullptr && UIBaseView::is_under_main(g_instance) ? g_instance : nullptr;
}

void UIFriendSiteRoomPanel::ShowFriendSiteRoomPanel() {
    UIFriendSiteRoomPanel* popup = UIBaseView::single_instance(g_instance);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

bool UIFriendSiteRoomPanel::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(kBackPicture));
    if (popup_kit::add_picture(this, kTitlePicture, engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) == nullptr) {
        return false;
    }
    no_room_ = popup_kit::add_picture(this, kNoRoomPicture, engine::Vec2(0, 0));
    list_ = engine::ui::ScrollView::create();
    if (no_room_ == nullptr || list_ == nullptr) return false;
    no_room_->setVisible(false);
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setPosition(kListAt);
    addChild(list_);
    return true;
}

void UIFriendSiteRoomPanel::show() {
    setVisible(true);
    request_friend_site();
}

void UIFriendSiteRoomPanel::request_friend_site() {
    no_room_->setVisible(false);
    UILoading::ShowLoading(true, "", true);
    get_share_game_auxi()->action(kKindList, 0, "", this);
}

void UIFriendSiteRoomPanel::on_layout(engine::Ref*) { request_friend_site(); }

void UIFriendSiteRoomPanel::on_auxi_result(int kind, int code, std::string text) {
    UILoading::ShowLoading(false, "", true);
    if (kind != kKindList) return;
    // Runs before the code is tested, so a failed or unreadable answer leaves no rows of the
    // previous list on screen.
    row_pool_.clear();
    if (code != class_game_auxi::kCodeSuccess) {
        UIHinting::ShowHinting(text, false);
        return;
    }
    Json::Value rooms;
    if (!parse_json_text(text, rooms) || !rooms.isArray()) return;
    if (rooms.empty()) {
        no_room_->setVisible(true);
        return;
    }
    // Never lower than the visible list, so a few rows start at its top edge. Two rooms need 230
    // and get 370, with rows at 312.5 and 197.5; five rooms get 575, the first row at 517.5.
    const float inner = std::max(kRowHeight * static_cast<float>(rooms.size()), kListHeight);
    list_->setInnerContainerSize(engine::Size(kListWidth, inner));
    const class_global_data* global = get_share_global_data();
    float y = inner - kRowHeight / 2;
    for (const Json::Value& room : rooms) {
        if (!room.isObject()) continue;
        const int32_t game = hall_json::read_int(room, "gameid");
        const int32_t tallykind = hall_json::read_int(room, "tallykind");
        struct_friendsite site;
        // The order matters: get_friendsite_data fills site, and only then may its items be
        // searched for the variant.
        if (!global->get_game_data(game) || !global->get_friendsite_data(site, game) ||
            site.items.find(tallykind) == site.items.end()) {
            continue;
        }
        // The maker adds a new row to the list once; a row taken again is already its child.
        UIFriendSiteRoomItem* row = row_pool_.take([this]() -> UIFriendSiteRoomItem* {
            UIFriendSiteRoomItem* made = UIFriendSiteRoomItem::create();
            if (made != nullptr) list_->addChild(made);
            return made;
        });
        if (row == nullptr) break;
        row->init(site.name, game, hall_json::read_int(room, "roomid"), hall_json::read_int(room, "code"));
        row->setPosition(engine::Vec2(kListWidth / 2, y));
        y -= kRowHeight;
    }
    list_->jumpToTop();
}
