// UIGuidePanel: the guide row of a lobby page (a game's node view): guide
// entries by id in a horizontal strip of the given size. The owner name
// picks the button name of a tap.
//
// Until its feature is built it is an empty layout of that size that keeps
// its creation, its enter and its leave (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/layout.h"

class UIGuidePanel : public engine::ui::Layout {
public:
    static UIGuidePanel* create(int width, int height, std::vector<int> guide_ids, std::string owner);
    using engine::ui::Layout::init;
    bool init(int width, int height, std::vector<int> guide_ids, std::string owner);
    std::string getDescription() const override { return "UIGuidePanel"; }
    // Lays out the guides whose show condition holds.
    void enter();
    void leave();
    const std::vector<int>& get_guide_ids() const { return guide_ids_; }
    const std::string& get_owner() const { return owner_; }

private:
    std::vector<int> guide_ids_;
    std::string owner_;
};
