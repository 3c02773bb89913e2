/*
 * Fills a scrolling list with the items that can renew one right and turns a row's button into a
 * purchase or a use. ShowUserRightRenew fetches the shared instance, and show() stores the status
 * id that later reloads read. reload_data empties the row pool and lays the rows out again from
 * the right's description. A click finds its item through the button's tag, then posts a task,
 * opens the purchase popup or sends a web request whose reply hides the popup.
 */
#include "features/user/UIUserRightRenew.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "engine/value.h"
#include "features/shop/UIPropBuy.h"
#include "features/user/user_popup.h"
#include "features/user/user_prop_use.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIUserRightRenew* g_instance = nullptr;

constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kTask[] = "MSG_DO_TASK";
constexpr const char kFolder[] = "common/usercenter/rightrenew/";
constexpr const char kShowEvent[] = "QNShowRightRenew";
constexpr const char kButtonEvent[] = "QNButtonBuy";
constexpr const char kPropIdKey[] = "qnfi_prop_id";
constexpr const char kButtonKey[] = "qnfs_button_name";
constexpr const char kRenewButton[] = "BtnUserStatusRenew";
constexpr const char kUseButton[] = "BtnUserStatusUse";
const engine::Color3B kNameColour(123, 56, 38);
const engine::Color3B kDescColour(163, 113, 99);

constexpr float kRowWidth = 594;
constexpr float kRowHeight = 124;
constexpr float kRowStep = 130;
constexpr float kListHeight = 290;
constexpr int kDescWidth = 250;
constexpr int kDescFit = 3;

std::string file(const std::string& name) { return std::string(kFolder) + name; }

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

int count_of(int id) { return get_share_global_data()->get_prop_count_by_id(static_cast<uint32_t>(id)); }

void report_button(const char* button, int id) {
    struct_event event;
    event.name = kButtonEvent;
    event.text = class_tools::get_guid();
    event.string_map[kButtonKey] = button;
    event.int_map[kPropIdKey] = id;
    get_share_game_action()->send_event(event);
}
}  // namespace

// ---- UIRenewItem ----

UIRenewItem* UIRenewItem::create() { return engine::createAutoreleased<UIRenewItem>(); }

bool UIRenewItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file(file("item_back.png")));
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(kRowWidth, kRowHeight));
    icon_ = popup_kit::add_picture(this, "common/transparent.png", engine::Vec2(-225, 0));
    badge_ = popup_kit::add_picture(this, file("img_count.png"), engine::Vec2(-204, -34));
    name_ = popup_kit::add_label(this, "", 28, engine::Vec2(-150, 20));
    desc_ = UILabelEx::create();
    button_ = popup_kit::add_button(this, file("btn_use.png"), engine::Vec2(195, 0), true);
    if (icon_ == nullptr || badge_ == nullptr || name_ == nullptr || desc_ == nullptr || button_ == nullptr) {
        return false;
    }
    // The number is a child of the badge, so hiding the badge for a product hides the number too.
    // It needs badge_ as parent, hence its place after the null check.
    count_ = user_popup::add_bitmap_label(badge_, file("fnt_count.fnt"), engine::Vec2(0, 0));
    if (count_ == nullptr) return false;
    name_->setColor(kNameColour);
    // Anchored at the left edge, so names of different lengths all start at x -150, in line with
    // the description.
    name_->setAnchorPoint(engine::Vec2(0, 0.5f));
    desc_->setFontSize(20);
    desc_->setColor(kDescColour);
    desc_->setAnchorPoint(engine::Vec2(0, 0.5f));
    desc_->setPosition(engine::Vec2(-150, -25));
    addChild(desc_);
    return true;
}

// Rows come back from the pool with their former look, so both branches set the badge's visibility
// and the button picture. Id 3000 still takes the prop branch, 3001 the product branch.
void UIRenewItem::set_item_id(int id) {
    item_id_ = id;
    // on_btn_use reads the item back from this tag alone, so it has to change with the id.
    button_->setTag(id);
    class_global_data* global = get_share_global_data();
    if (id < UIUserRightRenew::kFirstProduct) {
        struct_prop_describe describe;
        if (!global->get_prop_describe_by_id(static_cast<uint32_t>(id), describe)) return;
        const int count = count_of(id);
        icon_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(id)));
        badge_->setVisible(true);
        count_->setString("x" + std::to_string(count));
        name_->setString(describe.name);
        desc_->setTextEx(describe.desc.c_str(), kDescWidth, kDescFit);
        // With 3 held the row shows "x3" and the use picture; with 0 it shows "x0" and the buy
        // picture.
        button_->loadTextureNormal(popup_kit::common_file(file(count != 0 ? "btn_use.png" : "btn_buy.png")));
        return;
    }
    struct_product_data product;
    if (!global->get_product_data_by_id(product, std::to_string(id))) return;
    icon_->loadTexture(popup_kit::common_file("products/icon/s" + std::to_string(id) + ".png"));
    badge_->setVisible(false);
    name_->setString(product.name);
    desc_->setTextEx(product.desc.c_str(), kDescWidth, kDescFit);
    button_->loadTextureNormal(popup_kit::common_file(file("btn_buy.png")));
}

// ---- UIUserRightRenew ----

UIUserRightRenew::UIUserRightRenew() {
    listening_.listen(kSelfData, &UIUserRightRenew::on_update_user_data);
}

// The pointer is cleared only while it still names this popup, so a late destruction cannot drop a
// newer instance.
UIUserRightRenew::~UIUserRightRenew() {
    if (g_instance == this) g_instance = nullptr;
}

bool UIUserRightRenew::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, file("title.png"), engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setSize(engine::Size(kRowWidth, kListHeight));
    // -297 is half the row width of 594, which centres the list; with its height of 290 it spans y
    // -169 to 121.
    list_->setPosition(engine::Vec2(-297, -169));
    addChild(list_);
    return true;
}

bool UIUserRightRenew::page_context(int& context, std::string& text) {
    context = status_id_;
    text.clear();
    return true;
}

UIUserRightRenew* UIUserRightRenew::Instance() { return UIBaseView::single_instance(g_instance); }

void UIUserRightRenew::ShowUserRightRenew(int status_id) {
    UIUserRightRenew* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(status_id);
}

void UIUserRightRenew::show(int status_id) {
    status_id_ = status_id;
    // Reloading before the popup turns visible keeps the rows of the previously shown right from
    // appearing first.
    reload_data();
    setVisible(true);
    struct_event event;
    event.name = kShowEvent;
    event.text = class_tools::get_guid();
    event.int_map[kPropIdKey] = status_id;
    get_share_game_action()->send_event(event);
}

void UIUserRightRenew::on_update_user_data(engine::Ref*) {
    // A hidden popup can skip the update because show() reloads on each opening.
    if (isVisible()) reload_data();
}

UIRenewItem* UIUserRightRenew::get_renew_item() {
    // The listener and the parent are set where a row is made, so a reused row is not hooked up or
    // added twice.
    return pool_.take([this]() -> UIRenewItem* {
        UIRenewItem* row = UIRenewItem::create();
        if (row == nullptr) return nullptr;
        row->get_button()->addTouchEventListener(this, &UIUserRightRenew::on_btn_use);
        list_->addChild(row);
        return row;
    });
}

void UIUserRightRenew::reload_data() {
    if (list_ == nullptr) return;
    class_global_data* global = get_share_global_data();
    struct_status_describe describe;
    if (!global->get_status_describe_by_id(static_cast<uint32_t>(status_id_), describe)) return;
    pool_.clear();

    const bool shop = global->have_module(kModuleShop);
    // This filter has to match the one used for placing rows below, as the content height is fixed
    // before any row is placed.
    int rows = 0;
    for (int32_t id : describe.props) {
        if (shop || count_of(id) > 0) ++rows;
    }
    // Three rows need 390, so their centres lie at y 325, 195 and 65. One row needs 130, which is
    // raised to the visible 290, and its centre at 225 keeps it at the top.
    float height = kRowStep * static_cast<float>(rows);
    if (height < list_->getSize().height) height = list_->getSize().height;
    list_->setInnerContainerSize(engine::Size(list_->getSize().width, height));

    const float x = list_->getSize().width / 2;
    float y = height - kRowStep / 2;
    // The first pass places what the player holds, the second what is lacking; without the shop
    // bit the second never runs.
    for (int pass = 0; pass < 2; ++pass) {
        const bool held = pass == 0;
        if (!held && !shop) break;
        for (int32_t id : describe.props) {
            if ((count_of(id) != 0) != held) continue;
            UIRenewItem* row = get_renew_item();
            // y moves only after a row is placed, so a row that could not be made leaves no gap.
            if (row == nullptr) continue;
            row->set_item_id(id);
            row->setPosition(engine::Vec2(x, y));
            y -= kRowStep;
        }
    }
}

// Acts on the release of the button only. The order of the checks matters: products leave first,
// then props not held, and only a held prop reaches the use rules.
void UIUserRightRenew::on_btn_use(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const int id = button->getTag();
    if (id >= kFirstProduct) {
        report_button(kRenewButton, id);
        // "buy:" plus the longest int and the terminator takes 16 bytes, so the text is not cut.
        char task[32];
        std::snprintf(task, sizeof task, "buy:%d", id);
        get_share_game_observer()->post(kTask, engine::String::create(task));
        return;
    }
    struct_prop_describe describe;
    if (!get_share_global_data()->get_prop_describe_by_id(static_cast<uint32_t>(id), describe)) return;
    // The count is read again at the click, so the choice follows the current data and not the
    // picture drawn earlier.
    if (count_of(id) <= 0) {
        report_button(kRenewButton, id);
        UIPropBuy::ShowPropBuy(id);
        return;
    }
    // True means the prop was dealt with on the spot: no use event, no request, and the popup
    // stays open.
    if (user_prop_use::use_locally(id)) return;
    report_button(kUseButton, id);
    request_use_prop(id);
}

void UIUserRightRenew::request_use_prop(int id) {
    use_call_.get(web_api::kUseProp, {{"{PROPID}", id}, {"{PARAM}", ""}}, user_prop_use::use_policy(),
                  [this](const hall_reply::web_reply& reply) { on_http_use_prop(reply); });
}

// The reply's content is not read; arriving here counts as a successful use. Once hidden, the
// popup ignores the data update that used() asks for.
void UIUserRightRenew::on_http_use_prop(const hall_reply::web_reply&) {
    user_prop_use::used();
    setVisible(false);
}
