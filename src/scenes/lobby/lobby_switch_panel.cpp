#include "scenes/lobby/lobby_switch_panel.h"

#include <algorithm>
#include <cmath>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/value.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIProgressBar.h"
#include "web/class_game_update.h"

namespace {
using touch_type = engine::ui::Widget::TouchEventType;

int g_pending_game = 0;

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

void click() { class_tools::play_effect(common_file("sound/click.mp3")); }

std::string with_id(const char* pattern, int id) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, id);
    return text;
}
}  // namespace

// ---- icon ----

UISwitchItem::UISwitchItem() {
    get_share_game_observer()->insert_listener(this, &UISwitchItem::on_update_stop, "MSG_STOP_DOWNLOAD");
}

UISwitchItem::~UISwitchItem() {
    if (download_id_ != 0) get_share_game_update()->stop_download(download_id_);
    if (g_pending_game == game_id_ && download_id_ != 0) g_pending_game = 0;
    get_share_game_observer()->delete_listener(this, "MSG_STOP_DOWNLOAD");
}

UISwitchItem* UISwitchItem::create() { return engine::createAutoreleased<UISwitchItem>(); }

bool UISwitchItem::init() {
    if (!UIButtonEx::init()) return false;
    addTouchEventListener(this, &UISwitchItem::on_btn_item);
    return true;
}

int UISwitchItem::get_pending_game() { return g_pending_game; }
void UISwitchItem::set_pending_game(int game_id) { g_pending_game = game_id; }

bool UISwitchItem::initSwitchItem(int game_id, int index) {
    class_global_data* global = get_share_global_data();
    game_id_ = game_id;
    variants_.clear();
    for (const struct_game_item& item : global->game_items) {
        if (item.id == game_id) {
            variants_.assign(item.list.begin(), item.list.end());
            break;
        }
    }
    const bool first = index == 0;
    loadTextureNormal(common_file(with_id(first ? "scene_room/icons/game/%d_first.png" : "scene_room/icons/game/%d.png",
                                          game_id)));
    const std::string armature = common_file(
        with_id(first ? "scene_room/icons/game/%d_first_game_ani.json" : "scene_room/icons/game/%d_game_ani.json", game_id));
    if (engine::FileUtils::getInstance()->isFileExist(armature)) {
        playTopAnimation(armature, with_id(first ? "%d_first_game_ani" : "%d_game_ani", game_id), 0);
    }
    auto* mask = engine::ui::ImageView::create(
        common_file(first ? "scene_room/icons/game/mask_first.png" : "scene_room/icons/game/mask.png"));
    mask->setPosition(engine::Vec2(0, 0));
    mask->setTouchEnabled(false);
    mask->setVisible(false);
    addChild(mask, 5);
    mask_ = mask;
    progress_ = UIProgressBar::create(common_file("scene_room/download/back.png").c_str(),
                                      common_file("scene_room/download/progress.png").c_str());
    if (progress_ != nullptr) {
        const engine::Size bar = progress_->getContentSize();
        progress_->setPosition(engine::Vec2(-bar.width / 2, -bar.height / 2));
        progress_->setPercent(0);
        progress_->setVisible(false);
        addChild(progress_, 6);
    }
    status_ = engine::ui::Text::create();
    status_->setFontSize(22);
    status_->setColor(engine::Color3B(255, 255, 255));
    status_->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    status_->setPosition(engine::Vec2(0, -55));
    status_->setText("");
    status_->setTouchEnabled(false);
    status_->setVisible(false);
    addChild(status_, 7);
    return true;
}

void UISwitchItem::show_overlay(bool on) {
    mask_->setVisible(on);
    if (progress_ != nullptr) progress_->setVisible(on);
    status_->setVisible(on);
}

void UISwitchItem::on_btn_item(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    click();
    if (variants_.empty()) return;
    class_game_update* update = get_share_game_update();
    if (download_id_ != 0) {
        if (g_pending_game == game_id_) g_pending_game = 0;
        update->stop_download(download_id_);
        show_overlay(false);
        download_id_ = 0;
        return;
    }
    g_pending_game = game_id_;
    class_global_data* global = get_share_global_data();
    if (variants_.size() == 1 &&
        global->get_local_game_version(variants_.front()) < global->get_newest_game_version(variants_.front())) {
        show_overlay(true);
        if (progress_ != nullptr) progress_->setPercent(0);
        download_id_ = update->download_game(
            variants_.front(), this, static_cast<SEL_DownloadCallFunc>(&UISwitchItem::on_update_result), this,
            static_cast<SEL_UpdateProgressFunc>(&UISwitchItem::on_update_progress), nullptr);
        status_->setText(update->select_download(download_id_) == 2 ? "正在下载..." : "正在排队...");
        return;
    }
    g_pending_game = 0;
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(with_id("switch:%d", game_id_)));
}

void UISwitchItem::on_update_progress(int done, int total) {
    status_->setText("正在下载...");
    if (total >= 1 && progress_ != nullptr) {
        // 64-bit so that large packages do not overflow the product.
        const int64_t percent = static_cast<int64_t>(done) * 100 / static_cast<int64_t>(total);
        progress_->setPercent(static_cast<float>(percent));
    }
}

void UISwitchItem::on_update_result(int code, void*) {
    download_id_ = 0;
    show_overlay(false);
    if (code != 0) {
        UIHinting::ShowHinting(with_id("下载时发生错误(%d)", code), false);
        return;
    }
    if (g_pending_game == game_id_) {
        g_pending_game = 0;
        get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(with_id("switch:%d", game_id_)));
    }
}

void UISwitchItem::on_update_stop(engine::Ref*) {
    if (download_id_ == 0) return;
    if (g_pending_game == game_id_) g_pending_game = 0;
    show_overlay(false);
    get_share_game_update()->stop_download(download_id_);
    download_id_ = 0;
}

// ---- panel ----

UISwitchPanel::UISwitchPanel() {
    get_share_game_observer()->insert_listener(this, &UISwitchPanel::on_update_user_data, "MSG_UPDATE_SELF_DATA");
}

UISwitchPanel::~UISwitchPanel() { get_share_game_observer()->delete_listener(this, "MSG_UPDATE_SELF_DATA"); }

UISwitchPanel* UISwitchPanel::create() { return engine::createAutoreleased<UISwitchPanel>(); }

UIButtonEx* UISwitchPanel::make_balance(const char* icon, engine::ui::Text*& label, engine::ui::ImageView*& plus_sign,
                                        void (UISwitchPanel::*handler)(engine::Ref*, touch_type)) {
    UIButtonEx* button = UIButtonEx::create();
    button->loadTextureNormal(common_file("scene_room/info_back.png"));
    button->addTouchEventListener(this, handler);
    auto* coin = engine::ui::ImageView::create(common_file(icon));
    coin->setPosition(engine::Vec2(-62, 0));
    button->addChild(coin);
    label = engine::ui::Text::create();
    label->setFontSize(22);
    label->setColor(engine::Color3B(255, 255, 255));
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(-40, -2));
    button->addChild(label);
    auto* plus = engine::ui::ImageView::create(common_file("scene_room/btn_add.png"));
    plus->setPosition(engine::Vec2(60, -3));
    button->addChild(plus);
    plus_sign = plus;
    return button;
}

bool UISwitchPanel::init() {
    if (!engine::ui::Layout::init()) return false;
    class_global_data* global = get_share_global_data();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;
    setSize(visible);

    auto* back = engine::ui::ImageView::create(
        global->get_common_file(global->get_resource_id() + global->get_app_id(), "back2.jpg"));
    back->setPosition(engine::Vec2(W / 2, H / 2));
    back->setTouchEnabled(true);
    const engine::Size picture = back->getContentSize();
    if (picture.width > 0 && picture.height > 0) back->setScale(std::max(W / picture.width, H / picture.height));
    addChild(back);

    auto* title = engine::ui::ImageView::create(common_file("scene_room/moregame.png"));
    title->setAnchorPoint(engine::Vec2(0, 0));
    const float title_height = title->getContentSize().height;
    title->setPosition(engine::Vec2(0, H - title_height));
    addChild(title, 2);
    return_ = UIButtonEx::create();
    return_->loadTextureNormal(common_file("scene_room/btn_return.png"));
    return_->setPressedActionEnabled(true);
    return_->addTouchEventListener(this, &UISwitchPanel::on_btn_close);
    return_->setPosition(engine::Vec2(30, title_height / 2));
    title->addChild(return_);

    engine::ui::ImageView* lottery_plus = nullptr;
    lottery_ = make_balance("scene_room/lotter.png", lottery_label_, lottery_plus, &UISwitchPanel::on_btn_lotter);
    lottery_->setVisible(global->have_module(0x100));
    addChild(lottery_, 3);
    gold_ = make_balance("scene_room/gold.png", gold_label_, gold_plus_, &UISwitchPanel::on_btn_gold);
    gold_->setTouchEnabled(global->have_module(0x400));
    gold_plus_->setVisible(global->have_module(0x400));
    addChild(gold_, 3);
    float cursor = W - 110;
    if (lottery_->isVisible()) {
        lottery_->setPosition(engine::Vec2(cursor, H - 40));
        cursor -= 180;
    }
    gold_->setPosition(engine::Vec2(cursor, H - 40));

    scroll_ = engine::ui::ScrollView::create();
    scroll_->setAnchorPoint(engine::Vec2(0, 0));
    scroll_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    scroll_->setBounceEnabled(true);
    const std::vector<struct_game_item>& games = global->game_items;
    float x = 352;
    for (size_t i = 0; i < games.size(); ++i) {
        UISwitchItem* item = UISwitchItem::create();
        if (item == nullptr) continue;
        item->ignoreContentAdaptWithSize(false);
        item->setTag(games[i].id);
        if (i == 0) {
            item->setSize(engine::Size(kFirstWidth, 360));
            item->setPosition(engine::Vec2(122, 180));
        } else if (i % 2 == 1) {
            item->setSize(engine::Size(kItemWidth, 180));
            item->setPosition(engine::Vec2(x, 270));
        } else {
            item->setSize(engine::Size(kItemWidth, 180));
            item->setPosition(engine::Vec2(x - 8, 90));
            x += kItemWidth;
        }
        item->setVisible(true);
        scroll_->addChild(item);
        item->initSwitchItem(games[i].id, static_cast<int>(i));
        items_.push_back(item);
    }
    const size_t n = games.size();
    // The first icon, then one column of two per started pair.
    const float inner = kFirstWidth + kItemWidth * static_cast<float>(n > 1 ? n / 2 : 0);
    scroll_->setInnerContainerSize(engine::Size(inner, kWallHeight));
    if (inner <= W - 70) {
        scroll_->setSize(engine::Size(inner, kWallHeight));
        scroll_->setPosition(engine::Vec2(W / 2 - inner / 2, 133));
    } else {
        scroll_->setSize(engine::Size(W - 70, kWallHeight));
        scroll_->setPosition(engine::Vec2(70, 133));
    }
    addChild(scroll_, 1);
    on_update_user_data(nullptr);
    return true;
}

void UISwitchPanel::setTouchEnabled(bool on) {
    engine::ui::Layout::setTouchEnabled(on);
    for (UISwitchItem* item : items_) item->setTouchEnabled(on);
    if (return_ != nullptr) return_->setTouchEnabled(on);
    if (gold_ != nullptr) gold_->setTouchEnabled(on);
    if (lottery_ != nullptr) lottery_->setTouchEnabled(on);
}

void UISwitchPanel::enter() {
    setVisible(true);
    for (UISwitchItem* item : items_) {
        item->setTouchEnabled(false);
        item->setScale(0.01f);
        item->stopAllActions();
        item->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f), engine::ScaleTo::create(0.1f, 0.9f),
                                                 engine::ScaleTo::create(0.1f, 1.0f),
                                                 engine::CallFunc::create([item]() { item->setTouchEnabled(true); })));
    }
}

void UISwitchPanel::leave() { setVisible(false); }

void UISwitchPanel::on_btn_close(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    click();
    setVisible(false);
}

void UISwitchPanel::on_btn_lotter(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    click();
}

void UISwitchPanel::on_btn_gold(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    if (get_share_global_data()->have_module(0x400)) click();
}

void UISwitchPanel::on_update_user_data(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    gold_label_->setText(class_tools::format_gold_string(global->get_self_gold()));
    lottery_label_->setText(class_tools::format_gold_string(global->get_prop_count_by_id(1002)));
}
