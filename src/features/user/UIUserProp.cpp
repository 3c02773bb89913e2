/*
 * Builds the grid of held props and the detail panel beside it, or shows a lone hint button when
 * nothing is listed. Entering the tab and the self-data message run the same rebuild: listed_ids
 * reads the shared global data, pooled cells are refilled in that order, and switch_item redraws
 * the panel. Each cell carries its prop id as its tag, which is how a tap and the kept selection
 * find their prop. The action button works from selected_ alone: first a local use, then the
 * rename popup, then the console or the web call. A rebuild does nothing until init has finished.
 */
#include "features/user/UIUserProp.h"

#include <cstdio>
#include <set>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/shop/UIShop.h"
#include "features/user/UIChangeName.h"
#include "features/user/user_popup.h"
#include "features/user/user_prop_use.h"
#include "features/user/user_rule_console.h"
#include "net/class_game_action.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_kit.h"

namespace {

constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kTipMessage[] = "MSG_UPDATE_TIP_PACKAGE";
constexpr const char kFolder[] = "common/usercenter/userprop/";
const engine::Color3B kNameColour(123, 56, 38);
const engine::Color3B kSelectedColour(207, 102, 32);
const engine::Color3B kDescColour(163, 113, 99);

constexpr uint32_t kModuleExchange = 256;
constexpr uint32_t kModuleShop = 1024;
constexpr int kShopPropsPage = 2;

// Listed id ranges and the ids treated apart.
constexpr int kPropFirst = 1002;
constexpr int kPropLast = 1999;
constexpr int kGroupFirst = 200001;
constexpr int kGroupLast = 210000;
constexpr int kLotteryProp = 1002;
// Both bounds belong to the group: 1200 and 1500 are placed first and need the exchange module
// just like the ids between them.
constexpr int kExchangeGroupFirst = 1200;
constexpr int kExchangeGroupLast = 1500;
constexpr int kRenameProp = 1031;

// The grid.
constexpr float kCell = 160;
// Two units less than the cell, so neighbours in a row overlap slightly; the first row's columns
// stand at x 83, 241 and 399. Rows go down by the full kCell.
constexpr float kCellStep = 158;
constexpr int kColumns = 3;
constexpr float kFirstX = 83;
constexpr float kTopInset = 75;
constexpr float kGridWidth = 480;
constexpr float kGridHeight = 460;
// Taken once from the whole content height, not from each row: three rows give 160 * 3 - 5 = 475.
constexpr float kRowTrim = 5;
constexpr int kDescWidth = 196;
constexpr int kDescFit = 3;

// The console's rule for a group prop: type 1, parameters 1 and 0.
constexpr int kRuleType = 1;
constexpr int kRuleParam3 = 1;
constexpr int kRuleParam4 = 0;

std::string file(const std::string& name) { return std::string(kFolder) + name; }

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

bool within(int id, int first, int last) { return id >= first && id <= last; }

// An id needs to pass all the tests here to get a cell. Callers rely on this: a listed id has a
// description and a count above zero.
bool listable(int id) {
    class_global_data* global = get_share_global_data();
    if (!within(id, kPropFirst, kPropLast) && !within(id, kGroupFirst, kGroupLast)) return false;
    struct_prop_describe describe;
    if (!global->get_prop_describe_by_id(static_cast<uint32_t>(id), describe)) return false;
    // An entry of prop_map is not yet a held prop; one whose count is 0 gets no cell.
    if (global->get_prop_count_by_id(static_cast<uint32_t>(id)) == 0) return false;
    // Without the exchange module the lottery prop and the exchange group stay hidden even when
    // held, as the page would offer them no use.
    if (!global->have_module(kModuleExchange) &&
        (id == kLotteryProp || within(id, kExchangeGroupFirst, kExchangeGroupLast))) {
        return false;
    }
    // The state is asked for ids of both ranges, not only for those from 200001 up, and any value
    // but 1 hides the prop.
    return global->get_group_prop_state_by_id(static_cast<uint32_t>(id)) == 1;
}

// The use flag as the page reads it: never for 1020, always for 1031.
bool use_flag(int id, const struct_prop_describe& describe) {
    // These two ids are settled before the record is read, so describe.use has no say for them.
    // The result both orders the grid and picks the button, so a change here also moves the prop's
    // cell.
    if (id == user_prop_use::kGameOnlyProp) return false;
    if (id == kRenameProp) return true;
    return describe.use;
}

void toast(const std::string& text) { UIHinting::ShowHinting(text, false); }

}  // namespace

// ---- UIUserPropItem ----

UIUserPropItem* UIUserPropItem::create() { return engine::createAutoreleased<UIUserPropItem>(); }

bool UIUserPropItem::init() {
    if (!engine::ui::Button::init()) return false;
    const std::string back = popup_kit::common_file("common/usercenter/userright/item_back_1.png");
    loadTextures(back, back, back);
    // Switched off before setSize so that the cell keeps 160 by 160 instead of taking the size of
    // its texture.
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(kCell, kCell));
    picture_ = popup_kit::add_picture(this, "common/transparent.png", engine::Vec2(0, 12));
    name_ = popup_kit::add_label(this, "", 22, engine::Vec2(0, -55));
    engine::ui::ImageView* badge = popup_kit::add_picture(this, file("img_count.png"), engine::Vec2(32, -20));
    if (picture_ == nullptr || name_ == nullptr || badge == nullptr) return false;
    name_->setColor(kNameColour);
    // The count is a child of the badge, so moving the badge moves the number with it.
    count_ = user_popup::add_bitmap_label(badge, file("fnt_count.fnt"), engine::Vec2(0, 0));
    return count_ != nullptr;
}

void UIUserPropItem::setData(int id) {
    class_global_data* global = get_share_global_data();
    struct_prop_describe describe;
    // Returning here leaves a reused cell with the picture, name and count of its former prop; the
    // grid avoids that by passing listed ids only.
    if (!global->get_prop_describe_by_id(static_cast<uint32_t>(id), describe)) return;
    picture_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(id)));
    name_->setString(describe.name);
    count_->setString("x" + std::to_string(global->get_prop_count_by_id(static_cast<uint32_t>(id))));
}

void UIUserPropItem::set_select(bool selected) {
    // The selected cell takes no touches, so tapping it again neither clicks nor redraws the
    // panel. Deselecting must turn touch back on, or the cell could not be chosen again.
    setTouchEnabled(!selected);
    loadTextureNormal(popup_kit::common_file(file(selected ? "item_back_2.png" : "item_back_1.png")));
    name_->setColor(selected ? kSelectedColour : kNameColour);
}

// ---- UIUserProp ----

UIUserProp::UIUserProp() {
    // Registered at construction, so a message may come before init has made the widgets;
    // on_update_user_data tests hint_ for that case.
    listening_.listen(kSelfData, &UIUserProp::on_update_user_data);
}

UIUserProp::~UIUserProp() = default;

UIUserProp* UIUserProp::create() { return engine::createAutoreleased<UIUserProp>(); }

bool UIUserProp::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));

    back_ = popup_kit::add_picture(this, file("back.png"), engine::Vec2(11, 28));
    if (back_ == nullptr) return false;
    back_->setAnchorPoint(engine::Vec2(0, 0));
    grid_ = engine::ui::ScrollView::create();
    if (grid_ == nullptr) return false;
    grid_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    grid_->setAnchorPoint(engine::Vec2(0, 0));
    grid_->setSize(engine::Size(kGridWidth, kGridHeight));
    grid_->setPosition(engine::Vec2(2, 9));
    back_->addChild(grid_);

    detail_ = engine::ui::Layout::create();
    if (detail_ == nullptr) return false;
    detail_->setPosition(engine::Vec2(607, 255));
    addChild(detail_);
    title_ = popup_kit::add_label(detail_, "", 28, engine::Vec2(0, 225));
    engine::ui::ImageView* icon =
        popup_kit::add_picture(detail_, "common/usercenter/userright/img_icon_back.png", engine::Vec2(0, 146));
    engine::ui::ImageView* desc_back =
        popup_kit::add_picture(detail_, "common/usercenter/userright/img_desc.png", engine::Vec2(0, -30));
    if (title_ == nullptr || icon == nullptr || desc_back == nullptr) return false;
    title_->setColor(kNameColour);
    picture_ = popup_kit::add_picture(icon, "common/transparent.png", engine::Vec2(0, -5));
    desc_ = UILabelEx::create();
    if (picture_ == nullptr || desc_ == nullptr) return false;
    desc_->setFontSize(20);
    desc_->setColor(kDescColour);
    // Anchored at the top left, the text keeps its first line in place and grows downwards with
    // its length.
    desc_->setAnchorPoint(engine::Vec2(0, 1));
    desc_->setPosition(engine::Vec2(-101, 53));
    desc_back->addChild(desc_);
    use_ = popup_kit::add_button(detail_, file("btn_use.png"), engine::Vec2(0, -172), true);
    if (use_ == nullptr) return false;
    use_->addTouchEventListener(this, &UIUserProp::on_btn_use);

    // The picture is picked once, when the page is built; on_btn_buy asks for the module again on
    // each tap.
    const bool shop = get_share_global_data()->have_module(kModuleShop);
    // This must stay the last member widget made: a non-null hint_ tells on_update_user_data that
    // all the others exist. If an earlier step fails, hint_ stays null and rebuilds are skipped.
    hint_ = popup_kit::add_button(this, file(shop ? "btn_hint2.png" : "btn_hint1.png"), engine::Vec2(362, 200), false);
    if (hint_ == nullptr) return false;
    hint_->addTouchEventListener(this, &UIUserProp::on_btn_buy);
    popup_kit::add_picture(hint_, "common/usercenter/img_mascot.png", engine::Vec2(0, 115));
    return true;
}

std::vector<int> UIUserProp::listed_ids() {
    // The set sorts the ids, so each group below comes out ascending whatever order prop_map is
    // walked in.
    std::set<int> collected;
    for (const auto& entry : get_share_global_data()->prop_map) {
        const int id = static_cast<int>(entry.first);
        if (listable(id)) collected.insert(id);
    }
    std::vector<int> order;
    for (int id : collected) {
        if (within(id, kExchangeGroupFirst, kExchangeGroupLast)) order.push_back(id);
    }
    // The first pass takes usable props, the second the rest. Exchange props are skipped in both,
    // as they are already in the list. Held 1003 (not usable), 1031 and 1201 give 1201, 1031,
    // 1003.
    for (int pass = 0; pass < 2; ++pass) {
        const bool usable = pass == 0;
        for (int id : collected) {
            if (within(id, kExchangeGroupFirst, kExchangeGroupLast)) continue;
            struct_prop_describe describe;
            // The result needs no test, since listable has already found a description for each
            // collected id.
            get_share_global_data()->get_prop_describe_by_id(static_cast<uint32_t>(id), describe);
            if (use_flag(id, describe) == usable) order.push_back(id);
        }
    }
    return order;
}

UIUserPropItem* UIUserProp::get_item() {
    return pool_.take([this]() -> UIUserPropItem* {
        UIUserPropItem* cell = UIUserPropItem::create();
        if (cell == nullptr) return nullptr;
        // Listener and parent are set where a cell is made, not after take returns, so a reused
        // cell is not registered or added a second time.
        cell->addTouchEventListener(this, &UIUserProp::on_btn_item);
        grid_->addChild(cell);
        return cell;
    });
}

void UIUserProp::on_update_user_data(engine::Ref*) {
    if (hint_ == nullptr) return;  // not built (the last widget init makes)
    const std::vector<int> ids = listed_ids();
    const bool any = !ids.empty();
    detail_->setVisible(any);
    grid_->setVisible(any);
    back_->setVisible(any);
    hint_->setVisible(!any);
    // An empty list leaves selected_ and the pooled cells as they are, so the former prop is
    // selected again if it comes back.
    if (!any) return;

    const int n = static_cast<int>(ids.size());
    // The integer division rounds up to whole rows: 7 props give (7 + 2) / 3 = 3 rows and a height
    // of 475, while 6 give 2 rows and 315, which the next line raises to the grid's 460.
    float height = kCell * static_cast<float>((n + 2) / kColumns) - kRowTrim;
    if (height < grid_->getSize().height) height = grid_->getSize().height;
    grid_->setInnerContainerSize(engine::Size(grid_->getSize().width, height));

    pool_.clear();

    float x = kFirstX;
    // Rows are placed from the top down, so y depends on the final height; with few props the
    // raised height keeps them at the top instead of the bottom.
    float y = height - kTopInset;
    int placed = 0;
    for (int id : ids) {
        UIUserPropItem* cell = get_item();
        if (cell == nullptr) continue;
        cell->setPosition(engine::Vec2(x, y));
        cell->setData(id);
        // The tag is the only link from a cell to its prop: taps, highlighting and the kept
        // selection all read it. It must be renewed on each reuse.
        cell->setTag(id);
        ++placed;
        // Cells are counted as placed, not by list position, so a cell that could not be made
        // leaves no gap. After the third, the next row starts at x 480 / 6 = 80.
        if (placed % kColumns != 0) {
            x += kCellStep;
        } else {
            y -= kCell;
            x = grid_->getSize().width / 6;
        }
    }
    grid_->jumpToTop();

    bool kept = false;
    // The selection survives a rebuild as long as its prop is still listed; otherwise the first
    // cell takes over. The initial -1 matches no tag, so the first fill selects the first cell.
    for (UIUserPropItem* cell : pool_.rows()) kept = kept || cell->getTag() == selected_;
    if (!kept && !pool_.rows().empty()) selected_ = pool_.rows().front()->getTag();
    // Called even when the selection has not changed, because reused cells may carry an old
    // highlight and the panel may show old data.
    switch_item(selected_);
}

void UIUserProp::on_item_enter(int) {
    on_update_user_data(nullptr);
    class_global_data* global = get_share_global_data();
    char key[64];
    // The key holds the user id, so each account on the device has its own mark. The longest
    // result, 17 characters plus an int of up to 11, fits the buffer well.
    std::snprintf(key, sizeof key, "qndata_show_prop_%d", static_cast<int>(global->self_user_data.user_id));
    // Written before the post, so that a listener reading the mark on that message finds it
    // cleared.
    global->set_config_value(key, 0);
    get_share_game_observer()->post(kTipMessage, nullptr);
}

void UIUserProp::switch_item(int id) {
    // All cells are reset first, which also makes the formerly selected one touchable again.
    for (UIUserPropItem* cell : pool_.rows()) cell->set_select(false);
    for (UIUserPropItem* cell : pool_.rows()) {
        if (cell->getTag() == id) cell->set_select(true);
    }
    selected_ = id;
    class_global_data* global = get_share_global_data();
    struct_prop_describe describe;
    if (!global->get_prop_describe_by_id(static_cast<uint32_t>(id), describe)) return;
    picture_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(id)));
    title_->setString(describe.name);
    desc_->setTextEx(describe.desc.c_str(), kDescWidth, kDescFit);
    // The use flag is asked before the exchange test, so an exchange prop whose record allows use
    // shows the use picture. A prop that passes neither test has no button.
    if (use_flag(id, describe)) {
        use_->loadTextureNormal(popup_kit::common_file(file("btn_use.png")));
        use_->setVisible(true);
    } else if (user_prop_use::is_exchange(id)) {
        use_->loadTextureNormal(popup_kit::common_file(file("btn_exchange.png")));
        use_->setVisible(true);
    } else {
        use_->setVisible(false);
    }
}

void UIUserProp::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    auto* cell = dynamic_cast<UIUserPropItem*>(sender);
    if (cell != nullptr) switch_item(cell->getTag());
}

void UIUserProp::on_btn_use(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    const int id = selected_;
    // Local handling comes first and ends the tap when it returns true; only what it declines
    // reaches the rename popup or a request.
    if (user_prop_use::use_locally(id)) return;
    if (id == kRenameProp) {
        UIChangeName::ShowChangeName();
        return;
    }
    request_use_prop(id);
}

void UIUserProp::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    // Tested before the click sound, so without the shop module the hint is a plain picture that
    // makes no sound when tapped.
    if (!get_share_global_data()->have_module(kModuleShop)) return;
    popup_kit::play_click();
    get_share_game_action()->send_button_event("BtnUserPropBuy");
    UIShop::ShowShop();
    // The instance is fetched after ShowShop and tested, since the page can be switched only if
    // the shop really opened.
    if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(kShopPropsPage);
}

void UIUserProp::request_use_prop(int id) {
    if (id >= kGroupFirst) {
        // Only a console a tester started answers group props; none, nothing sent.
        user_rule_console::send(this, static_cast<user_rule_console::rule_answer>(&UIUserProp::on_http_use_prop_test),
                                id, kRuleType, kRuleParam3, kRuleParam4);
        return;
    }
    // The call object is a member, so it belongs to the page that the lambda captures by this.
    use_call_.get(web_api::kUseProp, {{"{PROPID}", id}, {"{PARAM}", ""}}, user_prop_use::use_policy(),
                  [this](const hall_reply::web_reply& reply) { on_http_use_prop(reply); });
}

void UIUserProp::on_http_use_prop(const hall_reply::web_reply&) {
    user_prop_use::used();
}

void UIUserProp::on_http_use_prop_test(int, std::string text) {
    // The overlay is taken down before anything is checked, so none of the early returns below can
    // leave it up.
    UILoading::ShowLoading(false, "", true);
    const hall_reply::web_reply reply = hall_reply::read_reply_body(text);
    // A reply of another kind ends silently; only an answered one that reports failure shows its
    // text.
    if (reply.kind != hall_reply::reply_kind::answered) return;
    if (!reply.success()) {
        toast(hall_reply::envelope_text(reply));
        return;
    }
    // Indexing by name is valid only on a JSON object. A missing "changes" then reads as null and
    // fails the array test, so nothing is awarded.
    if (!reply.resdata.isObject()) return;
    const Json::Value& changes = reply.resdata["changes"];
    if (!changes.isArray() || changes.empty()) return;
    class_global_data* global = get_share_global_data();
    // The same list first changes the local prop data and then feeds the award popup.
    global->change_group_prop_data_by_list(changes);
    UIAward::ShowNewAward(changes);
    global->update_user_data();
}
