/*
 * Plays skeletal animations through one armature node per widget and shares the loaded files
 * between widgets through a single table of use counts. Taking a file raises its count and loads
 * it on the first use; switching files or destroying the widget lowers the count and unloads it on
 * the last. The play calls go through rebuild(), which stops the node and sets it up anew, and
 * they start nothing when that fails.
 */
#include "ui/kit/UIArmature.h"

namespace {
std::map<std::string, int>& counts() {
    static std::map<std::string, int> table;
    return table;
}
}  // namespace

UIArmature::~UIArmature() {
    if (!file_.empty()) {
        release_use(file_);
        file_.clear();
    }
}

UIArmature* UIArmature::create() {
    return engine::createAutoreleased<UIArmature>();
}

bool UIArmature::init() {
    if (!engine::ui::Widget::init()) {
        return false;
    }
    armature_ = engine::Armature::create();
    if (armature_ == nullptr) {
        return false;
    }
    addNode(armature_);
    return true;
}

bool UIArmature::init(std::string file) {
    if (file.empty()) {
        return false;
    }
    stop();
    // Asking again for the held file stops the animation but leaves the count alone, so one widget
    // never counts twice for a file.
    if (file == file_) {
        return true;
    }
    // With two widgets on A (count 2), moving one to B leaves A at 1 and loads B at 1; moving the
    // other as well unloads A and brings B to 2.
    if (!file_.empty()) {
        release_use(file_);
    }
    int& count = counts()[file];
    ++count;
    if (count == 1) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    }
    file_ = file;
    return true;
}

void UIArmature::release_use(const std::string& file) {
    auto it = counts().find(file);
    if (it == counts().end() || it->second < 1) {
        return;
    }
    if (--it->second == 0) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
        // Erasing at zero keeps the table to files in use, and the next init(file) starts from a
        // fresh 0 and loads the data again.
        counts().erase(it);
    }
}

int UIArmature::get_use_count(const std::string& file) {
    auto it = counts().find(file);
    return it == counts().end() ? 0 : it->second;
}

const std::map<std::string, int>& UIArmature::use_counts() {
    return counts();
}

bool UIArmature::rebuild(const std::string& armature) {
    stop();
    // The order matters: the animation is looked up only after the node exists and init() has
    // succeeded, so callers can use it without a check.
    return armature_ != nullptr && armature_->init(armature) && armature_->getAnimation() != nullptr;
}

void UIArmature::play(std::string armature, int index, bool loop) {
    if (rebuild(armature)) {
        armature_->getAnimation()->playWithIndex(index, kBlendFrames, kOwnTween, loop ? 1 : 0, kOwnEasing);
    }
}

void UIArmature::play(std::string armature, std::string movement, bool loop) {
    if (rebuild(armature)) {
        armature_->getAnimation()->play(movement, kBlendFrames, kOwnTween, loop ? 1 : 0, kOwnEasing);
    }
}

void UIArmature::play(std::string armature, std::vector<int> indexes, bool loop) {
    if (rebuild(armature)) {
        armature_->getAnimation()->playWithIndexes(indexes, kBlendFrames, loop);
    }
}

void UIArmature::play(std::string armature, std::vector<std::string> names, bool loop) {
    if (rebuild(armature)) {
        armature_->getAnimation()->playWithNames(names, kBlendFrames, loop);
    }
}

void UIArmature::stop() {
    if (armature_ != nullptr && armature_->getAnimation() != nullptr) {
        armature_->getAnimation()->stop();
    }
}

void UIArmature::set_frame_event(engine::Ref* target, engine::SEL_FrameEventCallFunc callback) {
    if (armature_ != nullptr && armature_->getAnimation() != nullptr) {
        armature_->getAnimation()->setFrameEventCallFunc(target, callback);
    }
}

void UIArmature::set_movement_event(engine::Ref* target, engine::SEL_MovementEventCallFunc callback) {
    if (armature_ != nullptr && armature_->getAnimation() != nullptr) {
        armature_->getAnimation()->setMovementEventCallFunc(target, callback);
    }
}
