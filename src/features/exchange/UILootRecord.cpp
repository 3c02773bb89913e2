/*
 * Shows a popup with one row per drawn period, filled from a web reply. ShowLootRecord fetches the
 * single popup, gives it a new z-order, sends the request and makes it visible without waiting.
 * When the reply comes, on_http_loot_record gives the old rows back to the pool, fills a row for
 * each record that read_loot_list returns, and only then sizes the scroll area and places the
 * rows. The constructor and destructor keep the file-wide pointer that Instance works from.
 */
#include "features/exchange/UILootRecord.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UILootRecord* g_loot_record = nullptr;

constexpr const char kFolder[] = "common/lootrecord/";
const engine::Color3B kDark(109, 44, 26);
const engine::Color3B kTimeColour(157, 76, 54);
const engine::Color3B kPutsColour(208, 116, 18);
constexpr float kLargeFont = 23;
constexpr float kSmallFont = 20;
const engine::Vec2 kPeriodPlace(-240, 15);
const engine::Vec2 kTimePlace(-240, -20);
const engine::Vec2 kPrizePlace(-100, 0);
constexpr float kPrizeScale = 0.7f;
const engine::Vec2 kNamePlace(55, 20);
const engine::Vec2 kPutsPlace(55, -20);
const engine::Vec2 kPutsInBadge(43, -1);
const engine::Vec2 kResultPlace(250, 0);
const engine::Vec2 kLinePlace(0, -48);
const engine::Vec2 kListCorner(-352, -242);

// A lost or unreadable reply keeps the rows without a word; a refused one
// shows "%s(%d)".
const web_policy kRecordPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

std::string file(const char* name) { return std::string(kFolder) + name; }

// A row places its child widgets from its anchor point, its centre.
engine::Vec2 from_centre(const engine::Vec2& offset) { return offset; }

engine::ui::Text* add_text(engine::Node* parent, float size, const engine::Color3B& colour, const engine::Vec2& at) {
    engine::ui::Text* label = popup_kit::add_label(parent, "", size, at);
    if (label != nullptr) label->setColor(colour);
    return label;
}
}  // namespace

// ---- one row ----------------------------------------------------------------------------------

UILootRecordItem* UILootRecordItem::create() { return engine::createAutoreleased<UILootRecordItem>(); }

bool UILootRecordItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(kWidth, kHeight));
    period_ = add_text(this, kLargeFont, kDark, from_centre(kPeriodPlace));
    time_ = add_text(this, kSmallFont, kTimeColour, from_centre(kTimePlace));
    prize_ = engine::ui::ImageView::create();
    name_ = add_text(this, kLargeFont, kDark, from_centre(kNamePlace));
    puts_badge_ = popup_kit::add_picture(this, file("img_put.png"), from_centre(kPutsPlace));
    result_file_ = popup_kit::common_file(file("img_unopen.png"));
    result_ = engine::ui::ImageView::create(result_file_);
    // The checks run from left to right, so the separating line is added only once the pieces
    // tested before it exist. set_record_data uses the stored pointers unchecked, so a row lacking
    // one must fail here.
    if (period_ == nullptr || time_ == nullptr || prize_ == nullptr || name_ == nullptr || puts_badge_ == nullptr ||
        result_ == nullptr || popup_kit::add_picture(this, file("img_line.png"), from_centre(kLinePlace)) == nullptr) {
        return false;
    }
    prize_->setScale(kPrizeScale);
    prize_->setPosition(from_centre(kPrizePlace));
    addChild(prize_);
    result_->setPosition(from_centre(kResultPlace));
    addChild(result_);
    // The stakes text is a child of the badge, so its place counts from the badge and it shows and
    // hides with it.
    puts_ = add_text(puts_badge_, kSmallFont, kPutsColour, kPutsInBadge);
    return puts_ != nullptr;
}

void UILootRecordItem::set_record_data(struct_exchange_loot record) {
    const class_global_data* global = get_share_global_data();
    period_->setString(loot_records::period_text(record.idx));
    time_->setString(loot_records::draw_text(record.end_time));
    prize_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(record.logo)));
    name_->setString(record.name);
    // The key is swapped for the number: 5 stakes read "5次".
    puts_->setString(class_tools::string_replace_key_with_integer("{PUTS}次", "{PUTS}", record.my_puts));
    name_->setVisible(true);
    puts_badge_->setVisible(true);
    const char* result = "img_unaward.png";
    // Zero is tested before the own id, so a period without a winner gets the unopened picture and
    // cannot pass for a win. For a player with id 1001, a winner of 0 gives img_unopen, 1001 gives
    // img_award and 1002 gives img_unaward.
    if (record.win_userid == 0) {
        result = "img_unopen.png";
    } else if (static_cast<uint32_t>(record.win_userid) == global->self_user_data.user_id) {
        result = "img_award.png";
    }
    result_file_ = popup_kit::common_file(file(result));
    result_->loadTexture(result_file_);
}

// ---- the popup --------------------------------------------------------------------------------

UILootRecord::UILootRecord() { g_loot_record = this; }

UILootRecord::~UILootRecord() {
    // Clear the pointer only if it is still this popup's: when a newer popup has been constructed
    // meanwhile, the pointer belongs to that one and must outlive this destructor.
    if (g_loot_record == this) g_loot_record = nullptr;
}

bool UILootRecord::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(file("back.png")));
    popup_kit::add_picture(this, file("title.png"), engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setPosition(kListCorner);
    list_->setInnerContainerSize(engine::Size(kListWidth, kListHeight));
    addChild(list_);
    return true;
}

bool UILootRecord::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UILootRecord* UILootRecord::Instance() { return UIBaseView::single_instance(g_loot_record); }

void UILootRecord::ShowLootRecord() {
    UILootRecord* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->request_loot_record();
    popup->setVisible(true);
}

void UILootRecord::request_loot_record() {
    call_.get(web_api::kLootRecord, {{"{SIZE}", kSize}}, kRecordPolicy,
              [this](const hall_reply::web_reply& reply) { on_http_loot_record(reply); });
}

// Rows become children of the list once, when they are made; a row taken from the spares is
// already attached and needs only new data and a new place.
UILootRecordItem* UILootRecord::get_a_item() {
    return pool_.take([this]() -> UILootRecordItem* {
        UILootRecordItem* row = UILootRecordItem::create();
        if (row != nullptr) list_->addChild(row);
        return row;
    });
}

void UILootRecord::on_http_loot_record(const hall_reply::web_reply& reply) {
    // Must come first: pool_.rows() has to hold just this reply's rows, because the height and the
    // places below are worked out from it.
    pool_.clear();
    for (const struct_exchange_loot& record :
         loot_records::read_loot_list(reply.resdata, loot_records::loot_page::loot_records)) {
        if (UILootRecordItem* row = get_a_item()) row->set_record_data(record);
    }
    const float width = list_->getSize().width;
    // Counted from the rows rather than the records, so a row that could not be made leaves no
    // gap. Three rows need 300 points and get the view's 440; twenty rows get 2000.
    float inner = UILootRecordItem::kHeight * static_cast<float>(pool_.rows().size());
    if (inner < list_->getSize().height) inner = list_->getSize().height;
    list_->setInnerContainerSize(engine::Size(width, inner));
    // The first row is at the top, since y grows upwards: twenty rows run from 1950 down to 50,
    // each 100 below the one before.
    for (size_t i = 0; i < pool_.rows().size(); ++i) {
        pool_.rows()[i]->setPosition(engine::Vec2(
            width / 2, inner - UILootRecordItem::kHeight / 2 - UILootRecordItem::kHeight * static_cast<float>(i)));
    }
}
