/*
 * Puts three buttons on a popup and wires them to two handlers: the close-picture buttons share
 * one that takes the lower button away, and the third hands a fixed record to UIAward. The popup
 * is found again through one file-wide pointer, which ShowQNTest passes to
 * UIBaseView::single_instance, current() checks and the destructor clears. The constructor
 * registers the armature file and the destructor gives it back.
 */
#include "features/tester/UIQNTest.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/struct_award_data.h"
#include "engine/armature.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {

UIQNTest* g_qn_test = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kArmatureFile = "scene_room/ani_shop_first.json";
const char* const kClosePicture = "scene_room/btn_close.png";
const int kRewardIds[] = {1, 1003, 1004, 1005, 1006, 1007};
constexpr float kRewardFontSize = 24;

}  // namespace

UIQNTest::UIQNTest() {
    // Registered for the popup's life; given back only when it was taken.
    armature_registered_ =
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(popup_kit::common_file(kArmatureFile));
}

UIQNTest::~UIQNTest() {
    if (armature_registered_) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(popup_kit::common_file(kArmatureFile));
    }
    // Cleared only while it still names this object, so the end of an earlier popup cannot wipe
    // the pointer to a later one.
    if (g_qn_test == this) g_qn_test = nullptr;
}

bool UIQNTest::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

bool UIQNTest::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    upper_ = popup_kit::add_button(this, kClosePicture, {350, 100}, true);
    lower_ = popup_kit::add_button(this, kClosePicture, {350, 0}, true);
    reward_ = popup_kit::add_button(this, "common/beta/btn_item.png", {-285, 160}, true);
    // Checked before the listeners are attached, since each pointer is dereferenced just below.
    if (upper_ == nullptr || lower_ == nullptr || reward_ == nullptr) return false;
    upper_->addTouchEventListener(this, &UIQNTest::on_btn_test_1);
    lower_->addTouchEventListener(this, &UIQNTest::on_btn_test_1);
    reward_->addTouchEventListener(this, &UIQNTest::on_btn_test_2);
    engine::ui::Text* label = popup_kit::add_label(reward_, "奖励动画", kRewardFontSize, {0, 0});
    if (label == nullptr) return false;
    return true;
}

void UIQNTest::ShowQNTest() {
    UIQNTest* popup = UIBaseView::single_instance(g_qn_test);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}

UIQNTest* UIQNTest::current() {
    return g_qn_test != nullptr && UIBaseView::is_under_main(g_qn_test) ? g_qn_test : nullptr;
}

void UIQNTest::show() { setVisible(true); }

void UIQNTest::on_btn_test_1(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (lower_ == nullptr) return;
    // The lower button may be the one being tapped: it leaves its parent
    // once its own handler has returned.
    UIButtonEx* lower = lower_;
    // Nulled first, so a later tap on the upper button plays the click and stops at the check
    // above. The retain covers the moment when the parent drops its reference; autorelease gives
    // it back.
    lower_ = nullptr;
    lower->retain();
    lower->removeFromParent();
    lower->autorelease();
}

void UIQNTest::on_btn_test_2(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    struct_award_data record;
    // Each of the six ids gets the same count, 100000.
    for (int id : kRewardIds) record.props[id] = kRewardCount;
    record.hint = "今天的风吹过了山岗。";
    UIAward::ShowAward(record);
}
