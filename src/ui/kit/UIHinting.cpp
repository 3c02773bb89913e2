/*
 * Logs each toast request, then shows its text through one reused layer whose visibility doubles
 * as the busy flag. ShowHinting records the call, fetches the layer, raises it and passes the text
 * to show(), which fits the label, sizes the plate around it and starts one action sequence on the
 * plate. The last step of that sequence, on_show_end(), hides the layer again, and only then does
 * show() accept another text.
 */
#include "ui/kit/UIHinting.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UILabelEx.h"

namespace {
const char* const kPlatePicture = "common/hinting/back.png";
const engine::Color3B kTextColour(255, 255, 255);

UIHinting* g_instance = nullptr;

std::vector<UIHinting::shown_call>& calls() {
    static std::vector<UIHinting::shown_call> list;
    return list;
}
}  // namespace

UIHinting::UIHinting() {
    g_instance = this;
}

UIHinting::~UIHinting() {
    // A newer toast may have registered itself before this one is destroyed; its pointer must
    // survive.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

UIHinting* UIHinting::Instance() {
    return UIBaseView::single_instance(g_instance);
}

void UIHinting::ShowHinting(std::string text, bool swallow) {
    // The log keeps the latest calls only, so a long session does not grow it.
    if (calls().size() >= kMaxLogged) {
        calls().erase(calls().begin());
    }
    // The text is copied here because it is moved into show() below.
    calls().push_back(shown_call{text, swallow});
    UIHinting* toast = Instance();
    if (toast == nullptr) {
        return;
    }
    // This runs before show() decides, so a running toast is raised even when the new text is
    // dropped.
    toast->setLocalZOrder(class_tools::get_index() + kZAbovePopups);
    toast->show(std::move(text), swallow);
}

bool UIHinting::init() {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setSize(visible);
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition(engine::Vec2(0, 0));
    setTouchEnabled(false);
    engine::ui::Layout::setVisible(false);

    class_global_data* global = get_share_global_data();
    plate_ = engine::ui::ImageView::create(global->get_common_file(global->get_resource_id(), kPlatePicture));
    text_ = UILabelEx::create();
    if (plate_ == nullptr || text_ == nullptr) {
        plate_ = nullptr;
        text_ = nullptr;
        return false;
    }
    plate_->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    plate_->setScale9Enabled(true);
    addChild(plate_);

    text_->setFontSize(kFontSize);
    text_->setColor(kTextColour);
    text_->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    plate_->addChild(text_);
    return true;
}

bool UIHinting::show(std::string text, bool swallow) {
    // A dropped text leaves the running toast's swallow setting untouched too.
    if (isVisible()) {
        return true;
    }
    engine::ui::Layout::setVisible(true);
    plate_->stopAllActions();
    setTouchEnabled(swallow);

    // The single-line width picks the plate; the label itself breaks lines
    // at the widest line allowed.
    engine::ui::Text* measure = engine::ui::Text::create(text, "", kFontSize);
    // Without a measuring label the width counts as 0, which selects the standard plate.
    const float single_width = measure != nullptr ? measure->getContentSize().width : 0;

    text_->setTextEx(text.c_str(), kMaxLineWidth, UILabelEx::kBreakLines);
    const engine::Size text_size = text_->getContentSize();
    // A picture places its children from its centre.
    text_->setPosition(engine::Vec2(0, text_size.height / 2 + 2));

    // A single-line width of 300 gives 406, and 700 gives 530; 450 gives the label's own width
    // plus 20.
    float plate_width = kStandardPlate;
    if (single_width > kMaxLineWidth) {
        plate_width = kWidePlate;
    } else if (single_width > kNarrowWidth) {
        plate_width = text_size.width + kPlateMargin;
    }
    plate_->setSize(engine::Size(plate_width, text_size.height + kPlateMargin));

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The previous run ended with the plate raised and faded out, so position and opacity are set
    // anew.
    plate_->setPosition(engine::Vec2(visible.width / 2, visible.height / 2 + kRise));
    plate_->setScale(0.0f);
    plate_->setOpacity(255);
    plate_->setVisible(true);
    plate_->runAction(engine::Sequence::create(
        engine::CallFunc::create([this] { on_show_start(); }),
        engine::Spawn::create(engine::FadeIn::create(kFadeInSeconds), engine::ScaleTo::create(0, 1.0f)),
        engine::DelayTime::create(kStaySeconds),
        engine::Spawn::create(
            engine::MoveTo::create(kLeaveSeconds, engine::Vec2(visible.width / 2, visible.height / 2 + kRiseEnd)),
            engine::FadeOut::create(kLeaveSeconds)),
        engine::CallFunc::create([this] { on_show_end(); })));
    return true;
}

void UIHinting::on_show_end() {
    plate_->setVisible(false);
    // If the sequence were stopped before this call, the layer would stay visible and show() would
    // drop every later text.
    engine::ui::Layout::setVisible(false);
}

// The reference is to the live list, so later ShowHinting calls change what the caller sees.
const std::vector<UIHinting::shown_call>& UIHinting::shown() {
    return calls();
}

void UIHinting::clear_shown() {
    calls().clear();
}
