#include "features/social/bugle_horn.h"

#include <cstdio>

#include "engine/actions.h"
#include "ui/kit/popup_kit.h"

namespace bugle_horn {
namespace {
const char* const kPicture = "common/lobbybugle/bugle%d.png";

void show_only(engine::ui::ImageView* (&horns)[kCount], int shown) {
    for (int i = 0; i < kCount; ++i) {
        if (horns[i] != nullptr) horns[i]->setVisible(i == shown);
    }
}
}  // namespace

std::string picture(int index) {
    // The longest int takes 11 characters, which makes 38 with the rest of the path, so 64 are
    // enough.
    char name[64];
    std::snprintf(name, sizeof name, kPicture, index);
    return name;
}

void build(engine::Node* parent, engine::ui::ImageView* (&horns)[kCount]) {
    for (int i = 0; i < kCount; ++i) {
        horns[i] = engine::ui::ImageView::create(popup_kit::common_file(picture(i)));
        // The other pictures are still built, but without picture 0 blink() has nothing to run on
        // and does nothing.
        if (horns[i] == nullptr) continue;
        horns[i]->setPosition(kAt);
        parent->addChild(horns[i]);
    }
    show_only(horns, kResting);
}

void blink(engine::ui::ImageView* (&horns)[kCount]) {
    engine::ui::ImageView* first = horns[0];
    if (first == nullptr) return;
    first->stopAllActions();
    // The pictures live as long as their parent, which outlives the action
    // running on one of them.
    auto only = [&horns](int shown) { return engine::CallFunc::create([&horns, shown] { show_only(horns, shown); }); };
    // One round lasts 3 x 0.3 = 0.9 s; the last delay holds picture 2 before the loop returns to
    // 0.
    first->runAction(engine::RepeatForever::create(
        engine::Sequence::create(only(0), engine::DelayTime::create(kStepSeconds), only(1),
                                 engine::DelayTime::create(kStepSeconds), only(2),
                                 engine::DelayTime::create(kStepSeconds))));
}

void rest(engine::ui::ImageView* (&horns)[kCount]) {
    // Stopped first, or the next step of the action would replace the resting picture.
    if (horns[0] != nullptr) horns[0]->stopAllActions();
    show_only(horns, kResting);
}

}  // namespace bugle_horn
