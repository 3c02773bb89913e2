/*
 * Feeds queued texts one by one into moving rich-text nodes. ShowBarrage finds or creates the
 * layer and queues the text; the scheduled on_update takes it out, starts its flight and counts it
 * in flying_; on_move_finish removes the node and frees its slot. The schedule has to run while
 * the layer is hidden, since on_update is what shows it again.
 */
#include "features/social/UIBarrage.h"

#include <cstdlib>

#include "core/class_tools.h"
#include "engine/action_ease.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIRichText.h"

namespace {
UIBarrage* g_instance = nullptr;
const engine::Color3B kTextColour(255, 236, 177);
}  // namespace

UIBarrage::UIBarrage() { g_instance = this; }

UIBarrage::~UIBarrage() {
    // A newer layer may have registered itself already, so only the current one clears the
    // pointer.
    if (g_instance == this) g_instance = nullptr;
}

UIBarrage* UIBarrage::Instance() {
    return g_instance != nullptr && UIBaseView::is_under_main(g_instance) ? g_instance : nullptr;
}

UIBarrage* UIBarrage::create() {
    auto* layer = engine::createAutoreleased<UIBarrage>();
    if (layer == nullptr) return nullptr;
    return layer;
}

void UIBarrage::ShowBarrage(std::string text) {
    UIBarrage* layer = Instance();
    if (layer == nullptr) {
        // Without a main layer the text is dropped, not kept for later.
        if (UIBaseView::main_root() == nullptr) return;
        layer = create();
        if (layer == nullptr) return;
        UIBaseView::attach_to_main(layer);
    }
    layer->setLocalZOrder(class_tools::get_index());
    layer->queue_.push_back(std::move(text));
}

bool UIBarrage::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Director::getInstance()->getVisibleSize());
    setTouchEnabled(false);
    setVisible(false);
    schedule(&UIBarrage::on_update, kStepSeconds);
    return true;
}

void UIBarrage::show(std::string text) { queue_.push_back(std::move(text)); }

void UIBarrage::on_update(float) {
    // At most one text leaves the queue per step, and none while six are flying.
    if (flying_ >= kMaxFlying || queue_.empty()) return;
    const std::string text = std::move(queue_.front());
    queue_.pop_front();
    // An empty text uses up its step but takes no flying slot.
    if (text.empty()) return;

    UIRichText* comment = UIRichText::create("Arial", kFontSize, kTextColour, 0, 0);
    if (comment == nullptr) return;
    comment->setAnchorPoint(engine::Vec2(0, 0));
    addChild(comment);
    comment->setText(text.c_str());
    ++flying_;
    setVisible(true);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float y = visible.height - kTopInset - static_cast<float>(std::rand() % kRows) * kRowSpacing;
    // Measured after setText, because the end point and both durations depend on it.
    const float width = comment->getContentSize().width;
    const engine::Vec2 start(visible.width, y);
    const engine::Vec2 middle(visible.width / 2, y);
    const engine::Vec2 end(0 - width, y);
    // With a 1280-wide screen and a 200-wide comment the distance is 640 + 200 = 840: the first
    // leg takes 840 / 600 = 1.4 seconds, the second 840 / 150 = 5.6.
    const float distance = middle.x - end.x;
    comment->setPosition(start);
    comment->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(distance / kFirstLegSpeed, middle)),
        engine::MoveTo::create(distance / kSecondLegSpeed, end),
        engine::CallFuncN::create([this](engine::Node* node) { on_move_finish(node); })));
}

void UIBarrage::on_move_finish(engine::Node* node) {
    if (node != nullptr) node->removeFromParent();
    --flying_;
    if (flying_ <= 0) {
        flying_ = 0;
        setVisible(false);
    }
}
