#include "features/social/row_glow.h"

#include "engine/armature.h"
#include "ui/kit/popup_kit.h"

namespace row_glow {

namespace {
const char* const kDescription = "ani/ani_button_light/xinbandt_xuanzhonganniu2.json";
const char* const kArmature = "xinbandt_xuanzhonganniu2";
constexpr int kGlowIndex = 0;
}  // namespace

bool acquire() {
    return engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(popup_kit::common_file(kDescription));
}

void release() {
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(popup_kit::common_file(kDescription));
}

UIArmature* add_to(engine::ui::Widget* row) {
    if (engine::ArmatureDataManager::getInstance()->getArmatureData(kArmature) == nullptr) return nullptr;
    UIArmature* glow = UIArmature::create();
    if (glow == nullptr || !glow->init(popup_kit::common_file(kDescription))) return nullptr;
    // A new glow is already playing and visible, so a row that begins unselected must call
    // set_selected(glow, false).
    glow->play(kArmature, kGlowIndex, true);
    glow->setPosition(engine::Vec2(0, 0));
    row->addChild(glow);
    return glow;
}

void set_selected(UIArmature* glow, bool selected) {
    if (glow == nullptr) return;
    if (selected) {
        glow->play(kArmature, kGlowIndex, true);
        glow->setVisible(true);
    } else {
        // Stopped as well as hidden, so an unselected row runs no animation.
        glow->stop();
        glow->setVisible(false);
    }
}

}  // namespace row_glow
