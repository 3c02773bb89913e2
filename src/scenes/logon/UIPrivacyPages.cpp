#include "scenes/logon/UIPrivacyPages.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
// One pointer per page, handed to single_instance by the Instance methods and reset by the page's
// destructor.
UIThirdPart* g_third = nullptr;
UIPersonalInfo* g_personal = nullptr;
UISetPrivacyPower* g_power = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kPageWidth = 908;
constexpr float kPageHeight = 569;
constexpr float kViewWidth = 842;
constexpr float kViewHeight = 456;
// Half of kViewWidth, which centres the picture across the view.
constexpr float kPictureX = 421;
constexpr float kMoreRoom = 38;  // below the third-party picture: the link button
constexpr float kLabelSize = 28;
const engine::Color3B kLabelColour(123, 56, 38);

// The frame of the two picture pages: back panel, title, scroll view.
engine::ui::ScrollView* build_picture_page(UIPopups* page, const char* title) {
    page->loadTexture(popup_kit::common_file("common/setting/personal_back.png"));
    page->setSize(engine::Size(kPageWidth, kPageHeight));
    popup_kit::add_picture(page, title, engine::Vec2(0, kPageHeight / 2 - popup_kit::kTitleInset));
    engine::ui::ScrollView* view = engine::ui::ScrollView::create();
    if (view == nullptr) return nullptr;
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view->setSize(engine::Size(kViewWidth, kViewHeight));
    view->setAnchorPoint(engine::Vec2(0, 0));
    // Measured from the page's centre to the view's lower left corner. The view therefore covers x
    // from -420 to 422 and y from -250 to 206, inside a panel that reaches 454 to each side and
    // 284.5 up and down.
    view->setPosition(engine::Vec2(-420, -250));
    page->addChild(view);
    return view;
}

// The picture in the view, `below` points of room under it.
bool add_page_picture(engine::ui::ScrollView* view, const char* name, float below) {
    engine::ui::ImageView* picture = engine::ui::ImageView::create(popup_kit::common_file(name));
    if (picture == nullptr) return false;
    const engine::Size size = picture->getSize();
    // The scrollable area takes its height from the loaded picture, so a longer picture needs no
    // change here. For a height of 1000 and 38 below, the area is 1038 high and the picture's
    // centre lies at 500 + 38 = 538, so it fills 38 to 1038 and leaves the strip under it free.
    view->setInnerContainerSize(engine::Size(size.width, size.height + below));
    picture->setPosition(engine::Vec2(kPictureX, size.height / 2 + below));
    view->addChild(picture);
    return true;
}

// The label's left middle is put on the position, so a longer text grows to the right and stays
// lined up with the row. A null label is passed back, and init goes on without it.
engine::ui::Text* add_power_label(UIPopups* page, const char* text, const engine::Vec2& position) {
    engine::ui::Text* label = popup_kit::add_label(page, text, kLabelSize, position);
    if (label != nullptr) {
        label->setColor(kLabelColour);
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
    }
    return label;
}

const char* status_picture(bool granted) {
    return granted ? "common/setting/status_open.png" : "common/setting/status_close.png";
}
}  // namespace

// ---- third parties -------------------------------------------------------------

UIThirdPart::~UIThirdPart() {
    // The check keeps a page that is not the shared one from clearing the pointer to the one that
    // is.
    if (g_third == this) g_third = nullptr;
}

bool UIThirdPart::init() {
    if (!UIPopups::init()) return false;
    view_ = build_picture_page(this, "common/setting/title_thirdpard.png");
    if (view_ == nullptr || !add_page_picture(view_, "common/setting/img_thirdpard.png", kMoreRoom)) return false;
    // The height of 17 puts the button in the 38 points that kMoreRoom left free under the
    // picture, so it does not cover the text. It is a child of the view, not of the page.
    more_ = popup_kit::add_button(view_, "common/setting/btn_more.png", engine::Vec2(112, 17), false);
    if (more_ == nullptr) return false;
    more_->addTouchEventListener(this, &UIThirdPart::on_btn_more);
    return true;
}

UIThirdPart* UIThirdPart::Instance() { return UIBaseView::single_instance(g_third); }

void UIThirdPart::ShowThirdPart() {
    UIThirdPart* page = Instance();
    if (page == nullptr) return;
    page->setLocalZOrder(class_tools::get_index());
    page->setVisible(true);
}

void UIThirdPart::on_btn_more(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    const std::string address = get_share_global_data()->get_policy_address();
    // Opens the policy at its fragment p8. With no address known, the tap gives the click sound
    // and nothing else.
    if (!address.empty()) class_tools::open_url(address + "#p8");
}

// ---- personal information ------------------------------------------------------

UIPersonalInfo::~UIPersonalInfo() {
    if (g_personal == this) g_personal = nullptr;
}

bool UIPersonalInfo::init() {
    if (!UIPopups::init()) return false;
    view_ = build_picture_page(this, "common/setting/title_personal_info.png");
    // No room is asked for below, as this page has no button: the scrollable area is exactly as
    // high as the picture. The null test comes first because add_page_picture uses the view
    // unchecked.
    return view_ != nullptr && add_page_picture(view_, "common/setting/img_personal_info.png", 0);
}

UIPersonalInfo* UIPersonalInfo::Instance() { return UIBaseView::single_instance(g_personal); }

void UIPersonalInfo::ShowPersonalInfo() {
    UIPersonalInfo* page = Instance();
    if (page == nullptr) return;
    page->setLocalZOrder(class_tools::get_index());
    page->setVisible(true);
}

// ---- permissions ---------------------------------------------------------------

UISetPrivacyPower::~UISetPrivacyPower() {
    if (g_power == this) g_power = nullptr;
}

bool UISetPrivacyPower::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/setting/title_power.png",
                             engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    add_power_label(this, "允许App访问以下信息", engine::Vec2(-280, 130));
    popup_kit::add_picture(this, "common/setting/img_power_phone.png", engine::Vec2(-260, 60));
    add_power_label(this, "查看电话", engine::Vec2(-230, 60));
    phone_hint_ = popup_kit::add_button(this, "common/setting/btn_use_hint.png", engine::Vec2(60, 60), false);
    phone_explanation_ = popup_kit::add_picture(this, "common/setting/img_show_phone.png", engine::Vec2(92, 116));
    // Both rows start with the closed picture; show replaces it with the real state before the
    // player relies on it.
    phone_status_ = popup_kit::add_picture(this, "common/setting/status_close.png", engine::Vec2(230, 60));
    popup_kit::add_picture(this, "common/setting/img_power_save.png", engine::Vec2(-260, -50));
    add_power_label(this, "文件存储和访问", engine::Vec2(-230, -50));
    save_hint_ = popup_kit::add_button(this, "common/setting/btn_use_hint.png", engine::Vec2(60, -50), false);
    save_explanation_ = popup_kit::add_picture(this, "common/setting/img_show_save.png", engine::Vec2(92, 5));
    save_status_ = popup_kit::add_picture(this, "common/setting/status_close.png", engine::Vec2(230, -50));
    system_set_ = popup_kit::add_button(this, "common/setting/btn_system_set.png", engine::Vec2(0, -150), true);
    // show and the tap handlers use these pointers without testing them, so the page must not come
    // up with one missing. The row icons, labels and title are not kept and not checked.
    if (phone_hint_ == nullptr || phone_explanation_ == nullptr || phone_status_ == nullptr || save_hint_ == nullptr ||
        save_explanation_ == nullptr || save_status_ == nullptr || system_set_ == nullptr) {
        return false;
    }
    // The explanations lie over the rows: above the hint buttons.
    phone_explanation_->setLocalZOrder(1);
    save_explanation_->setLocalZOrder(1);
    phone_hint_->addTouchEventListener(this, &UISetPrivacyPower::on_btn_phone_hint);
    save_hint_->addTouchEventListener(this, &UISetPrivacyPower::on_btn_save_hint);
    system_set_->addTouchEventListener(this, &UISetPrivacyPower::on_btn_system_set);
    return true;
}

UISetPrivacyPower* UISetPrivacyPower::Instance() { return UIBaseView::single_instance(g_power); }

void UISetPrivacyPower::ShowPrivacyPower() {
    UISetPrivacyPower* page = Instance();
    if (page == nullptr) return;
    page->setLocalZOrder(class_tools::get_index());
    page->show();
}

// The permission to query, as JSON for get_permissions_check. Only kPermissionArea names one;
// other areas get an empty string.
std::string UISetPrivacyPower::phone_permissions(int area_id) {
    return area_id == kPermissionArea ? R"({"permissions":["android.permission.READ_PHONE_STATE"]})" : "";
}

std::string UISetPrivacyPower::storage_permissions(int area_id) {
    // Reading and writing are asked for in one query, because the row has a single status picture
    // for both.
    return area_id == kPermissionArea
               ? R"({"permissions":["android.permission.READ_EXTERNAL_STORAGE","android.permission.WRITE_EXTERNAL_STORAGE"]})"
               : "";
}

// Puts the name between the title brackets: for an app called Demo the text speaks of 《Demo》. An
// empty name gets its own sentence, which avoids an empty pair of brackets.
std::string UISetPrivacyPower::settings_hint(const std::string& app_name) {
    if (app_name.empty()) return "尊敬的用户，您可以在系统设置里，找到应用，设置对应权限";
    return class_tools::string_replace_key("尊敬的用户，您可以在系统设置里，找到《{name}》应用，设置对应权限", "{name}",
                                           app_name);
}

void UISetPrivacyPower::show() {
    setVisible(true);
    // Explanations left open at the last visit are closed, so the first tap on a hint button opens
    // its text.
    phone_explanation_->setVisible(false);
    save_explanation_->setVisible(false);
    // The states are looked up at every opening and not in init, because the player can change a
    // permission in the system settings between two visits while this page object lives on.
    const int area = get_share_global_data()->get_area_id();
    phone_status_->loadTexture(
        popup_kit::common_file(status_picture(class_tools::get_permissions_check(phone_permissions(area)))));
    save_status_->loadTexture(
        popup_kit::common_file(status_picture(class_tools::get_permissions_check(storage_permissions(area)))));
}

void UISetPrivacyPower::on_btn_phone_hint(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Each tap flips the text. The two explanations do not know of each other, so both can be open
    // together.
    phone_explanation_->setVisible(!phone_explanation_->isVisible());
}

void UISetPrivacyPower::on_btn_save_hint(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    save_explanation_->setVisible(!save_explanation_->isVisible());
}

void UISetPrivacyPower::on_btn_system_set(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // When the settings could be opened there is nothing more to say; otherwise the hint tells the
    // player how to find them by hand.
    if (class_tools::open_app_details()) return;
    UIHinting::ShowHinting(settings_hint(get_share_global_data()->get_app_name()), false);
}
