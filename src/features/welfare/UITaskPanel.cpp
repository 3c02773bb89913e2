/*
 * Keeps one group's tasks as data and draws them into pooled rows on demand. Adding or clearing
 * tasks changes only the data; updata_panel then returns the rows in use to the pool and lays them
 * out again by status. The group label picks the empty hint and the reset text, and the style
 * picks the list height, which must be set before the redraw that uses it.
 */
#include "features/welfare/UITaskPanel.h"

#include <algorithm>

#include "core/class_tools.h"
#include "features/welfare/UITaskItem.h"
#include "ui/kit/popup_kit.h"

namespace {
constexpr int kStatusClaimed = 4;
constexpr int kStyleWithGuides = 1;
// Statuses in the order the list shows them: claimable, running, claimed.
constexpr int kStatusOrder[] = {2, 1, kStatusClaimed};
constexpr int kLabelWeekly = 4;
constexpr int kLabelDaily = 2;
constexpr int kLabelDailyOther = 8;
constexpr float kResetSize = 22;
const engine::Color3B kResetColour(255, 250, 221);

const char* const kBack = "common/task/panel_back_2.png";
const char* const kEmptyHint = "common/task/hint_img.png";
// The texts say that the tasks reset at 24:00 every Sunday and at 24:00 every day.
const char* const kWeeklyReset = "每周日24点重置";
const char* const kDailyReset = "每日24点重置";

std::string with_label(const char* pattern, int label) {
    return class_tools::string_replace_key_with_integer(pattern, "{ID}", label);
}
}  // namespace

UITaskPanel* UITaskPanel::create() { return engine::createAutoreleased<UITaskPanel>(); }

bool UITaskPanel::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    back_ = popup_kit::add_picture(this, kBack, engine::Vec2(360, 292));
    list_ = engine::ui::ScrollView::create();
    empty_ = engine::ui::ImageView::create();
    reset_ = engine::ui::Text::create("", "", kResetSize);
    if (back_ == nullptr || list_ == nullptr || empty_ == nullptr || reset_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setClippingEnabled(true);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setInnerContainerSize(list_->getSize());
    list_->setPosition(engine::Vec2(5, 75));
    addChild(list_);
    empty_->setPosition(engine::Vec2(368, 100));
    empty_->setVisible(false);
    addChild(empty_);
    // Attached to the empty picture rather than the panel, so both show and hide together.
    popup_kit::add_picture(empty_, kEmptyHint, engine::Vec2(0, 140));
    reset_->setColor(kResetColour);
    // Anchored at its right edge, so texts of different lengths end at the same x and grow to the
    // left.
    reset_->setAnchorPoint(engine::Vec2(1, 0.5f));
    reset_->setPosition(engine::Vec2(712, 36));
    addChild(reset_);
    return true;
}

void UITaskPanel::set_task_module_id(int label) {
    label_ = label;
    empty_->loadTexture(popup_kit::common_file(with_label("common/task/hint_{ID}.png", label)));
    if (label == kLabelWeekly) {
        reset_->setString(kWeeklyReset);
    } else if (label == kLabelDaily || label == kLabelDailyOther) {
        reset_->setString(kDailyReset);
    } else {
        reset_->setString("");
    }
}

void UITaskPanel::set_task_panel_style(int style) {
    // Only the view is resized here; the content height and row positions stay as they were until
    // updata_panel runs.
    list_->setSize(engine::Size(kListWidth, style == kStyleWithGuides ? kListHeightWithGuides : kListHeight));
    back_->loadTexture(popup_kit::common_file(kBack));
}

UITaskItem* UITaskPanel::get_a_item() {
    UITaskItem* row = rows_.take([this]() -> UITaskItem* {
        UITaskItem* made = UITaskItem::create();
        if (made != nullptr) list_->addChild(made);
        return made;
    });
    // updata_panel switches touch off as rows go back to the pool, so a reused row has to be
    // switched on again.
    if (row != nullptr) row->setTouchEnabled(true);
    return row;
}

void UITaskPanel::updata_panel() {
    rows_.clear([](UITaskItem* row) { row->setTouchEnabled(false); });
    const float width = list_->getSize().width;
    const float height = std::max(kRowSpacing * static_cast<float>(tasks_.size()), list_->getSize().height);
    list_->setInnerContainerSize(engine::Size(width, height));
    // Rows are anchored on their middle line, hence the half step. When three rows outgrow the
    // view, their centres lie at 2.5, 1.5 and 0.5 spacings.
    float y = height - kRowSpacing / 2;
    for (int status : kStatusOrder) {
        // One pass per status keeps tasks of equal status in the order they were added.
        for (const struct_task_data& task : tasks_) {
            if (task.status != status) continue;
            UITaskItem* row = get_a_item();
            // A row that cannot be made is skipped without moving y, so it leaves no gap.
            if (row == nullptr) continue;
            row->setData(task);
            row->setPosition(engine::Vec2(0, y));
            y -= kRowSpacing;
        }
    }
    // Decided by the rows placed, not by the tasks held: tasks whose status is outside
    // kStatusOrder get no row and leave the hint showing.
    empty_->setVisible(rows_.rows().empty());
    // The list shows its first rows, whatever its height was before.
    list_->jumpToTop();
}

void UITaskPanel::set_task_status(int task_id, int status) {
    // A task set to claimed leaves the data altogether instead of moving to the end; claimed rows
    // appear only for tasks added with that status.
    if (status == kStatusClaimed) {
        clear_item(task_id);
    } else {
        for (struct_task_data& task : tasks_) {
            if (task.task_id == task_id) {
                task.status = status;
                break;
            }
        }
    }
    updata_panel();
}

void UITaskPanel::clear_item(int task_id) {
    // Id 0 stands for all tasks. Any other id removes the first match, and an unknown one removes
    // nothing.
    if (task_id == 0) {
        tasks_.clear();
    } else {
        auto found = std::find_if(tasks_.begin(), tasks_.end(),
                                  [task_id](const struct_task_data& task) { return task.task_id == task_id; });
        if (found != tasks_.end()) tasks_.erase(found);
    }
    // The rows on screen stay until the next updata_panel, which set_task_status calls itself.
    list_->jumpToTop();
}

// A flag rather than a count: three claimable tasks still give 1.
int UITaskPanel::tips() const {
    for (const struct_task_data& task : tasks_) {
        if (task.status == kStatusOrder[0]) return 1;
    }
    return 0;
}
