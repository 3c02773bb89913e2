/*
 * Drives the popup from opening a game to reporting its players. show() keeps the game's id and
 * time text and requests the players; the reply replaces records_, and reload_data() lays them out
 * on pooled rows. The report and OK buttons share one place, and which of them is visible marks
 * whether report mode is on. OK gathers the ticks from the shown rows and sends them with the id
 * and time that show() stored, so both requests speak of the same game.
 */
#include "features/contest/UIRecordDetails.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/contest/contest_requests.h"
#include "features/contest/record_reading.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIRecordDetails* g_details = nullptr;
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

const Vec2 kListCorner(-300, -134);
// Both buttons sit here, so exactly one may be visible at a time; every switch sets the pair
// together.
const Vec2 kButtonPlace(0, -185);
const char* const kReportType = "huopai";
const char* const kTooFewHint = "举报伙牌作弊，请至少选择2名玩家";

}  // namespace

UIRecordDetails::~UIRecordDetails() {
    // The test keeps another popup registered when this one is destroyed after that one has taken
    // the pointer.
    if (g_details == this) g_details = nullptr;
}

UIRecordDetails* UIRecordDetails::create() { return engine::createAutoreleased<UIRecordDetails>(); }

bool UIRecordDetails::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/recorddetails/back.png"));
    UIPopups::setSize(engine::Size(kWidth, kHeight));
    if (popup_kit::add_picture(this, "common/recorddetails/title.png",
                               Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) == nullptr) {
        return false;
    }
    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setPosition(kListCorner);
    addChild(list_);
    list_->setLocalZOrder(kListZOrder);
    report_ = popup_kit::add_button(this, "common/recorddetails/btn_report.png", kButtonPlace, true);
    ok_ = popup_kit::add_button(this, "common/recorddetails/btn_ok.png", kButtonPlace, true);
    // Checked before the listeners are attached, as the lines below dereference both buttons.
    if (report_ == nullptr || ok_ == nullptr) return false;
    report_->addTouchEventListener(this, &UIRecordDetails::on_btn_report);
    ok_->addTouchEventListener(this, &UIRecordDetails::on_btn_ok);
    report_->setVisible(true);
    ok_->setVisible(false);
    return true;
}

bool UIRecordDetails::page_context(int& id, std::string& text) {
    id = game_id_;
    text.clear();
    return true;
}

UIRecordDetails* UIRecordDetails::Instance() { return UIBaseView::single_instance(g_details); }

void UIRecordDetails::ShowRecordDetails(std::string msec, int gameid) {
    UIRecordDetails* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(std::move(msec), gameid);
}

// Leaves report mode first: closing clears the rows but does not swap the buttons back, so a popup
// closed in report mode would otherwise reopen with OK showing.
void UIRecordDetails::show(std::string msec, int gameid) {
    game_id_ = gameid;
    msec_ = std::move(msec);
    report_->setVisible(true);
    ok_->setVisible(false);
    // Reads the members, not the parameter, whose text was moved away above.
    request_record_details(msec_, game_id_);
    setVisible(true);
}

// Clearing waits until the leaving has finished, so the rows are not emptied while the popup is
// still closing.
void UIRecordDetails::on_leave_finish() {
    UIPopups::on_leave_finish();
    clear_item();
}

void UIRecordDetails::request_record_details(const std::string& msec, int gameid) {
    // The game's time goes into the address as it is.
    const class_global_data* global = get_share_global_data();
    std::string url = global->make_url(web_api::kRecordDetails);
    // The "{NODEID}" placeholder of this address carries the game's id.
    url = class_tools::string_replace_key_with_integer(url, "{NODEID}", gameid);
    url = class_tools::string_replace_key(url, "{MSEC}", msec);
    url = global->make_url(url);
    details_call_.get_address(url, contest_requests::overlaid_policy(),
                              [this](const hall_reply::web_reply& reply) { on_http_record_details(reply); });
}

// Builds one record per element of "records". A missing "user" reads as a null value, so the
// element still gives a record: {"userid": 7, "gold": -50} yields user 7 with gold -50, face 0 and
// an empty nickname. When "records" is no array the list ends up empty.
void UIRecordDetails::on_http_record_details(const hall_reply::web_reply& reply) {
    using namespace record_reading;
    // One value for the whole game, copied into each record below.
    const bool is_friend = flag(member(reply.resdata, "info"), "is_friend");
    records_.clear();
    const Json::Value& list = member(reply.resdata, "records");
    if (list.isArray()) {
        for (const Json::Value& element : list) {
            const Json::Value& user = member(element, "user");
            struct_record_details record;
            record.userid = number(element, "userid");
            record.faceid = number(user, "faceid");
            record.gender = number(user, "gender");
            record.frame = number(user, "frame");
            record.noble = number(user, "noble");
            record.gold = number(element, "gold");
            record.score = number(element, "score");
            record.is_friend = is_friend;
            record.nickname = text(user, "nickname");
            records_.push_back(std::move(record));
        }
    }
    reload_data();
}

// Returns the shown rows to the pool and takes the report state off them, since a row may next
// stand for a different player.
void UIRecordDetails::clear_item() {
    pool_.clear([](UIDetailsItem* row) {
        if (!row->is_own()) row->clear_check();
        row->hide_report();
    });
}

// A new row is attached to the list only when it is built; a reused one is still its child. Null
// when a row could not be created, which the caller skips.
UIDetailsItem* UIRecordDetails::get_item() {
    return pool_.take([this]() -> UIDetailsItem* {
        UIDetailsItem* row = UIDetailsItem::create();
        if (row != nullptr) list_->addChild(row);
        return row;
    });
}

// Fills the rows in record order, then places them from the top down with the own row first and
// the rest in their order.
void UIRecordDetails::reload_data() {
    clear_item();
    for (const struct_record_details& record : records_) {
        UIDetailsItem* row = get_item();
        if (row != nullptr) row->set_data(record);
    }
    const std::vector<UIDetailsItem*>& rows = pool_.rows();
    // Never lower than the visible list, so that a short list hangs from the top. Five rows give 5
    // x 78 = 390 with places 312, 234, 156, 78 and 0; two rows need only 156, so the height is 328
    // and the places are 250 and 172.
    const float height = std::max(kRowStep * static_cast<float>(rows.size()), kListHeight);
    list_->setInnerContainerSize(engine::Size(kListWidth, height));
    const auto own = std::find_if(rows.begin(), rows.end(), [](const UIDetailsItem* row) { return row->is_own(); });
    float top = height - kRowStep;
    if (own != rows.end()) {
        (*own)->setPosition(Vec2(0, top));
        top -= kRowStep;
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        // Already placed above; without an own row this never matches.
        if (it == own) continue;
        (*it)->setPosition(Vec2(0, top));
        top -= kRowStep;
    }
    list_->jumpToTop();
}

void UIRecordDetails::on_btn_report(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    ok_->setVisible(true);
    report_->setVisible(false);
    // Only rows shown now get a box; ones filled by a later reply start without it.
    for (UIDetailsItem* row : pool_.rows()) row->show_report();
}

std::string UIRecordDetails::ticked_user_ids() const {
    std::string ids;
    for (const UIDetailsItem* row : pool_.rows()) {
        if (!row->get_check()) continue;
        // A comma goes before each id but the first: ticked users 101 and 205 give "101,205".
        if (!ids.empty()) ids += ",";
        // The text is nothing but the placeholder, so the result is the plain id.
        ids += class_tools::string_replace_key_with_integer("{USERID}", "{USERID}", row->get_data().userid);
    }
    return ids;
}

void UIRecordDetails::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    size_t ticked = 0;
    for (const UIDetailsItem* row : pool_.rows()) {
        if (row->get_check()) ++ticked;
    }
    // With one tick the hint appears and nothing is sent; report mode and the tick stay, so the
    // player can add another.
    if (ticked < kMinReported) {
        UIHinting::ShowHinting(kTooFewHint, false);
        return;
    }
    // The game's time and the ids go into the address as they are.
    const class_global_data* global = get_share_global_data();
    std::string url = global->make_url(web_api::kReportPlayer);
    url = class_tools::string_replace_key(url, "{TYPE}", kReportType);
    url = class_tools::string_replace_key_with_integer(url, "{GAMEID}", game_id_);
    url = class_tools::string_replace_key(url, "{MSEC}", msec_);
    url = class_tools::string_replace_key(url, "{USERIDS}", ticked_user_ids());
    url = global->make_url(url);
    // A lost or refused reply keeps the report mode.
    report_call_.get_address(url, contest_requests::overlaid_policy(),
                             [this](const hall_reply::web_reply& reply) { on_http_report_player(reply); });
}

// Shows the answer and ends report mode: the boxes go and the report button takes its place back
// from OK.
void UIRecordDetails::on_http_report_player(const hall_reply::web_reply& reply) {
    // The service's answer is a text; any other value says no more than "resmsg".
    UIHinting::ShowHinting(reply.resdata.isString() ? reply.resdata.asString() : reply.resmsg, false);
    for (UIDetailsItem* row : pool_.rows()) row->hide_report();
    report_->setVisible(true);
    ok_->setVisible(false);
}
