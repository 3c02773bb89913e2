// Internal to the notice and mail pages: the glow that marks the selected
// row of their lists. Each row takes a use of the armature description
// while it lives (the engine's armature store counts the uses and unloads
// the file with the last one) and shows the armature while selected.
//
// Thread safety: main thread only.
#pragma once

#include "engine/ui/widget.h"
#include "ui/kit/UIArmature.h"

namespace row_glow {

// Takes and gives back one use of the description; release only after a
// successful acquire.
bool acquire();
void release();

// The glow armature playing its first animation, added at (0, 0) of row
// (its centre); null when the armature is not in the loaded description.
UIArmature* add_to(engine::ui::Widget* row);

// Selected: plays the first animation from its start and shows it;
// unselected: stops and hides it. A null glow is left alone.
void set_selected(UIArmature* glow, bool selected);

}  // namespace row_glow
