#include "ui/kit/UIButtonExSmall.h"

#include "engine/actions.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/ui/text.h"

UIButtonExSmall* UIButtonExSmall::create() {
    return engine::createAutoreleased<UIButtonExSmall>();
}

bool UIButtonExSmall::init() {
    return engine::ui::Button::init();
}

void UIButtonExSmall::scale_children(float x, float y) {
    for (engine::Node* child : getChildren()) {
        if (!is_picture(child)) {
            child->setScale(x, y);
        }
    }
}

void UIButtonExSmall::children_pressed(engine::Vec2 to, bool /*animated*/) { scale_children(to.x, to.y); }

// The children take the scale of the picture that now shows at rest: the
// pressed picture's when there is one, else the normal picture's.
void UIButtonExSmall::children_released(engine::Vec2 normal_to, engine::Vec2 pressed_to, engine::Vec2 /*from*/,
                                        bool animated) {
    const engine::Vec2 to = animated ? pressed_to : normal_to;
    scale_children(to.x, to.y);
}
