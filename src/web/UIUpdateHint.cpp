#include "web/UIUpdateHint.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/UIPermissions.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIUpdateHint* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kTextSize = 30;
const engine::Color3B kTextColour(121, 57, 21);

void open_update_page() {
    const std::string address = get_share_global_data()->get_update_address();
    // With no address configured, OK plays its click and opens nothing.
    if (!address.empty()) class_tools::open_url(address);
}
}  // namespace

UIUpdateHint::~UIUpdateHint() {
    // The comparison keeps a popup that is no longer the registered one from clearing the pointer
    // to its successor.
    if (g_instance == this) g_instance = nullptr;
}

bool UIUpdateHint::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/updatehint/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    get_close()->setVisible(false);
    popup_kit::add_picture(this, "common/updatehint/title.png",
                             engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    text_ = popup_kit::add_label(this, "", kTextSize, engine::Vec2(-250, 110));
    ok_ = popup_kit::add_button(this, "common/updatehint/btn_ok.png", engine::Vec2(140, -110), true);
    cancel_ = popup_kit::add_button(this, "common/updatehint/btn_cancel.png", engine::Vec2(-140, -110), true);
    // Later methods use these pointers unchecked, so init must fail here if one is missing.
    if (text_ == nullptr || ok_ == nullptr || cancel_ == nullptr) return false;
    text_->setColor(kTextColour);
    text_->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
    text_->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    text_->ignoreContentAdaptWithSize(false);
    text_->setSize(engine::Size(500, 176));
    text_->setTextAreaSize(engine::Size(500, 172));
    // Anchored at its top left corner, the 500 x 176 box runs from x -250 to 250 and from y 110
    // down to -66, above the buttons placed at y -110.
    text_->setAnchorPoint(engine::Vec2(0, 1));
    ok_->addTouchEventListener(this, &UIUpdateHint::on_btn_ok);
    cancel_->addTouchEventListener(this, &UIUpdateHint::on_btn_cancel);
    return true;
}

UIUpdateHint* UIUpdateHint::Instance() { return UIBaseView::single_instance(g_instance); }

void UIUpdateHint::ShowUpdateHint() {
    UIUpdateHint* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIUpdateHint::show() { setVisible(true); }

// Each mark is put back with a line break behind it: "A；B。" becomes "A；", "B。" and an empty last
// line.
std::string UIUpdateHint::break_lines(std::string text) {
    for (const char* mark : {"；", "。", "："}) {
        text = class_tools::string_replace_key(text, mark, std::string(mark) + "\n");
    }
    return text;
}

std::string UIUpdateHint::storage_permissions() {
    return R"({"permissions":["android.permission.READ_EXTERNAL_STORAGE","android.permission.WRITE_EXTERNAL_STORAGE"]})";
}

void UIUpdateHint::on_enter_start() {
    text_->setText(break_lines(get_share_global_data()->get_update_hint()));
    UIPopups::on_enter_start();
}

void UIUpdateHint::on_btn_ok(engine::Ref*, TouchType type) {
    // Other touch phases are ignored, so one tap acts once, on release.
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (class_tools::get_permissions_check(storage_permissions())) {
        open_update_page();
    } else {
        // Passing this popup makes it the receiver of the answer; it stays visible meanwhile.
        UIPermissions::ShowPermissions(this, UIPermissions::kKindStorage);
    }
}

void UIUpdateHint::on_btn_cancel(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
}

void UIUpdateHint::on_permissions_result(int result) {
    // Only 1 counts as granted; every other result shows the hint instead of the page.
    if (result == 1) {
        open_update_page();
        return;
    }
    UIHinting::ShowHinting("友情提示：权限未开启可能导致部分功能无法正常使用，可前往设置中打开", false);
}
