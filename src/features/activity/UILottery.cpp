/*
 * Shows a lobby page that lists the ways of earning tickets offered by the enabled modules,
 * together with the player's ticket count. ShowLottery fetches the single page and passes the mode
 * to show, which displays it or, where nothing can be earned, sends the player to the exchange.
 * The buttons only post command strings as MSG_DO_TASK messages; whoever listens opens the target.
 * init builds the list once, while the self-data message keeps the count current for as long as
 * the page exists.
 */
#include "features/activity/UILottery.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/value.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {

UILottery* g_lottery = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kSelfDataMessage = "MSG_UPDATE_SELF_DATA";
const char* const kTaskMessage = "MSG_DO_TASK";
const char* const kExchangeCommand = "open:14";

// The page.
const engine::Vec2 kTitlePosition(0, UILottery::kHeight / 2 - popup_kit::kTitleInset);
const engine::Vec2 kBannerPosition(0, 165);
// The list is anchored at its bottom-left corner, so starting half its width to the left centres
// it on x = 0.
const engine::Vec2 kListPosition(-UILottery::kListWidth / 2, -210);
constexpr int kListZOrder = 10;
// An entry's centre below the inner container's top edge.
constexpr float kEntryTopInset = 55;
const engine::Vec2 kTicketBoxPosition(-312, -250);
constexpr int kTicketBoxZOrder = 10;
const engine::Vec2 kTicketPicturePosition(-85, 0);
const engine::Vec2 kTicketCountPosition(4, 0);
constexpr float kTicketCountSize = 24;

// An entry.
const engine::Vec2 kIconPosition(-350, 0);
const engine::Vec2 kTitleTextPosition(-260, 24);
const engine::Vec2 kTextPosition(-260, -20);
const engine::Vec2 kOkPosition(315, 0);
constexpr float kEntryTitleSize = 28;
constexpr float kEntryTextSize = 21;
const engine::Color3B kEntryTitleColour(121, 57, 21);
const engine::Color3B kEntryTextColour(194, 96, 70);

bool in_lobby() { return get_share_global_data()->get_curr_scene() == UILottery::kLobbySceneId; }

void post_task(const std::string& command) {
    get_share_game_observer()->post(kTaskMessage, engine::String::create(command));
}

// Whether the installation offers any way of earning tickets.
bool any_way_of_earning() {
    const class_global_data* global = get_share_global_data();
    // These must stay the same three modules that offered_entries tests. One added only there
    // would be listed on a page that show doesn't open; one added only here would open a page with
    // no entry for it.
    return global->have_module(feature_bits::kModuleTask) || global->have_module2(feature_bits::kModule2MonthToken) ||
           global->have_module(feature_bits::kModuleLuckWheel);
}

}  // namespace

// ---- one entry ------------------------------------------------------------------

UILotteryItem* UILotteryItem::create() {
    auto* item = engine::createAutoreleased<UILotteryItem>();
    if (item == nullptr) return nullptr;
    return item;
}

bool UILotteryItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file("common/lottery/item_back.png"));
    icon_ = engine::ui::ImageView::create();
    title_ = engine::ui::Text::create("", "", kEntryTitleSize);
    text_ = engine::ui::Text::create("", "", kEntryTextSize);
    if (icon_ == nullptr || title_ == nullptr || text_ == nullptr) return false;
    icon_->setPosition(kIconPosition);
    addChild(icon_);
    title_->setColor(kEntryTitleColour);
    // Anchored at the left edge and half height, so titles of different lengths start at the same
    // x.
    title_->setAnchorPoint(engine::Vec2(0, 0.5f));
    title_->setPosition(kTitleTextPosition);
    addChild(title_);
    text_->setColor(kEntryTextColour);
    text_->setAnchorPoint(engine::Vec2(0, 0.5f));
    text_->setPosition(kTextPosition);
    addChild(text_);
    ok_ = popup_kit::add_button(this, "common/lottery/btn_ok.png", kOkPosition, false);
    if (ok_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UILotteryItem::on_btn_ok);
    return true;
}

void UILotteryItem::set_data(const struct_lottery& data) {
    // The entry keeps its own copy, because init's vector is gone by the time on_btn_ok posts the
    // action. The widgets filled below come from init, which has to succeed first.
    data_ = data;
    // Icon 2 loads "common/lottery/img_icon_2.png".
    icon_->loadTexture(popup_kit::common_file(
        class_tools::string_replace_key_with_integer("common/lottery/img_icon_{ID}.png", "{ID}", data.icon)));
    title_->setText(data.title);
    text_->setText(data.text);
}

void UILotteryItem::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    post_task(data_.action);
}

// ---- the page -------------------------------------------------------------------

UILottery::UILottery() {
    listening_.listen(kSelfDataMessage, &UILottery::on_update_user_data);
}

UILottery::~UILottery() {
    if (g_lottery == this) g_lottery = nullptr;
}

std::vector<struct_lottery> UILottery::offered_entries() {
    const class_global_data* global = get_share_global_data();
    // The order of these blocks is the order of the rows from top to bottom. init places rows by
    // their index in this vector, so a disabled module leaves no gap: without the first, the
    // monthly entry takes the top row.
    std::vector<struct_lottery> out;
    if (global->have_module(feature_bits::kModuleTask)) {
        out.push_back({1, 1, "做任务得奖券", "完成指定任务可领取超多奖券", "open:5"});
    }
    if (global->have_module2(feature_bits::kModule2MonthToken)) {
        out.push_back({2, 2, "每月限时送奖券", "完成每月任务领超值金币和奖券", "open:20"});
    }
    if (global->have_module(feature_bits::kModuleLuckWheel)) {
        out.push_back({3, 3, "每日签到送奖券", "日签到抽奖赢奖券、金币、月卡等豪华大奖", "open:22"});
    }
    return out;
}

bool UILottery::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/lottery/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    if (popup_kit::add_picture(this, "common/lottery/title.png", kTitlePosition) == nullptr) return false;

    banner_ = popup_kit::add_button(this, "common/lottery/img_banner.png", kBannerPosition, false);
    hint_ = engine::ui::ImageView::create();
    if (banner_ == nullptr || hint_ == nullptr) return false;
    banner_->addTouchEventListener(this, &UILottery::on_btn_banner);
    // A child of the banner, so it is placed relative to it. It has no picture until show loads
    // the one for the mode.
    banner_->addChild(hint_);

    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setPosition(kListPosition);
    back_->addChild(list_, kListZOrder);

    const std::vector<struct_lottery> entries = offered_entries();
    // The inner container is never lower than the list, so a short list still starts at the top. y
    // grows upwards, so each row is counted down from the upper edge: if the inner height were 330
    // and the pitch 110, the first two centres would lie at 275 and 165.
    const float inner_height = std::max(kListHeight, kEntryPitch * static_cast<float>(entries.size()));
    list_->setInnerContainerSize(engine::Size(kListWidth, inner_height));
    for (size_t k = 0; k < entries.size(); ++k) {
        UILotteryItem* item = UILotteryItem::create();
        if (item == nullptr) return false;
        item->set_data(entries[k]);
        item->setPosition(
            engine::Vec2(kListWidth / 2, inner_height - kEntryTopInset - kEntryPitch * static_cast<float>(k)));
        list_->addChild(item);
        items_.push_back(item);
    }

    engine::ui::ImageView* box = engine::ui::ImageView::create(popup_kit::common_file("common/lottery/info_back.png"));
    if (box == nullptr) return false;
    box->setPosition(kTicketBoxPosition);
    back_->addChild(box, kTicketBoxZOrder);
    if (popup_kit::add_picture(box, "common/lottery/img_lottery.png", kTicketPicturePosition) == nullptr) return false;
    count_ = engine::ui::Text::create("", "", kTicketCountSize);
    if (count_ == nullptr) return false;
    count_->setPosition(kTicketCountPosition);
    box->addChild(count_);
    // Fills in the count at once instead of waiting for the next self-data message; the handler
    // ignores its argument.
    on_update_user_data(nullptr);
    return true;
}

void UILottery::ShowLottery(int mode) {
    // Outside the lobby scene the request is dropped before any page is created.
    if (!in_lobby()) return;
    UILottery* page = UIBaseView::single_instance(g_lottery);
    if (page == nullptr) return;
    page->setLocalZOrder(class_tools::get_index());
    page->show(mode);
}

UILottery* UILottery::current() {
    return g_lottery != nullptr && UIBaseView::is_under_main(g_lottery) ? g_lottery : nullptr;
}

void UILottery::show(int mode) {
    // Three outcomes: with a way of earning the page is shown; with only the exchange module the
    // exchange command is posted and the page hidden if it was visible; with neither the
    // visibility stays as it was. The mode and the hint picture are updated in all three.
    if (any_way_of_earning()) {
        setVisible(true);
    } else if (get_share_global_data()->have_module(feature_bits::kModuleExchange)) {
        // Nothing to earn tickets with here: the player lands in the exchange.
        post_task(kExchangeCommand);
        if (isVisible()) setVisible(false);
    }
    mode_ = mode;
    // The picture goes with what the banner does: mode 0 shows img_hint1 and lets on_btn_banner
    // open the exchange, any other mode, say 2, shows img_hint2 and makes the banner ignore taps.
    hint_->loadTexture(popup_kit::common_file(mode != 0 ? "common/lottery/img_hint2.png" : "common/lottery/img_hint1.png"));
}

void UILottery::on_update_user_data(engine::Ref*) {
    // The subscription starts in the constructor, before init has created the text, so a message
    // arriving that early is ignored.
    if (count_ == nullptr) return;
    count_->setText(class_tools::format_gold_string(get_share_global_data()->get_prop_count_by_id(kTicketPropId)));
}

void UILottery::on_btn_banner(engine::Ref*, TouchType type) {
    // The mode is tested before the click sound, so outside mode 0 a tap makes no sound and sends
    // no button event.
    if (type != TouchType::ENDED || mode_ != 0) return;
    popup_kit::play_click();
    get_share_game_action()->send_button_event("BtnLotteryBanner");
    post_task(kExchangeCommand);
}
