// UIContestHelp: one of the two contest rule pictures in a scroll view; a
// picture taller than the view scrolls, a shorter one sits in its middle.
// The contest detail popup opens it with its contest's rule kind.
//
// One popup per main layer (UIBaseView::single_instance); closing is the
// popup base's (close button, back key).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/UIPopups.h"

namespace engine {
namespace ui {
class ScrollView;
}  // namespace ui
}  // namespace engine

class UIContestHelp : public UIPopups {
public:
    static constexpr float kWidth = 675;
    static constexpr float kHeight = 518;
    static constexpr float kListWidth = 616;
    static constexpr float kListHeight = 414;

    UIContestHelp() = default;
    ~UIContestHelp() override;
    bool init() override;
    std::string getDescription() const override { return "UIContestHelp"; }

    // Kind 0 shows the first rule picture, any other kind the second.
    static void ShowContestHelp(int kind);
    static UIContestHelp* Instance();
    void show(int kind);

    engine::ui::ScrollView* get_list() const { return list_; }
    engine::ui::ImageView* get_picture() const { return picture_; }

private:
    engine::ui::ScrollView* list_ = nullptr;
    engine::ui::ImageView* picture_ = nullptr;
};
