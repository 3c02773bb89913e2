/*
 * Turns the reply to an order request into the rows of a vertical list. Entering the page sends
 * the request; on_http_exchange_record reads the whole reply into records, sizes the scroll area
 * from their number, then takes one row per record from the pool and fills it through setData. A
 * row keeps its own copy of the record and rewrites its picture, texts and colours each time,
 * which is what lets the pool reuse it. init must have succeeded before a reply is handled, since
 * the handler uses the list and the hint without null checks.
 */
#include "features/exchange/UIExchangeRecord.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "engine/ui/scroll_view.h"
#include "features/exchange/treasure_requests.h"
#include "ui/kit/popup_kit.h"

namespace {
constexpr const char kFolder[] = "common/exchange/exchangerecord/";
const engine::Vec2 kBackCentre(359, 290);
const engine::Vec2 kListCorner(-348, -206);
constexpr int kHintOpacity = 200;
constexpr float kRowFontSize = 22;
const engine::Color3B kRowColour(123, 56, 38);
const engine::Color3B kFirstStatusColour(116, 54, 0);
const engine::Color3B kBlue(54, 131, 226);
const engine::Color3B kGreen(39, 199, 99);
const engine::Color3B kRed(216, 37, 8);
constexpr float kTimeX = -235;
constexpr float kNameX = -5;
constexpr float kOrderX = 156;
constexpr float kStatusX = 285;
// The row picture's dark cell under the status column reaches this far left
// of the column's centre; the order number ends a few points before it.
constexpr float kStatusCellHalfWidth = 62;
constexpr float kColumnGap = 4;
// The order number is centred in its column, which is as wide on its left
// as up to the status cell: a long number (15 characters of the server's
// orders) takes a smaller font instead of running under the status.
constexpr float kOrderColumnWidth = 2 * (kStatusX - kStatusCellHalfWidth - kColumnGap - kOrderX);
constexpr float kOrderMinFontSize = 12;
// The order list asks under the swallowing overlay without its mask.
const web_policy kRecordPolicy = treasure_requests::policy(web_policy::overlay::swallowing, false);

struct status_row {
    int status;
    const char* text;
    engine::Color3B colour;
};
// Statuses are compared for equality and not as bit flags, though the numbers are powers of two: a
// status of 3 matches no row and shows kOtherStatus in blue.
const status_row kStatuses[] = {
    {1, "等待审核", kBlue}, {2, "已经发放", kGreen}, {4, "发放失败", kRed}, {8, "驳回审核", kRed}, {16, "订单处理中", kBlue},
};
constexpr const char kOtherStatus[] = "处理中";

std::string file(const char* name) { return popup_kit::common_file(std::string(kFolder) + name); }

struct_exchange_record read_record(const Json::Value& element) {
    struct_exchange_record record;
    record.create_time = hall_json::read_text(element, "create_time");
    record.fund_name = hall_json::read_text(element, "fund_name");
    record.order_no = hall_json::read_text(element, "order_no");
    record.status = hall_json::read_int(element, "status");
    return record;
}
}  // namespace

// ---- one row ----------------------------------------------------------------------------------

UIExchangeRecordItem* UIExchangeRecordItem::create() { return engine::createAutoreleased<UIExchangeRecordItem>(); }

bool UIExchangeRecordItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    picture_ = file("record_back_0.png");
    loadTexture(picture_);
    // The labels sit on the row's middle line, placed from its centre (a
    // picture places its child widgets from its anchor point, the centre).
    time_ = popup_kit::add_label(this, "", kRowFontSize, engine::Vec2(kTimeX, 0));
    name_ = popup_kit::add_label(this, "", kRowFontSize, engine::Vec2(kNameX, 0));
    order_ = popup_kit::add_label(this, "", kRowFontSize, engine::Vec2(kOrderX, 0));
    status_ = popup_kit::add_label(this, "", kRowFontSize, engine::Vec2(kStatusX, 0));
    // setData and fit_order_number use the labels unchecked, so a row without all four must not
    // come into use.
    if (time_ == nullptr || name_ == nullptr || order_ == nullptr || status_ == nullptr) return false;
    time_->setColor(kRowColour);
    name_->setColor(kRowColour);
    order_->setColor(kRowColour);
    status_->setColor(kFirstStatusColour);
    return true;
}

void UIExchangeRecordItem::setData(struct_exchange_record record, int odd) {
    picture_ = file(odd != 0 ? "record_back_1.png" : "record_back_0.png");
    loadTexture(picture_);
    record_ = std::move(record);
    time_->setString(record_.create_time);
    name_->setString(record_.fund_name);
    order_->setString(record_.order_no);
    // Has to follow setString, since the width depends on the new text.
    fit_order_number();
    // Set the fallback first; a matching table row then overwrites it. Without this a reused row
    // with an unlisted status would keep the text and colour of its last order.
    status_->setString(kOtherStatus);
    status_->setColor(kBlue);
    for (const status_row& row : kStatuses) {
        if (row.status == record_.status) {
            status_->setString(row.text);
            status_->setColor(row.colour);
        }
    }
}

void UIExchangeRecordItem::fit_order_number() {
    float size = kRowFontSize;
    // Start from the full size each time: a reused row may still carry the smaller font of a
    // longer number.
    order_->setFontSize(size);
    // The column is 2 * (285 - 62 - 4 - 156) = 126 points wide. The font shrinks in steps of one
    // from 22 to 12 at the lowest, so the loop ends after at most ten steps; a number still too
    // wide at 12 stays at that size.
    while (order_->getContentSize().width > kOrderColumnWidth && size > kOrderMinFontSize) {
        size -= 1;
        order_->setFontSize(size);
    }
}

// ---- the page ---------------------------------------------------------------------------------

UIExchangeRecord* UIExchangeRecord::create() { return engine::createAutoreleased<UIExchangeRecord>(); }

bool UIExchangeRecord::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    engine::ui::ImageView* back = popup_kit::add_picture(this, std::string(kFolder) + "back.png", kBackCentre);
    if (back == nullptr) return false;
    // The list and the hint are placed from the background's centre, where a
    // picture places its child widgets.
    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setPosition(kListCorner);
    list_->setInnerContainerSize(engine::Size(kListWidth, kListHeight));
    back->addChild(list_);
    hint_ = popup_kit::add_picture(back, std::string(kFolder) + "hint.png", engine::Vec2(0, 0));
    if (hint_ == nullptr) return false;
    hint_->setOpacity(kHintOpacity);
    return true;
}

void UIExchangeRecord::on_item_enter(int) { request_exchange_record(); }

void UIExchangeRecord::request_exchange_record() {
    call_.get(web_api::kExchangeRecord, {{"{PAGENO}", kPageNo}, {"{PAGESIZE}", kPageSize}}, kRecordPolicy,
              [this](const hall_reply::web_reply& reply) { on_http_exchange_record(reply); });
}

void UIExchangeRecord::on_http_exchange_record(const hall_reply::web_reply& reply) {
    std::vector<struct_exchange_record> records;
    // A missing list, or one that is not an array, leaves records empty, and the page then looks
    // as it does for a player without orders. Elements that are not objects are skipped and leave
    // no gap.
    if (const Json::Value* list = hall_json::member(reply.resdata, "list")) {
        if (list->isArray()) {
            for (const Json::Value& element : *list) {
                if (element.isObject()) records.push_back(read_record(element));
            }
        }
    }
    const float width = list_->getSize().width;
    // The scroll area is never lower than the view: 3 orders need 150 points and get 370, while 10
    // orders get 500.
    float inner = kRowHeight * static_cast<float>(records.size());
    if (inner < list_->getSize().height) inner = list_->getSize().height;
    list_->setInnerContainerSize(engine::Size(width, inner));
    // Give back the old rows before taking new ones, otherwise the rows of the last reply would
    // stay among the new.
    pool_.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        UIExchangeRecordItem* row = pool_.take([this]() -> UIExchangeRecordItem* {
            UIExchangeRecordItem* made = UIExchangeRecordItem::create();
            if (made != nullptr) list_->addChild(made);
            return made;
        });
        if (row == nullptr) break;
        row->ignoreContentAdaptWithSize(false);
        row->setSize(engine::Size(width, kRowHeight));
        // y grows upwards, so the first row is centred half a row below the top edge: with an
        // inner height of 370 the rows sit at 345, 295, 245 and so on.
        row->setPosition(engine::Vec2(width / 2, inner - kRowHeight / 2 - kRowHeight * static_cast<float>(i)));
        row->setData(records[i], static_cast<int>(i & 1U));
    }
    list_->jumpToTop();
    hint_->setVisible(records.empty());
}
