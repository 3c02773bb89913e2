/*
 * Records each opening of a welfare or task popup as text and keeps the one-shot choice of the
 * task group. Both ways to open the task popup, ShowTask and the shown callback of its hidden
 * view, run open_task_group, which uses up the flag. The Instance methods look up a view by name,
 * and UINodeTaskPanel is a real but empty layout that logs its ids.
 */
#include "features/welfare/lobby_welfare_calls.h"

#include <string>

#include "features/feature_calls.h"
#include "features/feature_seam_view.h"

namespace {
bool open_first_group = false;
int opened_label = 0;

// An opening of the task popup: the group of label 1 once after the flag
// was set, else label 2.
void open_task_group() {
    // Read before the flag is cleared: after one set, two openings select 1 and then 2.
    opened_label = open_first_group ? 1 : 2;
    open_first_group = false;
}
}  // namespace

void UINewbieTaskEx::ShowNewbieTask(int mode) {
    feature_calls::record("UINewbieTaskEx::ShowNewbieTask(" + std::to_string(mode) + ")");
}
void UITask::ShowTask() {
    open_task_group();
    feature_calls::record("UITask::ShowTask()");
}
feature_seam_view* UITask::Instance() {
    feature_seam_view* view = feature_seam_view::get("UITask");
    // Lets a view that is shown later through the queue choose its label just as ShowTask does.
    // The choice is made on showing, not here, so a mere look-up leaves the flag set.
    if (view != nullptr) view->set_on_shown(open_task_group);
    return view;
}
void UITask::set_open_first_group(bool set) { open_first_group = set; }
bool UITask::get_open_first_group() { return open_first_group; }
int UITask::get_opened_label() { return opened_label; }
feature_seam_view* UINewbieTaskEx::Instance() { return feature_seam_view::get("UINewbieTaskEx"); }
void UIWelfareCenter::ShowWelfareCenter() { feature_calls::record("UIWelfareCenter::ShowWelfareCenter()"); }
bool UIWelfareCenter::get_red_point_status() { return false; }
void UIMonthToken::ShowMonthToken() { feature_calls::record("UIMonthToken::ShowMonthToken()"); }
void UIGrowthFund::ShowGrowthFund() { feature_calls::record("UIGrowthFund::ShowGrowthFund()"); }
void UIMoneyBox::ShowMoneyBox() { feature_calls::record("UIMoneyBox::ShowMoneyBox()"); }
void UIMoneyBoxNew::ShowMoneyNewBox() { feature_calls::record("UIMoneyBoxNew::ShowMoneyNewBox()"); }

namespace {
// The hidden stand-in queued in place of the popup (features/feature_seam_view.h).
UIBaseView* seam_instance(const char* name) {
    // Recorded before the look-up, so the call is logged even when the result is null.
    feature_calls::record(std::string(name) + "::Instance()");
    return feature_seam_view::get(name);
}
}  // namespace

UIBaseView* UIMonthToken::Instance() { return seam_instance("UIMonthToken"); }
UIBaseView* UIGrowthFund::Instance() { return seam_instance("UIGrowthFund"); }
UIBaseView* UIMoneyBox::Instance() { return seam_instance("UIMoneyBox"); }
UIBaseView* UIMoneyBoxNew::Instance() { return seam_instance("UIMoneyBoxNew"); }
UINodeTaskPanel* UINodeTaskPanel::create(int width, int height, std::vector<int> task_ids) {
    auto* panel = new UINodeTaskPanel();
    if (!panel->init(width, height, std::move(task_ids))) {
        // Deleted directly, since the panel is not yet in the autorelease pool.
        delete panel;
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the panel or add it to a parent to
    // keep it.
    panel->autorelease();
    return panel;
}

bool UINodeTaskPanel::init(int width, int height, std::vector<int> task_ids) {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    task_ids_ = std::move(task_ids);
    std::string ids;
    // Reads the member because the parameter has been moved from. Ids 3 and 5 become "3,5", and an
    // empty list leaves the brackets empty.
    for (size_t i = 0; i < task_ids_.size(); ++i) ids += (i == 0 ? "" : ",") + std::to_string(task_ids_[i]);
    feature_calls::record("UINodeTaskPanel::create(" + std::to_string(width) + "," + std::to_string(height) + ",[" +
                          ids + "])");
    return true;
}

void UINodeTaskPanel::enter() { feature_calls::record("UINodeTaskPanel::enter()"); }
void UINodeTaskPanel::leave() { feature_calls::record("UINodeTaskPanel::leave()"); }
