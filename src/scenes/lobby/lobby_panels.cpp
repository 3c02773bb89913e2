#include "scenes/lobby/lobby_panels.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/value.h"
#include "ui/kit/UIButtonEx.h"

namespace {
std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

template <typename T>
T* create_with_id(int id) {
    T* panel = new T();
    if (!panel->init(id)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}
}  // namespace

// ---- game list ----

UIGamePanel* UIGamePanel::create() { return engine::createAutoreleased<UIGamePanel>(); }

bool UIGamePanel::init() {
    if (!lobby_view_panel::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setSize(engine::Size(visible.width, kHeight));
    scroll_ = engine::ui::ScrollView::create();
    if (scroll_ == nullptr) return false;
    scroll_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    scroll_->setSize(engine::Size(visible.width, kHeight));
    scroll_->setInnerContainerSize(engine::Size(visible.width, kHeight));
    addChild(scroll_);
    build_icons();
    return true;
}

void UIGamePanel::build_icons() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const std::vector<struct_game_item>& items = get_share_global_data()->game_items;
    float x = kFirstX;
    for (const struct_game_item& item : items) {
        UIButtonEx* icon = UIButtonEx::create();
        if (icon == nullptr) continue;
        icon->loadTextureNormal(common_file("scene_room/icons/games/" + std::to_string(item.id) + ".png"));
        icon->setPressedActionEnabled(true);
        icon->setTag(item.id);
        icon->setPosition(engine::Vec2(x, kHeight / 2));
        icon->addTouchEventListener(this, &UIGamePanel::on_btn_game);
        scroll_->addChild(icon);
        icons_.push_back(icon);
        x += kIconStep;
    }
    const float inner = std::max(visible.width, x - kIconStep + kFirstX);
    scroll_->setInnerContainerSize(engine::Size(inner, kHeight));
}

void UIGamePanel::enter() { lobby_view_panel::enter(); }

void UIGamePanel::set_scroll_x(float x) {
    scroll_->setInnerContainerPosition(engine::Vec2(x, scroll_->getInnerContainerPosition().y));
}

float UIGamePanel::get_scroll_x() const { return scroll_->getInnerContainerPosition().x; }

void UIGamePanel::on_btn_game(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* icon = static_cast<UIButtonEx*>(sender);
    class_tools::play_effect(common_file("sound/click.mp3"));
    get_share_game_observer()->post("MSG_DO_TASK",
                                    engine::String::create("game:" + std::to_string(icon->getTag())));
}

// ---- rule, site and node panels ----

UIRulePanel* UIRulePanel::create(int game_id) { return create_with_id<UIRulePanel>(game_id); }
bool UIRulePanel::init(int game_id) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = game_id;
    setSize(engine::Size(455, 402));
    return true;
}

UISitePanel* UISitePanel::create(int rule_id) { return create_with_id<UISitePanel>(rule_id); }
bool UISitePanel::init(int rule_id) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = rule_id;
    setSize(engine::Size(390, 437));
    return true;
}

UINodePanel* UINodePanel::create(int game_id) { return create_with_id<UINodePanel>(game_id); }
bool UINodePanel::init(int game_id) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = game_id;
    return true;
}

UINobleEnterPanel* UINobleEnterPanel::create() { return engine::createAutoreleased<UINobleEnterPanel>(); }
