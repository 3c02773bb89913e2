/*
 * Shows a level-up as the old and the new noble picture with an animation and a turning light. The
 * two levels are stored first and turned into pictures only in on_enter_start(), so they have to
 * be set before the popup becomes visible. on_leave_finish() stops what on_enter_start() began,
 * which lets one popup be shown again with other levels. The armature file is registered for the
 * object's lifetime, from constructor to destructor. Both buttons open another popup and then hide
 * this one.
 */
#include "features/user/UINobleLevelUp.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "features/user/UINoble.h"
#include "features/user/UIUserCenter.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UINobleLevelUp* g_instance = nullptr;

constexpr const char kArmatureFile[] = "ani/ani_level_up/lobby_guizu.json";
constexpr const char kArmatureName[] = "lobby_guizu";
constexpr const char kFolder[] = "common/noble/levelup/";
constexpr float kFullTurn = 360;

// Gives the same picture file that UINoble shows for a level, so level 3 loads noble_big_3.png.
std::string big_picture(int level) {
    return popup_kit::common_file("common/noble/noble_big_" + std::to_string(level) + ".png");
}
}  // namespace

// The armature file is registered here because init() creates the armature by name and needs its
// data loaded by then. The path is kept so that the destructor removes exactly what was added.
UINobleLevelUp::UINobleLevelUp() {
    g_instance = this;
    armature_file_ = popup_kit::common_file(kArmatureFile);
    armature_registered_ = engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(armature_file_);
}

UINobleLevelUp::~UINobleLevelUp() {
    if (g_instance == this) g_instance = nullptr;
    // Removed only if the registration succeeded, which keeps the add and remove calls paired.
    if (armature_registered_) engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(armature_file_);
}

bool UINobleLevelUp::init() {
    if (!UIPopups::init()) return false;
    const std::string folder = kFolder;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(folder + "back.png"));
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Placed from the centre of the visible area and moved by kRaise, replacing the position set
    // by the base init().
    setPosition(engine::Vec2(visible.width / 2, visible.height / 2 + kRaise));
    if (close_ != nullptr) {
        close_->loadTextureNormal(popup_kit::common_file("common/noble/btn_close.png"));
        close_->setPosition(engine::Vec2(286, 167));
    }
    // Both level pictures start empty, since the levels are not known until show() is called.
    old_picture_ = engine::ui::ImageView::create();
    old_picture_->setPosition(engine::Vec2(-125, 93));
    old_picture_->setScale(kLevelScale);
    addChild(old_picture_);
    armature_ = engine::Armature::create(kArmatureName);
    // An empty armature takes the place of one that cannot be created, so the animation's absence
    // does not stop the popup. The animation object is tested for null before each use.
    if (armature_ == nullptr) armature_ = engine::Armature::create();
    // A plain node is placed from the panel's bottom-left corner.
    armature_->setPosition(engine::Vec2(kWidth / 2 - 10, kHeight / 2));
    // Stays hidden until on_enter_start() starts the animation.
    armature_->setVisible(false);
    addNode(armature_);
    // Added before the new level's picture at the same spot, so the light turns behind it.
    light_ = popup_kit::add_picture(this, folder + "light.png", engine::Vec2(125, 92));
    if (light_ == nullptr) return false;
    new_picture_ = engine::ui::ImageView::create();
    new_picture_->setPosition(engine::Vec2(125, 92));
    new_picture_->setScale(kLevelScale);
    addChild(new_picture_);
    // The effect is a decoration: without its file the popup goes on.
    engine::ParticleSystem* particles =
        engine::ParticleSystem::create(popup_kit::common_file(folder + "lobby_vip_shengji_lizi.plist"));
    if (particles != nullptr) {
        particles->setScale(1);
        new_picture_->addChild(particles);
        // Kept only when the effect loaded; on_enter_start() reads null as having no effect to
        // place.
        particles_ = particles;
    }
    level_text_ = engine::ui::ImageView::create();
    level_text_->setPosition(engine::Vec2(20, -70));
    addChild(level_text_);
    noble_button_ = popup_kit::add_button(this, folder + "btn_noble.png", engine::Vec2(-130, -255), false);
    dress_button_ = popup_kit::add_button(this, folder + "btn_dress.png", engine::Vec2(130, -255), false);
    if (noble_button_ == nullptr || dress_button_ == nullptr) return false;
    noble_button_->addTouchEventListener(this, &UINobleLevelUp::on_btn_noble);
    dress_button_->addTouchEventListener(this, &UINobleLevelUp::on_btn_dress);
    return true;
}

bool UINobleLevelUp::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UINobleLevelUp* UINobleLevelUp::Instance() { return UIBaseView::single_instance(g_instance); }

void UINobleLevelUp::ShowNobleLevelUp(int old_level, int new_level) {
    // The scene is checked before Instance() is called, so outside the lobby the request is
    // dropped and not kept for later.
    if (get_share_global_data()->get_curr_scene() != kLobbyScene) return;
    UINobleLevelUp* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(old_level, new_level);
}

void UINobleLevelUp::show(int old_level, int new_level) {
    // The levels go in before setVisible(true), because on_enter_start() builds its file names
    // from them.
    set_level_up(old_level, new_level);
    setVisible(true);
}

// Only stores the numbers; a popup that is already open keeps its pictures until on_enter_start()
// runs again.
void UINobleLevelUp::set_level_up(int old_level, int new_level) {
    old_level_ = old_level;
    new_level_ = new_level;
}

void UINobleLevelUp::on_enter_start() {
    UIPopups::on_enter_start();
    // Starts the first movement anew on each entry, as on_leave_finish() stopped it.
    if (armature_->getAnimation() != nullptr) armature_->getAnimation()->playWithIndex(0, -1, -1, -1, kEasing);
    armature_->setVisible(true);
    old_picture_->loadTexture(big_picture(old_level_));
    // Loaded before the particles are placed, since their position is half the size of this
    // picture.
    new_picture_->loadTexture(big_picture(new_level_));
    if (particles_ != nullptr) {
        // At the picture's centre: a plain node is placed from its corner.
        const engine::Size size = new_picture_->getContentSize();
        particles_->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    }
    level_text_->loadTexture(
        popup_kit::common_file(std::string(kFolder) + "level_" + std::to_string(new_level_) + ".png"));
    // Clears a turn that is still running. Two endless rotations on the same node would add up and
    // spin the light at double speed.
    light_->stopAllActions();
    // One full turn ends at the angle it began with, so the repeats join without a jump.
    light_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kLightTurnSeconds, kFullTurn)));
}

// Undoes on_enter_start(): without it the endless rotation would stay attached to the hidden
// popup's light.
void UINobleLevelUp::on_leave_finish() {
    UIPopups::on_leave_finish();
    light_->stopAllActions();
    if (armature_->getAnimation() != nullptr) armature_->getAnimation()->stop();
    armature_->setVisible(false);
}

void UINobleLevelUp::on_btn_noble(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    // Opens the noble popup on the level just reached, not on the one before.
    UINoble::ShowNoble(new_level_);
    setVisible(false);
}

void UINobleLevelUp::on_btn_dress(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    UIUserCenter::ShowUserCenter();
    // The user centre is looked up again after the call to open it, and the dress tab is chosen
    // only if it exists. This popup hides in either case.
    if (UIUserCenter* centre = UIUserCenter::Instance()) centre->SwitchItem(UIUserCenter::kDressTab, 0);
    setVisible(false);
}
