/*
 * Lists past draws of a treasure-hunt period, one row per record, in a vertical scroll view.
 * Entering the page sends a request; the reply handler empties the row pool, takes a row for each
 * record read from the reply, fills it, then sizes the scroll area and stacks the rows from the
 * top down. Each row builds the widgets of both its layouts once, in init, and filling it only
 * switches between them: with a winner or without. Rows must therefore be initialised before they
 * are filled, and positions can be worked out only after the last row is taken.
 */
#include "features/exchange/UITreasureRecord.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "features/exchange/treasure_requests.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"

namespace {
const web_policy kRecordPolicy = treasure_requests::policy(web_policy::overlay::swallowing);

const engine::Color3B kDark(109, 44, 26);
const engine::Color3B kTimeColour(157, 76, 54);
const engine::Color3B kPutsColour(208, 116, 18);
constexpr float kLargeFont = 23;
constexpr float kSmallFont = 20;
const engine::Vec2 kPeriodPlace(-210, 15);
const engine::Vec2 kTimePlace(-210, -15);
const engine::Vec2 kMiddleNamePlace(-10, 20);
const engine::Vec2 kMiddlePicturePlace(-10, -18);
const engine::Vec2 kRightPicturePlace(210, 0);
const engine::Vec2 kRightNamePlace(210, 18);
const engine::Vec2 kBadgePlace(210, -18);
// Measured inside the badge, since the count is a child of the badge and not of the row.
const engine::Vec2 kPutsInBadge(34, 0);
const engine::Vec2 kFacePlace(-60, 0);
constexpr int kFaceSide = 65;
const engine::Vec2 kNicknamePlace(-20, 18);
constexpr int kNicknameWidth = 120;
const engine::Vec2 kWinnerPutsPlace(-20, -17);
const engine::Vec2 kLinePlace(0, -48);
const engine::Vec2 kListPlace(7, 29);
// The second tag returns to kTimeColour: 9d4c36 is (157, 76, 54). Change both together, or the
// words after the number will differ in colour from those before it.
constexpr const char kWinnerPuts[] = "参与了<color value=0xfffd7201>{PUTS}<color value=0xff9d4c36>次";

// A row places its child widgets from its anchor point, its centre.
engine::Vec2 from_centre(const engine::Vec2& offset) { return offset; }

// Returns null when the label can't be made; the caller has to check before using it.
engine::ui::Text* add_text(engine::Node* parent, float size, const engine::Color3B& colour, const engine::Vec2& at) {
    engine::ui::Text* label = popup_kit::add_label(parent, "", size, at);
    if (label != nullptr) label->setColor(colour);
    return label;
}
}  // namespace

// ---- one row ----------------------------------------------------------------------------------

UITreasureRecordItem* UITreasureRecordItem::create() { return engine::createAutoreleased<UITreasureRecordItem>(); }

// Creates every widget first, checks them all together, and only then touches them, so one failure
// makes the whole row fail.
bool UITreasureRecordItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(kWidth, kHeight));
    period_ = add_text(this, kLargeFont, kDark, from_centre(kPeriodPlace));
    time_ = add_text(this, kSmallFont, kTimeColour, from_centre(kTimePlace));
    middle_name_ = add_text(this, kLargeFont, kDark, from_centre(kMiddleNamePlace));
    middle_picture_ = popup_kit::add_picture(this, "common/treasure/img_unopen_2.png", from_centre(kMiddlePicturePlace));
    right_picture_ = popup_kit::add_picture(this, "common/treasure/img_unopen_1.png", from_centre(kRightPicturePlace));
    right_name_ = add_text(this, kLargeFont, kDark, from_centre(kRightNamePlace));
    badge_ = popup_kit::add_picture(this, "common/treasure/img_reocrd_puts.png", from_centre(kBadgePlace));
    face_ = UIUserFace::create();
    nickname_ = UILabelEx::create();
    winner_puts_ = UIRichText::create("Arial", kSmallFont, kTimeColour, static_cast<float>(UIRichText::kNoWrap),
                                      kSmallFont);
    // Must come before the lines below, which use badge_ as a parent and call the face, nickname
    // and rich text directly. The separating line is made last in this chain and isn't stored, as
    // nothing changes it later.
    if (period_ == nullptr || time_ == nullptr || middle_name_ == nullptr || middle_picture_ == nullptr ||
        right_picture_ == nullptr || right_name_ == nullptr || badge_ == nullptr || face_ == nullptr ||
        nickname_ == nullptr || winner_puts_ == nullptr ||
        popup_kit::add_picture(this, "common/treasure/img_line.png", from_centre(kLinePlace)) == nullptr) {
        return false;
    }
    // As a child of the badge, the count appears and disappears with it, so set_record_data never
    // switches it separately.
    puts_ = add_text(badge_, kSmallFont, kPutsColour, kPutsInBadge);
    if (puts_ == nullptr) return false;
    face_->setPosition(from_centre(kFacePlace));
    addChild(face_);
    nickname_->setFontSize(kLargeFont);
    nickname_->setColor(kDark);
    // Anchored at the left middle, so a name of any length starts at x = -20 and grows to the
    // right.
    nickname_->setAnchorPoint(engine::Vec2(0, 0.5f));
    nickname_->setPosition(from_centre(kNicknamePlace));
    addChild(nickname_);
    winner_puts_->setAnchorPoint(engine::Vec2(0, 0.5f));
    winner_puts_->setPosition(from_centre(kWinnerPutsPlace));
    addChild(winner_puts_);
    return true;
}

// Writes the prize name to both name labels, then shows just one of them, depending on whether
// there is a winner.
void UITreasureRecordItem::set_record_data(struct_exchange_loot record) {
    period_->setString(loot_records::period_text(record.idx));
    time_->setString(loot_records::draw_text(record.end_time));
    middle_name_->setString(record.name);
    right_name_->setString(record.name);
    // A count of 12 gives "12次".
    puts_->setString(class_tools::string_replace_key_with_integer("{PUTS}次", "{PUTS}", record.puted_count));
    // Everything that belongs to either layout is hidden first, so the result doesn't depend on
    // what the row showed before. The period and time stay visible in both layouts.
    for (engine::Node* node : std::initializer_list<engine::Node*>{face_, nickname_, winner_puts_, right_name_, badge_,
                                                                  middle_name_, middle_picture_, right_picture_}) {
        node->setVisible(false);
    }
    // A winner id of 0 means no winner: the name moves to the middle and the two placeholder
    // pictures take the place of face, nickname and badge.
    if (record.win_userid != 0) {
        for (engine::Node* node :
             std::initializer_list<engine::Node*>{face_, nickname_, winner_puts_, right_name_, badge_}) {
            node->setVisible(true);
        }
        face_->init(kFaceSide, kFaceSide, record.win_userid, record.win_gender, record.win_faceid, record.win_frame);
        nickname_->setTextEx(record.win_nickname.c_str(), kNicknameWidth, UILabelEx::kKeepHead);
        // Kept in a member, so the pointer passed to setText outlives this call.
        winner_text_ = class_tools::string_replace_key_with_integer(kWinnerPuts, "{PUTS}", record.winner_puts);
        winner_puts_->setText(winner_text_.c_str());
    } else {
        middle_name_->setVisible(true);
        middle_picture_->setVisible(true);
        right_picture_->setVisible(true);
    }
}

// ---- the page ---------------------------------------------------------------------------------

UITreasureRecord* UITreasureRecord::create() { return engine::createAutoreleased<UITreasureRecord>(); }

bool UITreasureRecord::init() {
    if (!UIPopupItem::init()) return false;
    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setPosition(kListPlace);
    // Starts as large as the view, so there is nothing to scroll until a reply brings enough rows.
    list_->setInnerContainerSize(engine::Size(kListWidth, kListHeight));
    addChild(list_);
    return true;
}

// Fetches anew on every entry; the argument isn't used.
void UITreasureRecord::on_item_enter(int) { request_record(); }

// Reads exchange_id_ at the time of the call, so it has to be set before the page is entered.
void UITreasureRecord::request_record() {
    call_.get(web_api::kTreasureRecord, {{"{EXCHANGEID}", exchange_id_}, {"{CURSOR}", kCursor}, {"{SIZE}", kSize}},
              kRecordPolicy, [this](const hall_reply::web_reply& reply) { on_http_record_data(reply); });
}

// The callback makes a row and attaches it to list_, so this needs a successful init. It may yield
// null.
UITreasureRecordItem* UITreasureRecord::get_a_item() {
    return pool_.take([this]() -> UITreasureRecordItem* {
        UITreasureRecordItem* row = UITreasureRecordItem::create();
        if (row != nullptr) list_->addChild(row);
        return row;
    });
}

// Replaces the whole list and never appends, so an empty record list leaves an empty view.
void UITreasureRecord::on_http_record_data(const hall_reply::web_reply& reply) {
    pool_.clear();
    for (const struct_exchange_loot& record :
         loot_records::read_loot_list(reply.resdata, loot_records::loot_page::draw_records)) {
        // A record whose row can't be made is skipped. The height below counts rows, not records,
        // so no gap is left.
        if (UITreasureRecordItem* row = get_a_item()) row->set_record_data(record);
    }
    const float width = list_->getSize().width;
    float inner = UITreasureRecordItem::kHeight * static_cast<float>(pool_.rows().size());
    // With few rows the area is still as tall as the view; otherwise they would be laid out from a
    // lower top edge.
    if (inner < list_->getSize().height) inner = list_->getSize().height;
    list_->setInnerContainerSize(engine::Size(width, inner));
    // y grows upwards, so row 0 gets the highest centre. With three rows of height H and an inner
    // height of 3H, the centres are 2.5H, 1.5H and 0.5H.
    for (size_t i = 0; i < pool_.rows().size(); ++i) {
        pool_.rows()[i]->setPosition(engine::Vec2(
            width / 2, inner - UITreasureRecordItem::kHeight / 2 - UITreasureRecordItem::kHeight * static_cast<float>(i)));
    }
}
