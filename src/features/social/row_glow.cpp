#include "features/social/row_glow.h"

#include "ui/kit/popup_support.h"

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

engine::Armature* add_to(engine::ui::Widget* row) {
    engine::Armature* glow = engine::Armature::create(kArmature);
    if (glow == nullptr) return nullptr;
    if (glow->getAnimation() != nullptr) glow->getAnimation()->playWithIndex(kGlowIndex);
    glow->setPosition(engine::Vec2(0, 0));
    row->addChild(glow);
    return glow;
}

void set_selected(engine::Armature* glow, bool selected) {
    if (glow == nullptr) return;
    if (selected) {
        if (glow->getAnimation() != nullptr) glow->getAnimation()->playWithIndex(kGlowIndex);
        glow->setVisible(true);
    } else {
        if (glow->getAnimation() != nullptr) glow->getAnimation()->stop();
        glow->setVisible(false);
    }
}

}  // namespace row_glow
