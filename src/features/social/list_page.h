// list_page: what the notices page and the mail page of the notice and mail
// popup share: the page of 906 x 520, the list of rows (90 high) on the
// left over a background beside it, and the picture shown across the page
// with the wider background when there is nothing to list; the rows' places
// in the list and the scrolling that brings a chosen row into view.
//
// Each page keeps its own rows (its row pool) and its content panels; this
// base only lays them out.
//
// Thread safety: main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "ui/kit/UIPopupItem.h"

class list_page : public UIPopupItem {
public:
    static constexpr float kWidth = 906;
    static constexpr float kHeight = 520;
    static constexpr float kRowHeight = 90;
    static constexpr float kRowX = 112;

    engine::ui::ImageView* get_back() const { return back_; }
    engine::ui::ScrollView* get_list() const { return list_; }
    engine::ui::ImageView* get_empty() const { return empty_; }

protected:
    // Builds the page: the background, the list (at list_z_order) and the
    // empty-list picture of the common package. False when a piece cannot
    // be made.
    bool init_page(const std::string& empty_picture, int list_z_order);
    // Hides the list and shows the empty picture over the wide background.
    void show_empty();
    // Sizes the list's content for n rows and returns its height (at least
    // the list's own).
    float size_rows(size_t n);
    // Shows the list beside its background and hides the empty picture.
    void show_rows();
    // The place of row i in a list content of the given height.
    static engine::Vec2 row_at(float height, size_t i);
    // Scrolls so that row i of count rows, standing at row_y in the list,
    // shows: rows near either end by a jump to that end, others near the
    // middle.
    void scroll_to(size_t i, size_t count, float row_y);

    // Where a page's content panel stands.
    static const engine::Vec2 kPanelAt;

private:
    engine::ui::ImageView* back_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    engine::ui::ImageView* empty_ = nullptr;
};
