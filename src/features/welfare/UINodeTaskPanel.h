// UINodeTaskPanel: the task list of a lobby page (a game's node view): rows
// of the web tasks by id at the given size.
//
// Until its feature is built it is an empty layout of that size that keeps
// its creation, its enter and its leave (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/layout.h"

class UINodeTaskPanel : public engine::ui::Layout {
public:
    static UINodeTaskPanel* create(int width, int height, std::vector<int> task_ids);
    using engine::ui::Layout::init;
    bool init(int width, int height, std::vector<int> task_ids);
    std::string getDescription() const override { return "UINodeTaskPanel"; }
    void enter();
    void leave();
    const std::vector<int>& get_task_ids() const { return task_ids_; }

private:
    std::vector<int> task_ids_;
};
