// UIGameGrade: the score sheet of a friend room that a game script hands
// over (show_game_grade): the players ranked by score, highest first (equal
// scores keep the order handed over; every row is ranked, whatever its
// score), under the room code and the date and time it was shown. The table
// shows four rows at a time; the share button stretches the sheet to every
// row, saves it as a picture and shares that by WeChat (module bit 4), or
// without WeChat asks the player to take a screenshot and keeps the
// picture. The sheet closes after a share and on a touch that ends outside
// its frame; the back key leaves it open.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/ui/table_view.h"
#include "engine/ui/text.h"
#include "features/contest/UIGameGradeItem.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

struct struct_grade_data {
    std::string room_code;
    std::vector<struct_game_grade> grade_list;
};

class UIButtonEx;

class UIGameGrade : public UIPopups,
                    public engine::ui::TableViewDataSource,
                    public engine::ui::TableViewDelegate {
public:
    static constexpr float kWidth = 794;
    static constexpr float kHeight = 474;
    static constexpr float kTableWidth = 740;
    static constexpr float kTableHeight = 240;
    static constexpr float kRowHeight = 60;
    static constexpr int kShownRows = 4;
    static constexpr int kPooledRows = 20;
    static constexpr int kRowTag = 12580;
    static constexpr float kHeadsY = 130;
    static constexpr uint32_t kWechatModule = 0x4;

    UIGameGrade() = default;
    ~UIGameGrade() override;
    bool init() override;
    std::string getDescription() const override { return "UIGameGrade"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    void scrollViewDidScroll(engine::ui::ScrollView*) override {}
    void scrollViewDidZoom(engine::ui::ScrollView*) override {}
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, ssize_t idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::ui::TableView* table) override;

    // Opens the sheet on the main layer of the running scene.
    static void ShowGameGrade(struct_grade_data& data);
    // The sheet under the current main layer, or null.
    static UIGameGrade* Instance();

    void show_game_grade(struct_grade_data& data);
    void set_grade_data(const std::vector<struct_game_grade>& rows);
    UIGameGradeItem* get_one_grade_item();
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_touch_event(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_share_callback(int code, void* data);

    // The rows ranked: descending score, equal scores in the order given,
    // ranks 1..n.
    static std::vector<struct_game_grade> rank_grades(const std::vector<struct_game_grade>& rows);

    const struct_grade_data& get_sheet() const { return sheet_; }
    const std::vector<struct_game_grade>& get_sorted_grades() const { return sorted_grades_; }
    const std::deque<UIGameGradeItem*>& get_item_pool() const { return item_pool_.spares(); }
    const std::string& get_picture_path() const { return picture_path_; }
    engine::ui::TableView* get_table() const { return table_; }
    UIButtonEx* get_share() const { return share_; }
    engine::ui::Text* get_room() const { return room_; }
    engine::ui::Text* get_time() const { return time_; }
    engine::ui::Text* get_note() const { return note_; }
    engine::ui::ImageView* get_title() const { return title_; }
    engine::ui::ImageView* get_head(int i) const { return heads_[i]; }

private:
    // Places the title, the labels and the share button for a sheet height.
    void place(float height);

    engine::ui::ImageView* heads_[3] = {nullptr, nullptr, nullptr};
    engine::ui::ImageView* title_ = nullptr;
    UIButtonEx* share_ = nullptr;
    engine::ui::Text* room_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    engine::ui::Text* note_ = nullptr;
    engine::ui::TableView* table_ = nullptr;
    // The rows of the picture, hidden and kept between pictures; the last
    // hidden is reused first.
    row_pool<UIGameGradeItem> item_pool_{row_pool<UIGameGradeItem>::reuse::newest_first};
    struct_grade_data sheet_;
    std::vector<struct_game_grade> sorted_grades_;
    std::string picture_path_;
};
