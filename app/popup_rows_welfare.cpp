// The runner's popup rows of welfare and tasks (see popup_rows.h).
#include "popup_rows.h"

#include "features/welfare/UITask.h"

std::vector<popup_row> welfare_popup_rows() {
    return {
        {"task", UITask::ShowTask},
    };
}
