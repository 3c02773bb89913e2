/*
 * Shows the ranked results of a game room and turns them into a shareable picture.
 * show_game_grade() copies the data, set_grade_data() ranks it into sorted_grades_, and the table
 * view then asks this class, as its data source, for cells. The share button works on the same
 * sorted rows but lays them out directly on a temporarily taller sheet, because the table shows
 * only part of a long list. It restores the normal layout before sharing and hides the sheet at
 * the end. Table rows live in the table's cells, picture rows in item_pool_.
 */
#include "features/contest/UIGameGrade.h"

#include <algorithm>
#include <cstdio>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/node.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIGameGrade* g_grade = nullptr;
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kTitleDrop = 52;
constexpr float kHeadLeftInset = 120;
constexpr float kNameHeadX = 0;
constexpr float kGradeHeadX = 260;
constexpr float kTableLeftInset = 31;
constexpr float kTableBottom = 100;
constexpr float kLabelLeftInset = 35;
constexpr float kRoomBottom = 70;
constexpr float kTimeBottom = 40;
constexpr float kNoteX = 110;
constexpr float kShareBottom = 55;
constexpr float kRowLeftInset = 30;
constexpr float kFirstRowTop = 280;
constexpr float kLabelSize = 20;
const engine::Color3B kLabelColour(192, 108, 10);
const char* const kShareFailed = "微信分享接口调用失败，请重试...";
const char* const kScreenshotHint = "温馨提示：请将战绩截图并分享给好友哦~";

// Offset from the sheet's centre, where its children have their origin: 30 in from the left edge.
float row_x() { return kRowLeftInset - UIGameGrade::kWidth / 2; }

engine::ui::Text* add_sheet_label(UIGameGrade* sheet, const std::string& text) {
    engine::ui::Text* label = engine::ui::Text::create(text, "", kLabelSize);
    if (label == nullptr) return nullptr;
    label->setColor(kLabelColour);
    // Anchored at the left, so a longer room code or time grows to the right from the x that
    // place() sets.
    label->setAnchorPoint(Vec2(0, 0.5f));
    sheet->addChild(label);
    return label;
}
}  // namespace

UIGameGrade::~UIGameGrade() {
    if (g_grade == this) g_grade = nullptr;
}

bool UIGameGrade::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/gamegrade/grade_bg.png"));
    UIPopups::setSize(engine::Size(kWidth, kHeight));
    // With no close button, the share button and a touch outside the frame are what hide the sheet
    // here.
    close_->setVisible(false);
    const char* const heads[] = {"common/gamegrade/label_rank.png", "common/gamegrade/label_name.png",
                                 "common/gamegrade/label_grade.png"};
    const float head_x[] = {-kWidth / 2 + kHeadLeftInset, kNameHeadX, kGradeHeadX};
    for (int i = 0; i < 3; ++i) {
        heads_[i] = popup_kit::add_picture(this, heads[i], Vec2(head_x[i], kHeadsY));
        if (heads_[i] == nullptr) return false;
    }
    title_ = popup_kit::add_picture(this, "common/gamegrade/grade_title.png", Vec2());
    table_ = engine::ui::TableView::create(this, engine::Size(kTableWidth, kTableHeight));
    room_ = add_sheet_label(this, "房间号：123456");
    time_ = add_sheet_label(this, "游戏时间：123456");
    note_ = add_sheet_label(this, "好友房仅供娱乐，请勿他用！");
    share_ = popup_kit::add_button(this, "common/gamegrade/share_grade.png", Vec2(), false);
    // Checked together before place() and the table calls below, which use these pointers without
    // testing them.
    if (title_ == nullptr || table_ == nullptr || room_ == nullptr || time_ == nullptr || note_ == nullptr ||
        share_ == nullptr) {
        return false;
    }
    table_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    table_->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::BOTTOM_UP);
    table_->setDelegate(this);
    // 31 from the left and 100 from the bottom. place() leaves the table out because it is hidden
    // while the sheet is stretched.
    table_->setPosition(Vec2(kTableLeftInset - kWidth / 2, kTableBottom - kHeight / 2));
    addChild(table_);
    share_->addTouchEventListener(this, &UIGameGrade::on_btn_ok);
    place(kHeight);
    // The first rows are built at once and kept hidden.
    for (int i = 0; i < kPooledRows; ++i) {
        if (get_one_grade_item() == nullptr) return false;
    }
    // Given back only after the loop: a row returned inside it would be taken again, and just one
    // would be built.
    item_pool_.clear();
    // Touches on the popup layer, and those that begin on the frame.
    addTouchEventListener(this, &UIGameGrade::on_touch_event);
    back_->addTouchEventListener(this, &UIGameGrade::on_touch_event);
    // Touches stay off until show_game_grade() has filled the sheet.
    setTouchEnabled(false);
    return true;
}

bool UIGameGrade::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

// Sets the widgets that follow the top or bottom edge. Positions count from the centre, so each
// depends on half the height: the title stays 52 below the top and the share button 55 above the
// bottom, however tall the sheet is. The column heads are moved separately by on_btn_ok().
void UIGameGrade::place(float height) {
    title_->setPosition(Vec2(0, height / 2 - kTitleDrop));
    room_->setPosition(Vec2(kLabelLeftInset - kWidth / 2, kRoomBottom - height / 2));
    time_->setPosition(Vec2(kLabelLeftInset - kWidth / 2, kTimeBottom - height / 2));
    note_->setPosition(Vec2(kNoteX, kTimeBottom - height / 2));
    share_->setPosition(Vec2(0, kShareBottom - height / 2));
}

UIGameGrade* UIGameGrade::Instance() { return UIBaseView::single_instance(g_grade); }

void UIGameGrade::ShowGameGrade(struct_grade_data& data) {
    UIGameGrade* sheet = Instance();
    if (sheet == nullptr) return;
    sheet->setLocalZOrder(class_tools::get_index());
    sheet->show_game_grade(data);
}

void UIGameGrade::show_game_grade(struct_grade_data& data) {
    setVisible(true);
    sheet_.room_code = data.room_code;
    sheet_.grade_list = data.grade_list;
    // Must come before reloadData(), which takes the number of cells and their contents from
    // sorted_grades_.
    set_grade_data(sheet_.grade_list);
    table_->reloadData();
    setTouchEnabled(true);
}

// Returns a ranked copy and leaves the input alone. The stable sort keeps equal grades in their
// given order, yet each row gets its own rank: 50, 80, 50 becomes 80 as first, then the two 50s as
// second and third.
std::vector<struct_game_grade> UIGameGrade::rank_grades(const std::vector<struct_game_grade>& rows) {
    std::vector<struct_game_grade> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const struct_game_grade& a, const struct_game_grade& b) { return a.grade > b.grade; });
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i].rank = static_cast<int32_t>(i + 1);
    return sorted;
}

void UIGameGrade::set_grade_data(const std::vector<struct_game_grade>& rows) {
    // Taken from sheet_ and not from the argument, so sheet_.room_code has to be set before the
    // call.
    room_->setString("房间号：" + sheet_.room_code);
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    // The time printed is the clock when the sheet is shown, not a value from the data. Hour and
    // minute are padded to two digits, as in 09:05; month and day are not.
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    char when[64];
    std::snprintf(when, sizeof when, "游戏时间：%d/%d/%d %.2d:%.2d", year, month, day, hour, minute);
    time_->setString(when);
    sorted_grades_ = rank_grades(rows);
}

engine::Size UIGameGrade::tableCellSizeForIndex(engine::ui::TableView*, ssize_t) {
    return engine::Size(kTableWidth, kRowHeight);
}

ssize_t UIGameGrade::numberOfCellsInTableView(engine::ui::TableView*) {
    return static_cast<ssize_t>(sorted_grades_.size());
}

engine::ui::TableViewCell* UIGameGrade::tableCellAtIndex(engine::ui::TableView* table, ssize_t idx) {
    // A recycled cell normally still carries its row, found by tag, so only the rank data is
    // replaced. A row is built for a new cell or for one without a usable row.
    engine::ui::TableViewCell* cell = table->dequeueCell();
    UIGameGradeItem* row = nullptr;
    if (cell != nullptr) {
        row = dynamic_cast<UIGameGradeItem*>(cell->getChildByTag(kRowTag));
    } else {
        cell = engine::ui::TableViewCell::create();
        if (cell == nullptr) return nullptr;
    }
    if (row == nullptr) {
        row = UIGameGradeItem::create();
        if (row == nullptr) return cell;
        row->setTag(kRowTag);
        cell->addChild(row);
    }
    // The index is mirrored: with 4 rows, cell 0 at the bottom gets entry 3 and cell 3 at the top
    // gets entry 0, the winner.
    const ssize_t n = static_cast<ssize_t>(sorted_grades_.size());
    // The table fills from the bottom: the last cell holds the first place.
    if (idx >= 0 && idx < n) row->setRankData(sorted_grades_[static_cast<size_t>(n - 1 - idx)]);
    return cell;
}

UIGameGradeItem* UIGameGrade::get_one_grade_item() {
    return item_pool_.take([this]() -> UIGameGradeItem* {
        UIGameGradeItem* row = UIGameGradeItem::create();
        if (row == nullptr) return nullptr;
        // Only x is set, as it is the same for all these rows; on_btn_ok() gives each its height
        // when the picture is laid out.
        row->setPositionX(row_x());
        addChild(row);
        return row;
    });
}

void UIGameGrade::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    table_->setVisible(false);
    const size_t n = sorted_grades_.size();
    // The comparison comes first because n is unsigned and n - kShownRows would wrap for a short
    // list. Two rows more than kShownRows make the sheet two row heights taller.
    const float extra = n > static_cast<size_t>(kShownRows) ? kRowHeight * static_cast<float>(n - kShownRows) : 0;
    const float height = kHeight + extra;
    UIPopups::setSize(engine::Size(kWidth, height));
    // The sheet grows evenly around its centre, so its top edge rises by half the extra height and
    // the heads rise with it.
    for (engine::ui::ImageView* head : heads_) head->setPositionY(kHeadsY + extra / 2);
    place(height);
    for (size_t i = 0; i < n; ++i) {
        UIGameGradeItem* row = get_one_grade_item();
        if (row == nullptr) continue;
        row->setRankData(sorted_grades_[i]);
        // With height equal to kHeight + extra, the first row ends up at kFirstRowTop - kHeight /
        // 2 + extra / 2: the same rise as the heads, so the gap between them stays constant. Each
        // further row is one row height lower.
        row->setPosition(Vec2(row_x(), extra + kFirstRowTop - height / 2 - kRowHeight * static_cast<float>(i)));
    }
    // Has to run while the tall layout stands; the steps after it bring back the table, return the
    // rows to the pool and restore size and positions.
    const std::string path = class_tools::save_screen_shot(back_, kWidth, height);
    table_->setVisible(true);
    item_pool_.clear();
    UIPopups::setSize(engine::Size(kWidth, kHeight));
    place(kHeight);
    for (engine::ui::ImageView* head : heads_) head->setPositionY(kHeadsY);
    // Stored before the share call, because on_share_callback() reads the path from here.
    picture_path_ = path;
    // An empty path skips sharing and both hints; the sheet is just hidden.
    if (!path.empty()) {
        if (get_share_global_data()->have_module(kWechatModule)) {
            // When the call is refused, the picture is deleted here; otherwise that is left to
            // on_share_callback().
            if (!class_tools::share_wechat_image(path, 0, this, java_result_selector(&UIGameGrade::on_share_callback))) {
                class_tools::delete_file(path);
                UIHinting::ShowHinting(kShareFailed, false);
            }
        } else {
            UIHinting::ShowHinting(kScreenshotHint, false);
        }
    }
    setVisible(false);
}

// Deletes the picture whatever the result code says.
void UIGameGrade::on_share_callback(int, void*) { class_tools::delete_file(picture_path_); }

void UIGameGrade::on_touch_event(engine::Ref* sender, TouchType type) {
    // CANCELED counts as well as ENDED, so a touch that begins on the frame and is cancelled
    // outside it also closes the sheet.
    if (type != TouchType::ENDED && type != TouchType::CANCELED) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    // The end position decides, not the start: a touch that ends over the frame leaves the sheet
    // open wherever it began.
    if (widget == nullptr || back_->hitTest(widget->getTouchEndPosition())) return;
    setVisible(false);
}
