// Glue of the UIEditBox binding: the touch event type is a number in Lua.
#pragma once

#include "ui/kit/UIEditBox.h"

inline void uieditbox_on_touch_event(UIEditBox* self, engine::Ref* sender, int type) {
    self->on_touch_event(sender, static_cast<engine::ui::Widget::TouchEventType>(type));
}
