// UIMatchHelp: the rules of the daily matches, one picture in a scroll
// view. One popup per main layer; closing is the popup base's.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "ui/kit/UIPopups.h"

class UIMatchHelp : public UIPopups {
public:
    static constexpr float kWidth = 828;
    static constexpr float kHeight = 533;
    static constexpr float kListWidth = 800;
    static constexpr float kListHeight = 450;
    static constexpr float kInnerHeight = 493;

    UIMatchHelp() = default;
    ~UIMatchHelp() override;
    bool init() override;
    std::string getDescription() const override { return "UIMatchHelp"; }

    static void ShowMathHelp();
    static UIMatchHelp* Instance();

    engine::ui::ScrollView* get_list() const { return list_; }

private:
    engine::ui::ScrollView* list_ = nullptr;
};
