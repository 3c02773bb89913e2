#include "features/welfare/UITask.h"

namespace {
constexpr int kFirstGroupLabel = 1;
constexpr int kUsualGroupLabel = 2;

bool open_first_group = false;
int opened_label = 0;
}  // namespace

void UITask::ShowTask() { show<UITask>("UITask", call_text("ShowTask")); }

UITask* UITask::Instance() { return instance<UITask>("UITask"); }

// An opening of the task popup: the group of label 1 once after the flag
// was set, else label 2.
void UITask::on_open() {
    opened_label = open_first_group ? kFirstGroupLabel : kUsualGroupLabel;
    open_first_group = false;
}

void UITask::set_open_first_group(bool set) { open_first_group = set; }
bool UITask::get_open_first_group() { return open_first_group; }
int UITask::get_opened_label() { return opened_label; }
