/*
 * ShowRecord slides the panel in and, for a node other than the one held, sends a request; the
 * reply replaces records_, and reload_data lays them out in pooled rows. node_id_ serves as the
 * key of what is held, so it decides whether an opening asks again. Showing and hiding both go
 * through setVisible, which runs the slide as an action sequence and leaves the page start and
 * finish calls to that sequence's callbacks.
 */
#include "features/contest/UIGameRecord.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "features/contest/record_reading.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIGameRecord* g_record = nullptr;
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

const Vec2 kTitlePlace(0, 289);
const Vec2 kHintPlace(0, -292);
const Vec2 kMascotPlace(0, 20);
const Vec2 kClosePlace(320, 0);

// No overlay; a lost reply is silent, a refused one goes to the handler
// (which forgets the node so that the next opening asks again).
const web_policy kRecordPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::deliver;
    return policy;
}();
}  // namespace

UIGameRecord::~UIGameRecord() {
    if (g_record == this) g_record = nullptr;
    node_id_ = kNoNode;
    // A view destroyed while it is open or still sliding never reaches on_leave_finish, so the
    // page is finished here as well. After a normal close this is a second call.
    class_action_manager::page_finish(this);
}

UIGameRecord* UIGameRecord::create() { return engine::createAutoreleased<UIGameRecord>(); }

bool UIGameRecord::init() {
    if (!UIBaseView::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The base version hides the view at once; this class's own setVisible is meant for the slide.
    engine::ui::Layout::setVisible(false);

    mask_ = engine::ui::ImageView::create(popup_kit::common_file("common/mask.png"));
    panel_ = engine::ui::ImageView::create(popup_kit::common_file("common/gamerecord/back.png"));
    list_ = engine::ui::ScrollView::create();
    if (mask_ == nullptr || panel_ == nullptr || list_ == nullptr) return false;
    mask_->setScale9Enabled(true);
    mask_->setSize(visible);
    mask_->setPosition(Vec2(visible.width / 2, visible.height / 2));
    // The mask covers the whole visible area and takes touches, so a tap beside the panel closes
    // the view.
    mask_->setTouchEnabled(true);
    mask_->addTouchEventListener(this, &UIGameRecord::on_btn_close);
    addChild(mask_);

    panel_->setPosition(Vec2(kPanelHiddenX, visible.height / 2));
    // The panel takes touches itself, so that a tap on it does not fall through to the mask and
    // close the view.
    panel_->setTouchEnabled(true);
    addChild(panel_);
    if (popup_kit::add_picture(panel_, "common/gamerecord/title.png", kTitlePlace) == nullptr ||
        popup_kit::add_picture(panel_, "common/gamerecord/img_hint.png", kHintPlace) == nullptr) {
        return false;
    }
    mascot_ = popup_kit::add_picture(panel_, "common/gamerecord/img_mascot.png", kMascotPlace);
    close_ = popup_kit::add_button(panel_, "common/gamerecord/btn_close.png", kClosePlace, false);
    if (mascot_ == nullptr || close_ == nullptr) return false;
    mascot_->setVisible(false);
    close_->addTouchEventListener(this, &UIGameRecord::on_btn_close);

    // The panel places its widgets from its centre; the list's lower-left
    // corner is at its left edge, 56 above the screen's bottom.
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    // With a visible height of 720 the y is 56 - 360 = -304, which is 56 on the screen because the
    // panel's centre is at 360.
    list_->setPosition(Vec2(-panel_->getSize().width / 2, kListBottom - visible.height / 2));
    panel_->addChild(list_, kListZOrder);
    // The first rows are built at once and kept hidden.
    for (int i = 0; i < kPooledRows; ++i) {
        // get_item adds each new row to list_, so the list has to exist before this loop.
        if (get_item() == nullptr) return false;
    }
    pool_.clear();
    return true;
}

bool UIGameRecord::page_context(int& id, std::string& text) {
    id = node_id_;
    text.clear();
    return true;
}

bool UIGameRecord::on_key_back_clicked() {
    // Only starts the slide out; the view itself is kept, with its rows, for the next opening.
    setVisible(false);
    return false;
}

UIGameRecord* UIGameRecord::Instance() { return UIBaseView::single_instance(g_record); }

void UIGameRecord::ShowRecord(int node_id) {
    UIGameRecord* view = Instance();
    if (view == nullptr) return;
    view->setLocalZOrder(class_tools::get_index());
    view->setVisible(true);
    // Tested after the view is shown, so the same node still slides in. The id is stored when the
    // request is made, so reopening the node while its reply is pending sends no second one.
    if (node_id == view->node_id_) return;  // the rows held are this node's
    // Set before the request, which reads the node from this field.
    view->node_id_ = node_id;
    view->request_record_data();
}

// The slide changes x only; y is read from the panel so that both moves keep its height on the
// screen.
void UIGameRecord::setVisible(bool visible) {
    const float y = panel_ != nullptr ? panel_->getPositionY() : 0;
    if (visible) {
        engine::ui::Layout::setVisible(true);
        if (mask_ == nullptr || panel_ == nullptr) return;
        mask_->stopAllActions();
        // A slide still running must be stopped first. If the view is reopened while closing, the
        // old sequence would otherwise go on to on_leave_finish and hide the view just shown.
        panel_->stopAllActions();
        mask_->setOpacity(0);
        mask_->runAction(engine::FadeIn::create(kMaskSeconds));
        // Each showing starts from the hidden place, even if the panel was partly or fully out.
        // Hiding sets no start and moves from wherever the panel is.
        panel_->setPositionX(kPanelHiddenX);
        panel_->runAction(engine::Sequence::create(engine::CallFunc::create([this] { on_enter_start(); }),
                                                   engine::MoveTo::create(kPanelSeconds, Vec2(kPanelShownX, y)),
                                                   engine::CallFunc::create([this] { on_enter_finish(); })));
        return;
    }
    // Without the mask and the panel there is nothing to slide, so the view is hidden directly.
    if (mask_ == nullptr || panel_ == nullptr) {
        engine::ui::Layout::setVisible(false);
        return;
    }
    mask_->stopAllActions();
    panel_->stopAllActions();
    mask_->setOpacity(255);
    mask_->runAction(engine::FadeOut::create(kMaskSeconds));
    // The view stays visible during the slide and is hidden by the last step; hiding it here would
    // make the panel vanish at once.
    panel_->runAction(engine::Sequence::create(engine::CallFunc::create([this] { on_leave_start(); }),
                                               engine::MoveTo::create(kPanelSeconds, Vec2(kPanelHiddenX, y)),
                                               engine::CallFunc::create([this] { on_leave_finish(); })));
}

void UIGameRecord::on_enter_start() {
    class_action_manager::page_start(this);
    engine::ui::Layout::setVisible(true);
    deleteWaitVisible(this);
}

void UIGameRecord::on_leave_finish() {
    class_action_manager::page_finish(this);
    // Must be the base version: this class's setVisible(false) would start another slide out,
    // which would end here again.
    engine::ui::Layout::setVisible(false);
}

void UIGameRecord::request_record_data() {
    // The count goes up only when get returns true, so it can be lower than the number of times
    // this method was called.
    if (call_.get(web_api::kGameRecord, {{"{NODEID}", node_id_}, {"{SIZE}", kRecordSize}}, kRecordPolicy,
                  [this](const hall_reply::web_reply& reply) { on_http_record_data(reply); })) {
        ++requests_;
    }
}

void UIGameRecord::on_http_record_data(const hall_reply::web_reply& reply) {
    if (!reply.success()) {
        node_id_ = kNoNode;  // the next opening asks again
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        return;
    }
    using namespace record_reading;
    // Cleared before the list is looked at, so a successful reply without a "records" array counts
    // as no records and shows the mascot.
    records_.clear();
    const Json::Value& list = member(reply.resdata, "records");
    if (list.isArray()) {
        for (const Json::Value& element : list) {
            struct_game_record record;
            record.score = number(element, "score");
            record.gold = wide_number(element, "gold");
            record.gameid = number(element, "gameid");
            record.serverid = number(element, "serverid");
            record.is_friend = flag(element, "is_friend");
            record.code = number(element, "code");
            record.msec = text(element, "msec");
            record.name = text(element, "name");
            record.logtime = text(element, "logtime");
            records_.push_back(std::move(record));
        }
    }
    reload_data();
}

UIGameRecordItem* UIGameRecord::get_item() {
    // A row joins the list once, when it is made. A reused row is already a child of it and only
    // needs new data and a new place.
    return pool_.take([this]() -> UIGameRecordItem* {
        UIGameRecordItem* row = UIGameRecordItem::create();
        if (row != nullptr) list_->addChild(row);
        return row;
    });
}

void UIGameRecord::reload_data() {
    // Comes before the empty check, so rows of an earlier reply are given back to the pool in
    // either case.
    pool_.clear();
    if (records_.empty()) {
        list_->setVisible(false);
        mascot_->setVisible(true);
        return;
    }
    list_->setVisible(true);
    mascot_->setVisible(false);
    // At least the visible height, so that few rows start at the top: 3 records need 300 and get
    // 522, 10 records get 1000.
    const float height = std::max(kRowStep * static_cast<float>(records_.size()), kListHeight);
    list_->setInnerContainerSize(engine::Size(kListWidth, height));
    for (size_t k = 0; k < records_.size(); ++k) {
        UIGameRecordItem* row = get_item();
        if (row == nullptr) continue;
        row->set_data(records_[k]);
        // Places run down from the top, half a step in: with a height of 1000 the ten rows sit at
        // 950, 850 and so on to 50. A row that could not be made leaves its place empty.
        row->setPosition(Vec2(kListWidth / 2, height - kRowStep / 2 - kRowStep * static_cast<float>(k)));
    }
    list_->jumpToTop();
}

// Serves both the close button and the mask, and acts only when the touch ends on them, not when
// it begins.
void UIGameRecord::on_btn_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
}
